// The one save of the editing views: every pending document in one batch,
// which the store writes in one transaction (all of it or nothing).
// Documents that the map holds go as updates (or deletes) of their entity;
// the others as new entities under the ticker. No list is read before or
// after: the ids come with the map, and the reply refreshes it.

import { saveEntities, storedEntities, type CommandReply, type EntityChange, type SavedItem } from "@/data/commands";
import { errorText } from "@/data/error-text";
import type { Entity } from "@/data/schemas";

export interface BatchSavePlan<K, D> {
  tickerId: string;
  entityType: string;
  /** Pending documents in the order they are written. */
  entries: ReadonlyArray<readonly [K, D]>;
  /** The entity id of each key that has a stored document. */
  ids: ReadonlyMap<K, string>;
  /** Last check of a document before it is written; may throw. */
  prepare(doc: D): D;
  /** Whether a pending document stands for the removal of its key's stored document. */
  isRemoval?(doc: D): boolean;
  /** The `updated_at` of the stored copy each change was made from, sent with it. */
  bases?: ReadonlyMap<K, string>;
}

export type SaveOutcome<K, D> =
  /** `saved`: the stored entities in the order written; null when the reply had an unexpected form. */
  | { ok: true; written: Map<K, D>; saved: Entity[] | null }
  | { ok: false; error: string };

/**
 * The changes of one save, in the plan's order. A removal of a document that was never stored
 * needs no change.
 */
export function batchOf<K, D>(plan: BatchSavePlan<K, D>): EntityChange[] {
  return plan.entries.flatMap(([key, doc]): EntityChange[] => {
    const id = plan.ids.get(key);
    const base = plan.bases?.get(key);
    const based = base === undefined ? {} : { updated_at: base };
    if (plan.isRemoval?.(doc)) return id === undefined ? [] : [{ id, ...based, delete: true }];
    const data = plan.prepare(doc) as Record<string, unknown>;
    return [id === undefined ? { input: { entity_type: plan.entityType, parent_id: plan.tickerId, data } } : { id, ...based, input: { data } }];
  });
}

/**
 * Writes every entry or none. `written` maps each key to the very pending
 * object that was written, so that the caller can tell it apart from a newer
 * edit made meanwhile.
 */
export async function writeBatch<K, D>(
  plan: BatchSavePlan<K, D>,
  save: (changes: readonly EntityChange[]) => Promise<CommandReply<SavedItem[]>> = saveEntities,
): Promise<SaveOutcome<K, D>> {
  try {
    const reply = await save(batchOf(plan));
    return { ok: true, written: new Map(plan.entries), saved: reply.valid ? storedEntities(reply.value) : null };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}
