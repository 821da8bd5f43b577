import { shownStatement, type StatementFigures } from "@/views/shared/financial-statement";

export type RatioFormula =
  | "gross_profit_margin"
  | "operational_profit_margin"
  | "pretax_profit_margin"
  | "net_profit_margin"
  | "corp_tax_turnover"
  | "plu_pu"
  | "bu_pu"
  | "bul_pu"
  | "blu_pu"
  | "inventory_turnover_ratio"
  | "inventory_turnover";

/** A ratio whose denominator is zero or has no meaning (negative turnover or stock). */
export const NOT_AVAILABLE = "n/a";

/** A year's ratio: a number, "n/a", or null for a year without a return. */
export type RatioValue = number | typeof NOT_AVAILABLE | null;

/**
 * Which way a ratio is a risk: margins, the tax ratio and the stock turnover are a risk when low,
 * cost shares and days in stock when high. The benchmark and trend markers follow it.
 */
export type RatioDirection = "higher_is_better" | "lower_is_better";

export const RATIO_DIRECTION: Record<RatioFormula, RatioDirection> = {
  gross_profit_margin: "higher_is_better",
  operational_profit_margin: "higher_is_better",
  pretax_profit_margin: "higher_is_better",
  net_profit_margin: "higher_is_better",
  corp_tax_turnover: "higher_is_better",
  plu_pu: "higher_is_better",
  bu_pu: "lower_is_better",
  bul_pu: "lower_is_better",
  blu_pu: "lower_is_better",
  inventory_turnover_ratio: "higher_is_better",
  inventory_turnover: "lower_is_better",
};

/**
 * The accounts' profit after the year's income tax: `laba_netto_komersial` less PPh terutang and
 * the final regime's tax (one of the two is 0 in a year). Fiscal corrections do not enter it.
 */
export function netProfitAfterTax(f: StatementFigures): number {
  return f.laba_netto_komersial - f.pph_terutang - f.pph_final;
}

/** The nine shares of turnover: the figure each one divides by the turnover. */
const SHARE_OF_TURNOVER: Record<
  Exclude<RatioFormula, "inventory_turnover_ratio" | "inventory_turnover">,
  (f: StatementFigures) => number
> = {
  gross_profit_margin: (f) => f.laba_bruto,
  operational_profit_margin: (f) => f.laba_netto_usaha,
  pretax_profit_margin: (f) => f.laba_netto_komersial,
  net_profit_margin: netProfitAfterTax,
  corp_tax_turnover: (f) => f.pph_terutang,
  plu_pu: (f) => f.penghasilan_dari_luar_usaha,
  bu_pu: (f) => f.biaya_produksi,
  bul_pu: (f) => f.biaya_usaha_lain,
  blu_pu: (f) => f.biaya_dari_luar_usaha,
};

function inventoryTurnoverRatio(f: StatementFigures): number | typeof NOT_AVAILABLE {
  const averageStock = (f.persediaan_awal + f.persediaan_akhir) / 2;
  if (averageStock <= 0) return NOT_AVAILABLE;
  return f.harga_pokok_penjualan / averageStock;
}

/** A ratio of one year's figures; null for a year without a return, "n/a" without a meaningful denominator. */
export function ratioValue(formula: RatioFormula, figures: StatementFigures | undefined): RatioValue {
  if (!figures) return null;
  if (formula === "inventory_turnover_ratio") return inventoryTurnoverRatio(figures);
  if (formula === "inventory_turnover") {
    const ratio = inventoryTurnoverRatio(figures);
    return ratio === NOT_AVAILABLE || ratio <= 0 ? NOT_AVAILABLE : 365 / ratio;
  }
  if (figures.peredaran_usaha <= 0) return NOT_AVAILABLE;
  return (SHARE_OF_TURNOVER[formula](figures) / figures.peredaran_usaha) * 100;
}

/** The ratio of `formula` for each year, in the order of `years`. */
export function ratioSeries(formula: RatioFormula, tahunanMap: ReadonlyMap<number, unknown>, years: readonly number[]): RatioValue[] {
  return years.map((year) => ratioValue(formula, shownStatement(tahunanMap.get(year))));
}

/** A value that counts: a finite number (not "n/a", not a year without a return). */
export function countedValue(value: RatioValue): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** Mean over the years with a number ("n/a" and years without a return left out); null when none has one. */
export function ratioAverage(values: readonly RatioValue[]): number | null {
  const counted = values.map(countedValue).filter((v): v is number => v !== null);
  if (counted.length === 0) return null;
  return counted.reduce((sum, v) => sum + v, 0) / counted.length;
}

const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** Two decimals with the Indonesian decimal comma ("35,83%"), "%" for percentages; "-" where there is no value, "n/a" as such. */
export function formatRatio(value: RatioValue, isPercentage: boolean): string {
  if (value === null) return "-";
  if (value === NOT_AVAILABLE) return NOT_AVAILABLE;
  if (!Number.isFinite(value)) return "-";
  const text = twoDecimals.format(value);
  return isPercentage ? `${text}%` : text;
}
