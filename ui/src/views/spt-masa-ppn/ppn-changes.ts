// Edits of the month grid laid onto the months' documents.
import { useCallback } from "react";
import { toast } from "@/shell/notify";
import type { CellChange } from "@/views/shared/editing/editing-grid";
import { applyPpnChange, CHOICE_ERROR, readLebihBayarChoice, type PpnDocument } from "./ppn-document";
import { LEBIH_BAYAR_DIMINTA_ROW } from "./ppn-rows";

interface AppliedChanges {
  /** The changed months' documents, in the order of the changes. */
  docs: Array<[string, PpnDocument]>;
  /** Changes whose month document has no place for them. */
  refused: number;
  /** Over-payment choices that are neither of the two words. */
  badChoice: number;
}

/** The grid's changes applied to the months (`keys` by column); a later change sees an earlier one. */
export function applyPpnChanges(
  working: ReadonlyMap<string, PpnDocument>,
  keys: readonly string[],
  tickerId: string,
  changes: CellChange[],
): AppliedChanges {
  const next = new Map(working);
  const result: AppliedChanges = { docs: [], refused: 0, badChoice: 0 };
  for (const change of changes) {
    const key = keys[change.col]!;
    let value = change.value;
    if (change.row.id === LEBIH_BAYAR_DIMINTA_ROW) {
      const choice = readLebihBayarChoice(value);
      if (choice === null) {
        result.badChoice += 1;
        continue;
      }
      value = choice;
    }
    const doc = applyPpnChange(next.get(key), key, tickerId, change.row.id, value);
    if (doc === null) {
      result.refused += 1;
      continue;
    }
    next.set(key, doc);
    result.docs.push([key, doc]);
  }
  return result;
}

/** The grid's change handler: it commits what applies and says what did not. */
export function usePpnChanges(
  working: ReadonlyMap<string, PpnDocument>,
  keys: readonly string[],
  tickerId: string,
  commitDocs: (docs: Array<[string, PpnDocument]>) => void,
) {
  return useCallback(
    (changes: CellChange[]) => {
      const { docs, refused, badChoice } = applyPpnChanges(working, keys, tickerId, changes);
      commitDocs(docs);
      if (badChoice > 0) toast.error("Lebih Bayar Diminta tidak diterapkan", { description: CHOICE_ERROR });
      if (refused > 0) {
        toast.warning("Perubahan tidak diterapkan", {
          description: "Dokumen bulan itu tersimpan tidak lengkap, sehingga isian ini tidak punya tempat.",
        });
      }
    },
    [working, keys, tickerId, commitDocs],
  );
}
