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

/** The nine shares of turnover: the figure each one divides by the turnover. */
const SHARE_OF_TURNOVER: Record<
  Exclude<RatioFormula, "inventory_turnover_ratio" | "inventory_turnover">,
  (f: StatementFigures) => number
> = {
  gross_profit_margin: (f) => f.laba_bruto,
  operational_profit_margin: (f) => f.laba_netto_usaha,
  pretax_profit_margin: (f) => f.laba_netto_komersial,
  net_profit_margin: (f) => f.laba_netto_setelah_pajak,
  corp_tax_turnover: (f) => f.pph_terutang,
  plu_pu: (f) => f.penghasilan_dari_luar_usaha,
  bu_pu: (f) => f.biaya_produksi,
  bul_pu: (f) => f.biaya_usaha_lain,
  blu_pu: (f) => f.biaya_dari_luar_usaha,
};

function inventoryTurnoverRatio(f: StatementFigures): number {
  const averageStock = (f.persediaan_awal + f.persediaan_akhir) / 2;
  if (f.harga_pokok_penjualan === 0 || averageStock === 0) return 0;
  return f.harga_pokok_penjualan / averageStock;
}

/** A ratio of one year's figures; null for a year without a return. */
export function ratioValue(formula: RatioFormula, figures: StatementFigures | undefined): number | null {
  if (!figures) return null;
  if (formula === "inventory_turnover_ratio") return inventoryTurnoverRatio(figures);
  if (formula === "inventory_turnover") {
    const ratio = inventoryTurnoverRatio(figures);
    return ratio === 0 ? 0 : 365 / ratio;
  }
  if (figures.peredaran_usaha === 0) return 0;
  return (SHARE_OF_TURNOVER[formula](figures) / figures.peredaran_usaha) * 100;
}

/** The ratio of `formula` for each year, in the order of `years`; null where a year has no return. */
export function ratioSeries(
  formula: RatioFormula,
  tahunanMap: ReadonlyMap<number, unknown>,
  years: readonly number[],
): Array<number | null> {
  return years.map((year) => ratioValue(formula, shownStatement(tahunanMap.get(year))));
}

/**
 * Mean over the years that have a return (a ratio of 0 counts); null when no
 * year has one. Values that are not finite numbers are dropped as well.
 */
export function ratioAverage(values: ReadonlyArray<number | null>): number | null {
  const counted = values.filter((v): v is number => v !== null && Number.isFinite(v));
  if (counted.length === 0) return null;
  return counted.reduce((sum, v) => sum + v, 0) / counted.length;
}

const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** Two decimals with the Indonesian decimal comma ("35,83%"), "%" for percentages; "-" where there is no value. */
export function formatRatio(value: number | null, isPercentage: boolean): string {
  if (value === null || !Number.isFinite(value)) return "-";
  const text = twoDecimals.format(value);
  return isPercentage ? `${text}%` : text;
}
