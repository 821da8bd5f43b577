// Helpers the working papers share when they lay their rows out for print.
import { YEARS } from "@/data/periods";
import { indentLevel, type RowDefinition } from "@/views/shared/row-definition";
import type { PrintRow } from "./print-model";

export const YEAR_COLUMNS = YEARS.map(String);
export const YEAR_SPAN = `Tahun ${YEARS[0]} – ${YEARS[YEARS.length - 1]}`;

/** A row of a view as printed: its label, indentation and display texts. */
export function printRow(row: RowDefinition, cells: string[]): PrintRow {
  if (row.isHeader) return { label: row.uraian, level: 0, kind: "section", cells: [] };
  const label = row.kode ? `${row.kode}  ${row.uraian}` : row.uraian;
  return {
    label,
    level: indentLevel(row.indent),
    kind: row.readonly ? "group" : "row",
    emphasis: row.category === true,
    cells,
  };
}
