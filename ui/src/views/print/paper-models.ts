// Each working paper's rows as its view shows them, for print.
import { MONTH_NAMES, periodKey, YEARS } from "@/data/periods";
import { formatAmount, formatCurrency } from "@/views/shared/formats";
import { indentLevel, type RowDefinition } from "@/views/shared/row-definition";
import { equalisasiValue, formatEqualisasiCell, type EqualisasiMaps } from "@/views/equalisasi/equalisasi-formulas";
import { EQUALISASI_ROWS } from "@/views/equalisasi/equalisasi-rows";
import { categoryLabel, type ItemDraft, type YearReconciliation } from "@/views/equalisasi/reconciliation";
import { formatRatio, ratioAverage, ratioSeries } from "@/views/ratio/ratio-formulas";
import { RATIO_ROWS } from "@/views/ratio/ratio-rows";
import { ppnCellValue, type PpnDocument } from "@/views/spt-masa-ppn/ppn-document";
import { PPN_ROWS } from "@/views/spt-masa-ppn/ppn-rows";
import { annualTotal } from "@/views/spt-masa-ppn/vat-check";
import { tahunanCellValue, type TahunanDocument } from "@/views/spt-tahunan/tahunan-document";
import { TAHUNAN_ROWS } from "@/views/spt-tahunan/tahunan-rows";
import type { SptTahunanMap } from "@/views/shared/loaders";
import type { PrintModel, PrintRow } from "./print-model";

const YEAR_COLUMNS = YEARS.map(String);
const YEAR_SPAN = `Tahun ${YEARS[0]} – ${YEARS[YEARS.length - 1]}`;

function printRow(row: RowDefinition, cells: string[]): PrintRow {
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

export function sptTahunanPrint(working: ReadonlyMap<number, TahunanDocument>): PrintModel {
  return {
    title: "SPT Tahunan PPh Badan",
    period: YEAR_SPAN,
    labelHeader: "Uraian",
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
    labelHeader: "Uraian",
    labelWidth: 240,
    blocks: [half(0), half(6)],
  };
}

/** The reconciliation below the equalisation rows, as the view shows it. */
function reconciliationRows(
  items: readonly ItemDraft[],
  reconciliations: ReadonlyMap<number, YearReconciliation>,
): PrintRow[] {
  const amount = (n: number) => (n === 0 ? "-" : formatCurrency(n));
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
        cells: YEARS.map((year) => (year === item.tahun ? formatCurrency(item.jumlah) : "")),
      }),
    ),
    { label: "Jumlah Pos Rekonsiliasi", level: 1, kind: "row", cells: each((r) => amount(r.itemsTotal)) },
    {
      label: "Selisih yang belum dijelaskan",
      level: 1,
      kind: "row",
      emphasis: true,
      cells: each((r) => (!r.hasData ? "-" : r.reconciled ? "Sesuai" : formatCurrency(r.unexplained))),
    },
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
    labelHeader: "Uraian",
    labelWidth: 430,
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
