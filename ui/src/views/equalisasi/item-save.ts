import { EQUALISASI_ITEM_TYPE, EqualisasiItemSchema, type EqualisasiItem } from "@/data/analysis-schemas";
import type { BatchSavePlan } from "@/views/shared/editing/save-batch";
import type { ItemDraft } from "./reconciliation";

function itemDocument(draft: ItemDraft): EqualisasiItem {
  return EqualisasiItemSchema.parse({ ...draft, dihapus: undefined });
}

/**
 * The save of one ticker's pending reconciling items in one batch: a stored item is updated (or
 * deleted when it was removed) by its entity id; a new one is created, unless it was removed
 * before it was ever stored.
 */
export function itemSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [string, ItemDraft]>,
  ids: ReadonlyMap<string, string>,
): BatchSavePlan<string, ItemDraft> {
  return {
    tickerId,
    entityType: EQUALISASI_ITEM_TYPE,
    entries,
    ids,
    prepare: itemDocument,
    isRemoval: (draft) => draft.dihapus === true,
  };
}
