// The SPT Masa PPN working paper for print.
import { MONTH_NAMES, periodKey } from "@/data/periods";
import { formatAmount } from "@/views/shared/formats";
import type { PrintModel } from "@/views/shared/print/print-model";
import { printRow } from "@/views/shared/print/print-row";
import { ppnCellValue, type PpnDocument } from "./ppn-document";
import { PPN_ROWS } from "./ppn-rows";

/** The chosen year in two blocks of six months, each printed whole. */
export function sptMasaPpnPrint(working: ReadonlyMap<string, PpnDocument>, year: number): PrintModel {
  const half = (from: number) => {
    const months = [0, 1, 2, 3, 4, 5].map((m) => m + from);
    return {
      caption: `${MONTH_NAMES[from]} – ${MONTH_NAMES[from + 5]} ${year}`,
      columns: months.map((m) => periodKey(m, year)),
      rows: PPN_ROWS.map((row) =>
        printRow(
          row,
          months.map((m) => {
            const value = ppnCellValue(working.get(periodKey(m, year)), row);
            if (value === null) return "";
            return typeof value === "number" ? formatAmount(value) : value;
          }),
        ),
      ),
    };
  };
  return {
    title: "SPT Masa PPN",
    period: `Masa Januari – Desember ${year}`,
    labelHeader: "Uraian",
    labelWidth: 240,
    blocks: [half(0), half(6)],
  };
}
