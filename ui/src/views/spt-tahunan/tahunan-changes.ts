// A change typed or pasted into the SPT Tahunan table: each year's figures
// recalculated, a refused or unreadable year announced and left as it was,
// the rest committed as one change for undo.

import { useCallback } from "react";
import { toast } from "@/shell/notify";
import type { CellChange } from "@/views/shared/editing/editing-grid";
import { excessText, lossSchedule } from "@/views/shared/checks/loss-carry-forward";
import { YEARS } from "@/data/periods";
import { applyTahunanChange, type TahunanDocument } from "./tahunan-document";
import { KOMPENSASI_ROW, statementsOf } from "./tahunan-cells";

/**
 * A compensation above the losses left is refused when every one of the five preceding years has a
 * return, so the losses are all known; with a year missing it is only flagged, since its loss may
 * be outside the store.
 */
function refusedCompensation(
  rowId: string,
  year: number,
  docs: ReadonlyMap<number, unknown>,
  doc: unknown,
): string | null {
  if (rowId !== KOMPENSASI_ROW) return null;
  const byYear = statementsOf(new Map([...docs, [year, doc]]));
  const schedule = lossSchedule(byYear, year);
  if (schedule.missingYears.length > 0) return null;
  return excessText(schedule);
}

/** The grid's change handler: the years a change reaches, each applied to the working copy or refused. */
export function useTahunanChanges(
  working: ReadonlyMap<number, TahunanDocument>,
  commitDocs: (docs: ReadonlyArray<readonly [number, TahunanDocument]>) => void,
): (changes: CellChange[]) => void {
  return useCallback(
    (changes: CellChange[]) => {
      const next = new Map(working);
      const docs: Array<[number, TahunanDocument]> = [];
      for (const change of changes) {
        const year = YEARS[change.col]!;
        const result = applyTahunanChange(next.get(year), year, change.row.id, Number(change.value));
        const refused = result.ok ? refusedCompensation(change.row.id, year, next, result.doc) : null;
        if (refused) {
          toast.error(`Kompensasi kerugian ${year} tidak diterapkan`, { description: refused });
          continue;
        }
        if (!result.ok) {
          toast.warning(`Perubahan tahun ${year} tidak diterapkan`, {
            description: `Data tersimpan tahun itu tidak terbaca pada: ${result.reason}. Perbaiki sel tersebut terlebih dahulu.`,
          });
          continue;
        }
        next.set(year, result.doc);
        docs.push([year, result.doc]);
      }
      commitDocs(docs);
    },
    [working, commitDocs],
  );
}
