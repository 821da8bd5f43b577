// The SPT Tahunan working paper for print.
import { YEARS } from "@/data/periods";
import { formatAmount } from "@/views/shared/formats";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { tahunanCellValue } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";
export function sptTahunanPrint(working) {
    return {
        title: "SPT Tahunan PPh Badan",
        period: YEAR_SPAN,
        labelHeader: "Uraian",
        labelWidth: 300,
        blocks: [
            {
                columns: YEAR_COLUMNS,
                rows: TAHUNAN_ROWS.map((row) => printRow(row, YEARS.map((year) => {
                    const doc = working.get(year);
                    return doc === undefined ? "-" : formatAmount(tahunanCellValue(doc, row));
                }))),
            },
        ],
    };
}
