import { yearFigures, type YearFigures } from "./year-figures";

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

// The nine shares of turnover; "net profit margin" deliberately divides the
// taxable income, not the profit after tax.
const SHARE_OF_TURNOVER: Record<
  Exclude<RatioFormula, "inventory_turnover_ratio" | "inventory_turnover">,
  (f: YearFigures) => number
> = {
  gross_profit_margin: (f) => f.grossProfit,
  operational_profit_margin: (f) => f.netOperatingProfit,
  pretax_profit_margin: (f) => f.commercialNetProfit,
  net_profit_margin: (f) => f.taxableIncome,
  corp_tax_turnover: (f) => f.incomeTaxDue,
  plu_pu: (f) => f.nonOperatingIncome,
  bu_pu: (f) => f.productionCosts,
  bul_pu: (f) => f.otherOperatingCosts,
  blu_pu: (f) => f.nonOperatingCosts,
};

function inventoryTurnoverRatio(f: YearFigures): number {
  const averageStock = (f.openingStock + f.closingStock) / 2;
  if (f.costOfGoodsSold === 0 || averageStock === 0) return 0;
  return f.costOfGoodsSold / averageStock;
}

/** A ratio of one year's figures; 0 for a year without figures. */
export function ratioValue(
  formula: RatioFormula,
  figures: YearFigures | undefined,
): number {
  if (!figures) return 0;
  if (formula === "inventory_turnover_ratio") {
    return inventoryTurnoverRatio(figures);
  }
  if (formula === "inventory_turnover") {
    const ratio = inventoryTurnoverRatio(figures);
    return ratio === 0 ? 0 : 365 / ratio;
  }
  if (figures.turnover === 0) return 0;
  return (SHARE_OF_TURNOVER[formula](figures) / figures.turnover) * 100;
}

/** The ratio of `formula` for each year, in the order of `years`. */
export function ratioSeries(
  formula: RatioFormula,
  tahunanMap: ReadonlyMap<number, unknown>,
  years: readonly number[],
): number[] {
  return years.map((year) => ratioValue(formula, yearFigures(tahunanMap.get(year))));
}

/**
 * Mean over the year list. A year without data contributes its 0 and counts
 * in the divisor; only values that are not finite numbers are dropped.
 */
export function ratioAverage(values: readonly number[]): number {
  const finite = values.filter((v) => Number.isFinite(v));
  if (finite.length === 0) return 0;
  return finite.reduce((sum, v) => sum + v, 0) / finite.length;
}

export function formatRatio(value: number, isPercentage: boolean): string {
  const text = value.toFixed(2);
  return isPercentage ? `${text}%` : text;
}
