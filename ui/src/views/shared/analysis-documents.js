// The analysis entities of a ticker (reconciling items, benchmarks, notes,
// tax settings): read through one cached loader per type, written through the
// generic entity commands, each document kept with its entity id.
import { useQuery } from "@tanstack/react-query";
import * as z from "zod/mini";
import { createEntity, deleteEntity, getEntities, updateEntity, validReply } from "@/data/commands";
export const analysisKey = (entityType, tickerId) => [entityType, tickerId];
/** The documents of a list that pass their schema, newest first; the others are logged and left out. */
export function readDocuments(entities, schema) {
    const documents = [];
    for (const entity of entities) {
        let data;
        try {
            data = JSON.parse(entity.data_json);
        }
        catch {
            data = undefined;
        }
        const checked = z.safeParse(schema, data);
        if (checked.success)
            documents.push({ id: entity.id, doc: checked.data });
        else
            console.warn(`[${entity.entity_type}] stored document skipped:`, entity.id);
    }
    return documents;
}
export async function fetchDocuments(entityType, tickerId, schema) {
    return readDocuments(validReply(await getEntities({ entity_type: entityType, parent_id: tickerId })), schema);
}
const NONE = [];
export function useAnalysisDocuments(entityType, tickerId, schema) {
    const q = useQuery({
        queryKey: analysisKey(entityType, tickerId),
        queryFn: () => fetchDocuments(entityType, tickerId, schema),
        enabled: tickerId !== "",
    });
    return { data: q.data ?? NONE, isLoading: q.isLoading, isError: q.isError, error: q.error };
}
/** Updates the stored document `id`, or creates one under the ticker when there is none. */
export async function writeDocument(entityType, tickerId, id, doc) {
    if (id === undefined)
        validReply(await createEntity({ entity_type: entityType, parent_id: tickerId, data: doc }));
    else
        validReply(await updateEntity(id, { data: doc }));
}
export async function removeDocument(id) {
    validReply(await deleteEntity(id));
}
