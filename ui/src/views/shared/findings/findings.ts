// The findings of a working paper: checks that fail, figures outside their
// benchmarks, differences nobody explained. One list feeds the "Temuan" panel
// (which jumps to the cell) and the printed paper.

import type { RowDefinition } from "@/views/shared/row-definition";
import type { CellCheck } from "@/views/shared/check-marker";

export interface Finding {
  /** Where it sits, as the user reads it: "Maret 2026 · PPN Kurang Bayar". */
  where: string;
  /** What is wrong, one or more lines. */
  text: string;
  /** The cell it belongs to: the row's id and the column's index in the view. */
  rowId: string;
  col: number;
}

/**
 * Every failed check of a grid's cells, row by row and left to right. A tick
 * (a check that agrees) is not a finding.
 */
export function gridFindings(
  rows: readonly RowDefinition[],
  columnLabels: readonly string[],
  cellCheck: (row: RowDefinition, col: number) => CellCheck | undefined,
): Finding[] {
  const found: Finding[] = [];
  for (const row of rows) {
    if (row.isHeader) continue;
    columnLabels.forEach((column, col) => {
      const check = cellCheck(row, col);
      if (check && !check.ok) found.push({ where: `${column} · ${row.uraian}`, text: check.text, rowId: row.id, col });
    });
  }
  return found;
}
