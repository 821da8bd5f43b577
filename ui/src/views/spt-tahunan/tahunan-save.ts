import { SptTahunanSchema } from "@/data/schemas";
import type { BatchSavePlan } from "@/views/shared/editing/save-batch";
import type { TahunanDocument } from "./tahunan-document";

/** The save of one ticker's pending years, oldest year first. */
export function tahunanSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [number, TahunanDocument]>,
  ids: ReadonlyMap<number, string>,
): BatchSavePlan<number, TahunanDocument> {
  return {
    tickerId,
    entityType: "spt_tahunan",
    entries: [...entries].sort(([a], [b]) => a - b),
    ids,
    prepare: (doc) => SptTahunanSchema.parse(doc),
  };
}
