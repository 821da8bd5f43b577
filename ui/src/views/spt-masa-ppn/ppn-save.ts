import type { BatchSavePlan } from "@/views/shared/editing/save-batch";
import type { PpnDocument } from "./ppn-document";

/** The save of one ticker's pending months, in the order they were first changed. */
export function ppnSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [string, PpnDocument]>,
  ids: ReadonlyMap<string, string>,
): BatchSavePlan<string, PpnDocument> {
  return {
    tickerId,
    entityType: "spt_ppn",
    entries,
    ids,
    prepare: (doc) => doc,
  };
}
