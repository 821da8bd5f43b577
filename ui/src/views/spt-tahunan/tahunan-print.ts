// The SPT Tahunan working paper for print.
import { YEARS } from "@/data/periods";
import { formatAmount, RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import type { PrintModel } from "@/views/shared/print/print-model";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";

export function sptTahunanPrint(working: ReadonlyMap<number, TahunanDocument>): PrintModel {
  return {
    title: "SPT Tahunan PPh Badan",
    period: YEAR_SPAN,
    labelHeader: RUPIAH_LABEL_HEADER,
    labelWidth: 300,
    blocks: [
      {
        columns: YEAR_COLUMNS,
        rows: TAHUNAN_ROWS.map((row) =>
          printRow(
            row,
            YEARS.map((year) => {
              const doc = working.get(year);
              return doc === undefined ? "-" : formatAmount(tahunanCellValue(doc, row));
            }),
          ),
        ),
      },
    ],
  };
}
