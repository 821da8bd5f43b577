// The SPT Masa PPN working paper for print.
import { MONTH_NAMES, periodKey } from "@/data/periods";
import { formatAmount, RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import type { PrintModel } from "@/views/shared/print/print-model";
import { printRow } from "@/views/shared/print/print-row";
import { ppnCellValue, type PpnDocument } from "./ppn-document";
import { PPN_ROWS } from "./ppn-rows";
import { annualTotal } from "./vat-check";

/** The chosen year in two blocks of six months, each printed whole; the year's total closes the second. */
export function sptMasaPpnPrint(working: ReadonlyMap<string, PpnDocument>, year: number): PrintModel {
  const yearDocs = MONTH_NAMES.map((_, m) => working.get(periodKey(m, year)));
  const half = (from: number) => {
    const months = [0, 1, 2, 3, 4, 5].map((m) => m + from);
    const withTotal = from === 6;
    return {
      caption: `${MONTH_NAMES[from]} – ${MONTH_NAMES[from + 5]} ${year}`,
      columns: [...months.map((m) => periodKey(m, year)), ...(withTotal ? ["Jumlah"] : [])],
      rows: PPN_ROWS.map((row) => {
        const cells = months.map((m) => {
          const value = ppnCellValue(working.get(periodKey(m, year)), row);
          if (value === null) return "";
          return typeof value === "number" ? formatAmount(value) : value;
        });
        if (withTotal) {
          const total = annualTotal(yearDocs, row);
          cells.push(total === null ? "" : formatAmount(total));
        }
        return printRow(row, cells);
      }),
    };
  };
  return {
    title: "SPT Masa PPN",
    period: `Masa Januari – Desember ${year}`,
    labelHeader: RUPIAH_LABEL_HEADER,
    labelWidth: 240,
    blocks: [half(0), half(6)],
  };
}
