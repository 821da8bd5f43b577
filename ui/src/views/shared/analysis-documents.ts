// The analysis entities of a ticker (reconciling items, benchmarks, notes,
// tax settings): read through one cached loader per type, written through the
// generic entity commands, each document kept with its entity id.

import { useQuery } from "@/data/query-cache";
import * as z from "zod/mini";
import { createEntity, deleteEntity, getEntities, updateEntity, validReply } from "@/data/commands";
import type { Entity } from "@/data/schemas";

export interface StoredDocument<D> {
  id: string;
  doc: D;
  /** The `updated_at` of the copy read: the base that an update of it sends. */
  updatedAt: string;
}

export const analysisKey = (entityType: string, tickerId: string) => [entityType, tickerId] as const;

/** The documents of a list that pass their schema, newest first; the others are logged and left out. */
export function readDocuments<D>(entities: readonly Entity[], schema: z.ZodMiniType<D>): Array<StoredDocument<D>> {
  const documents: Array<StoredDocument<D>> = [];
  for (const entity of entities) {
    let data: unknown;
    try {
      data = JSON.parse(entity.data_json);
    } catch {
      data = undefined;
    }
    const checked = z.safeParse(schema, data);
    if (checked.success) documents.push({ id: entity.id, doc: checked.data, updatedAt: entity.updated_at });
    else console.warn(`[${entity.entity_type}] stored document skipped:`, entity.id);
  }
  return documents;
}

export async function fetchDocuments<D>(
  entityType: string,
  tickerId: string,
  schema: z.ZodMiniType<D>,
): Promise<Array<StoredDocument<D>>> {
  return readDocuments(validReply(await getEntities({ entity_type: entityType, parent_id: tickerId })), schema);
}

const NONE: never[] = [];

export function useAnalysisDocuments<D>(entityType: string, tickerId: string, schema: z.ZodMiniType<D>) {
  const q = useQuery({
    queryKey: analysisKey(entityType, tickerId),
    queryFn: () => fetchDocuments(entityType, tickerId, schema),
    enabled: tickerId !== "",
  });
  return {
    data: q.data ?? (NONE as Array<StoredDocument<D>>),
    isLoading: q.isLoading,
    isError: q.isError,
    error: q.error,
    refetch: q.refetch,
  };
}

/**
 * Updates the stored document `id`, or creates one under the ticker when there is none. `updatedAt`
 * is the `updated_at` of the copy the change was made from (`StoredDocument.updatedAt`): a document
 * someone else saved since is refused rather than overwritten.
 */
export async function writeDocument(
  entityType: string,
  tickerId: string,
  id: string | undefined,
  doc: Record<string, unknown>,
  updatedAt?: string,
): Promise<void> {
  if (id === undefined) validReply(await createEntity({ entity_type: entityType, parent_id: tickerId, data: doc }));
  else validReply(await updateEntity(id, { data: doc }, updatedAt));
}

export async function removeDocument(id: string): Promise<void> {
  validReply(await deleteEntity(id));
}
