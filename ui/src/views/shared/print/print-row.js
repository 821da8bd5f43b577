// A working paper's rows as its view shows them, for print.
import { YEARS } from "@/data/periods";
import { indentLevel } from "@/views/shared/row-definition";
export const YEAR_COLUMNS = YEARS.map(String);
export const YEAR_SPAN = `Tahun ${YEARS[0]} – ${YEARS[YEARS.length - 1]}`;
export function printRow(row, cells) {
    if (row.isHeader)
        return { label: row.uraian, level: 0, kind: "section", cells: [] };
    const label = row.kode ? `${row.kode}  ${row.uraian}` : row.uraian;
    return {
        label,
        level: indentLevel(row.indent),
        kind: row.readonly ? "group" : "row",
        emphasis: row.category === true,
        cells,
    };
}
