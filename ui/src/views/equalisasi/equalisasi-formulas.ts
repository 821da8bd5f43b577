import { periodKey } from "@/data/periods";
import { formatRupiah } from "@/views/shared/formats";
import { vatFigures, vatTurnover } from "@/views/shared/vat-return";
import { shownStatement } from "@/views/shared/financial-statement";

export interface EqualisasiMaps {
  /** Year to `spt_tahunan` document. */
  tahunan: ReadonlyMap<number, unknown>;
  /** Period key ("Maret 2024") to `spt_ppn` document. */
  ppn: ReadonlyMap<string, unknown>;
}

/**
 * Turnover declared in the VAT return of month `monthIndex` (0 = January) of
 * `year`: DPP of taxable deliveries plus non-taxable deliveries. VAT, luxury
 * tax and purchases take no part. A document filed under any other form of
 * the period key is not found and counts as 0.
 */
export function monthlyTurnover(
  ppn: ReadonlyMap<string, unknown>,
  year: number,
  monthIndex: number,
): number {
  return vatTurnover(vatFigures(ppn.get(periodKey(monthIndex, year))));
}

/** Sum of the twelve monthly turnovers of `year`. */
export function annualVatTurnover(ppn: ReadonlyMap<string, unknown>, year: number): number {
  let sum = 0;
  for (let m = 0; m < 12; m++) sum += monthlyTurnover(ppn, year, m);
  return sum;
}

/** Turnover of the annual return of `year`, 0 without one. */
export function annualReturnTurnover(
  tahunan: ReadonlyMap<number, unknown>,
  year: number,
): number {
  return shownStatement(tahunan.get(year))?.peredaran_usaha ?? 0;
}

/**
 * Change of the annual VAT turnover against the calendar year before, in
 * percent. The previous year is read from the map even when it lies outside
 * the year list (2021 compares with 2020). Without a figure to compare (a
 * previous 0, or no return of the year itself) there is no change: NaN, shown "-".
 */
export function vatTurnoverChange(ppn: ReadonlyMap<string, unknown>, year: number): number {
  const previous = annualVatTurnover(ppn, year - 1);
  if (previous === 0) return Number.NaN;
  if (![...ppn.keys()].some((key) => key.endsWith(` ${year}`))) return Number.NaN;
  return ((annualVatTurnover(ppn, year) - previous) / previous) * 100;
}

const MONTH_FORMULA = /^ppn_month_(\d{1,2})$/;

/** Value of a row's formula for `year`. */
export function equalisasiValue(formula: string, year: number, maps: EqualisasiMaps): number {
  switch (formula) {
    case "spt_tahunan":
      return annualReturnTurnover(maps.tahunan, year);
    case "spt_masa_ppn":
    case "akumulasi_ppn":
      return annualVatTurnover(maps.ppn, year);
    case "selisih_plus":
      return Math.max(
        0,
        annualVatTurnover(maps.ppn, year) - annualReturnTurnover(maps.tahunan, year),
      );
    case "selisih_minus":
      return Math.max(
        0,
        annualReturnTurnover(maps.tahunan, year) - annualVatTurnover(maps.ppn, year),
      );
    case "yoy_ppn":
      return vatTurnoverChange(maps.ppn, year);
  }
  const month = MONTH_FORMULA.exec(formula);
  if (month) {
    const index = Number(month[1]);
    if (index < 12) return monthlyTurnover(maps.ppn, year, index);
  }
  throw new Error(`Unknown equalisation formula: ${formula}`);
}

const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** "-" for an exact 0 and for no figure, whole rupiah otherwise; percentages with two decimals and a decimal comma. */
export function formatEqualisasiCell(value: number, isPercentage: boolean): string {
  if (!Number.isFinite(value)) return "-";
  if (isPercentage) return `${twoDecimals.format(value)}%`;
  if (value === 0) return "-";
  return formatRupiah(value);
}
