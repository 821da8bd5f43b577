// The equalisation working paper for print, with its reconciliation.
import { YEARS } from "@/data/periods";
import { formatRupiah, RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import type { PrintModel, PrintRow } from "@/views/shared/print/print-model";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { equalisasiValue, formatEqualisasiCell, type EqualisasiMaps } from "./equalisasi-formulas";
import { EQUALISASI_ROWS } from "./equalisasi-rows";
import { categoryLabel, completenessText, NO_ANNUAL_RETURN, type ItemDraft, type YearReconciliation } from "./reconciliation";

/** The reconciliation below the equalisation rows, as the view shows it. */
function reconciliationRows(
  items: readonly ItemDraft[],
  reconciliations: ReadonlyMap<number, YearReconciliation>,
): PrintRow[] {
  const amount = (n: number) => (n === 0 ? "-" : formatRupiah(n));
  const each = (value: (r: YearReconciliation, year: number) => string) =>
    YEARS.map((year) => {
      const r = reconciliations.get(year);
      return r ? value(r, year) : "";
    });
  return [
    { label: "B. REKONSILIASI SELISIH", level: 0, kind: "section", cells: [] },
    { label: "Selisih Omset (A.II. - A.I.)", level: 1, kind: "row", cells: each((r) => amount(r.difference)) },
    ...items.map(
      (item): PrintRow => ({
        label: item.uraian ? `${categoryLabel(item.kategori)}: ${item.uraian}` : categoryLabel(item.kategori),
        level: 2,
        kind: "row",
        cells: YEARS.map((year) => (year === item.tahun ? formatRupiah(item.jumlah) : "")),
      }),
    ),
    { label: "Jumlah Pos Rekonsiliasi", level: 1, kind: "row", cells: each((r) => amount(r.itemsTotal)) },
    {
      label: "Selisih yang belum dijelaskan",
      level: 1,
      kind: "row",
      emphasis: true,
      cells: each((r) =>
        !r.hasData
          ? "-"
          : r.missing.includes(NO_ANNUAL_RETURN)
            ? NO_ANNUAL_RETURN
            : r.reconciled
              ? "Sesuai"
              : formatRupiah(r.unexplained),
      ),
    },
    { label: "Kelengkapan data", level: 1, kind: "row", cells: each(completenessText) },
  ];
}

export function equalisasiPrint(
  maps: EqualisasiMaps,
  items: readonly ItemDraft[] = [],
  reconciliations?: ReadonlyMap<number, YearReconciliation>,
): PrintModel {
  return {
    title: "Equalisasi PPh vs PPN (Omzet)",
    period: YEAR_SPAN,
    labelHeader: RUPIAH_LABEL_HEADER,
    labelWidth: 360,
    blocks: [
      {
        columns: YEAR_COLUMNS,
        rows: EQUALISASI_ROWS.map((row) => {
          const formula = row.formula;
          const cells = formula
            ? YEARS.map((year) => formatEqualisasiCell(equalisasiValue(formula, year, maps), row.isPercentage === true))
            : [];
          return printRow(row, cells);
        }).concat(reconciliations ? reconciliationRows(items, reconciliations) : []),
      },
    ],
  };
}
