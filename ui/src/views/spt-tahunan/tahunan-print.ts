// The SPT Tahunan working paper for print.
import { YEARS } from "@/data/periods";
import { formatAmount, RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import type { PrintModel } from "@/views/shared/print/print-model";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";

// A year's printed figures by row, kept per document: a change formats its own year again, not all six.
const printedYears = new WeakMap<object, readonly string[]>();

function printedYear(doc: TahunanDocument): readonly string[] {
  let figures = printedYears.get(doc);
  if (!figures) {
    figures = TAHUNAN_ROWS.map((row) => formatAmount(tahunanCellValue(doc, row)));
    printedYears.set(doc, figures);
  }
  return figures;
}

/** The paper's title, on screen and on print. */
export const SPT_TAHUNAN_TITLE = "SPT Tahunan PPh Badan";

export function sptTahunanPrint(working: ReadonlyMap<number, TahunanDocument>): PrintModel {
  return {
    title: SPT_TAHUNAN_TITLE,
    period: YEAR_SPAN,
    labelHeader: RUPIAH_LABEL_HEADER,
    labelWidth: 300,
    blocks: [
      {
        columns: YEAR_COLUMNS,
        rows: TAHUNAN_ROWS.map((row, r) =>
          printRow(
            row,
            YEARS.map((year) => {
              const doc = working.get(year);
              return doc === undefined ? "-" : printedYear(doc)[r]!;
            }),
          ),
        ),
      },
    ],
  };
}
