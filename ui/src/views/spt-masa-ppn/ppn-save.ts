import { createEntity, getEntities, updateEntity, validReply } from "@/data/commands";
import type { SavePlan } from "@/views/shared/editing/save-loop";
import type { PpnDocument } from "./ppn-document";

/** The save of one ticker's pending months, in the order they were first changed. */
export function ppnSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [string, PpnDocument]>,
): SavePlan<string, PpnDocument> {
  return {
    tickerId,
    entries,
    readStored: async () => validReply(await getEntities({ entity_type: "spt_ppn", parent_id: tickerId })),
    matches: (data, key) =>
      typeof data === "object" && data !== null && (data as Record<string, unknown>).masa_pajak === key,
    prepare: (doc) => doc,
    update: (id, doc) => updateEntity(id, { data: doc }),
    create: (doc) => createEntity({ entity_type: "spt_ppn", parent_id: tickerId, data: doc }),
    heading: "Saving SPT PPN changes:",
    traceSteps: true,
  };
}
