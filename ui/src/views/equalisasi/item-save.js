import { EQUALISASI_ITEM_TYPE, EqualisasiItemSchema } from "@/data/analysis-schemas";
import { createEntity, deleteEntity, getEntities, updateEntity, validReply } from "@/data/commands";
function itemDocument(draft) {
    return EqualisasiItemSchema.parse({ ...draft, dihapus: undefined });
}
/**
 * The save of one ticker's pending reconciling items, through the editing
 * views' write loop: a stored item is found by its key and updated (or
 * deleted when it was removed); a new one is created, unless it was removed
 * before it was ever stored.
 */
export function itemSavePlan(tickerId, entries) {
    return {
        tickerId,
        entries,
        readStored: async () => validReply(await getEntities({ entity_type: EQUALISASI_ITEM_TYPE, parent_id: tickerId })),
        matches: (data, kunci) => typeof data === "object" && data !== null && data.kunci === kunci,
        prepare: (draft) => (draft.dihapus ? draft : itemDocument(draft)),
        update: (id, draft) => (draft.dihapus ? deleteEntity(id) : updateEntity(id, { data: itemDocument(draft) })),
        create: (draft) => draft.dihapus
            ? Promise.resolve(null)
            : createEntity({ entity_type: EQUALISASI_ITEM_TYPE, parent_id: tickerId, data: itemDocument(draft) }),
        heading: "Saving equalisation items:",
        traceSteps: false,
    };
}
