import { createEntity, getEntities, updateEntity, validReply } from "@/data/commands";
import { SptTahunanSchema } from "@/data/schemas";
import type { SavePlan } from "@/views/shared/editing/save-loop";
import { storedYear } from "@/data/document";
import type { TahunanDocument } from "./tahunan-document";

/** The save of one ticker's pending years, oldest year first. */
export function tahunanSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [number, TahunanDocument]>,
): SavePlan<number, TahunanDocument> {
  return {
    tickerId,
    entries: [...entries].sort(([a], [b]) => a - b),
    readStored: async () => validReply(await getEntities({ entity_type: "spt_tahunan", parent_id: tickerId })),
    // The year is read as the loader reads it, so that a converted document
    // that was stored with `tahun_pajak` is updated in place.
    matches: (data, year) => storedYear(data) === year,
    prepare: (doc) => SptTahunanSchema.parse(doc),
    update: (id, doc) => updateEntity(id, { data: doc }),
    create: (doc) => createEntity({ entity_type: "spt_tahunan", parent_id: tickerId, data: doc }),
    heading: "Saving SPT Tahunan changes:",
    traceSteps: false,
  };
}
