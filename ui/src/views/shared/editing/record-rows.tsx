// What the editing views that list records (one grid row a document) share:
// grid changes applied record by record, and the row's remove button.

import { Trash2 } from "lucide-react";
import { Button } from "@/shell/ui/button";
import type { CellChange } from "./editing-grid";

/**
 * The changed records of one grid change, keyed by row id; `apply` gives a record with the change,
 * or null when it refuses the value (the record keeps its old one). Later changes of the same row
 * build on the earlier ones.
 */
export function changedRecords<D>(
  working: ReadonlyMap<string, D>,
  changes: readonly CellChange[],
  apply: (doc: D, change: CellChange) => D | null,
): Array<[string, D]> {
  const next = new Map(working);
  const docs: Array<[string, D]> = [];
  for (const change of changes) {
    const doc = next.get(change.row.id);
    if (doc === undefined) continue;
    const changed = apply(doc, change);
    if (changed === null) continue;
    next.set(change.row.id, changed);
    docs.push([change.row.id, changed]);
  }
  return docs;
}

/** The remove button at the end of a record's label cell (edit mode only). */
export function RemoveRowButton({ label, onRemove }: { label: string; onRemove: () => void }) {
  return (
    <Button
      variant="ghost"
      size="icon"
      className="ml-auto size-6"
      aria-label={label}
      onClick={(e) => {
        e.stopPropagation();
        onRemove();
      }}
    >
      <Trash2 className="size-3.5" />
    </Button>
  );
}
