// The ratio working paper for print.
import { YEARS } from "@/data/periods";
import type { SptTahunanMap } from "@/views/shared/loaders";
import type { PrintModel } from "@/views/shared/print/print-model";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { formatRatio, ratioAverage, ratioSeries } from "./ratio-formulas";
import { RATIO_ROWS } from "./ratio-rows";

export function ratioPrint(tahunan: SptTahunanMap): PrintModel {
  return {
    title: "Rasio Keuangan",
    period: YEAR_SPAN,
    labelHeader: "Indikator Rasio",
    labelWidth: 260,
    blocks: [
      {
        columns: ["Rata-rata", ...YEAR_COLUMNS],
        rows: RATIO_ROWS.map((row) => {
          if (row.isHeader || !row.formula) return printRow(row, []);
          const values = ratioSeries(row.formula, tahunan, YEARS);
          const percent = row.isPercentage === true;
          return printRow(row, [
            formatRatio(ratioAverage(values), percent),
            ...values.map((v) => formatRatio(v, percent)),
          ]);
        }),
      },
    ],
  };
}
