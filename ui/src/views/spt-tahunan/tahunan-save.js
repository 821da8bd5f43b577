import { SptTahunanSchema } from "@/data/schemas";
/** The save of one ticker's pending years, oldest year first. */
export function tahunanSavePlan(tickerId, entries, ids) {
    return {
        tickerId,
        entityType: "spt_tahunan",
        entries: [...entries].sort(([a], [b]) => a - b),
        ids,
        prepare: (doc) => SptTahunanSchema.parse(doc),
        heading: "Saving SPT Tahunan changes:",
    };
}
