import { shownStatement } from "@/views/shared/financial-statement";
/** A ratio whose denominator is zero or has no meaning (negative turnover or stock). */
export const NOT_AVAILABLE = "n/a";
export const RATIO_DIRECTION = {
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
export function netProfitAfterTax(f) {
    return f.laba_netto_komersial - f.pph_terutang - f.pph_final;
}
/** The nine shares of turnover: the figure each one divides by the turnover. */
const SHARE_OF_TURNOVER = {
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
function inventoryTurnoverRatio(f) {
    const averageStock = (f.persediaan_awal + f.persediaan_akhir) / 2;
    if (averageStock <= 0)
        return NOT_AVAILABLE;
    return f.harga_pokok_penjualan / averageStock;
}
/** A ratio of one year's figures; null for a year without a return, "n/a" without a meaningful denominator. */
export function ratioValue(formula, figures) {
    if (!figures)
        return null;
    if (formula === "inventory_turnover_ratio")
        return inventoryTurnoverRatio(figures);
    if (formula === "inventory_turnover") {
        const ratio = inventoryTurnoverRatio(figures);
        return ratio === NOT_AVAILABLE || ratio <= 0 ? NOT_AVAILABLE : 365 / ratio;
    }
    if (figures.peredaran_usaha <= 0)
        return NOT_AVAILABLE;
    return (SHARE_OF_TURNOVER[formula](figures) / figures.peredaran_usaha) * 100;
}
/** The ratio of `formula` for each year, in the order of `years`. */
export function ratioSeries(formula, tahunanMap, years) {
    return years.map((year) => ratioValue(formula, shownStatement(tahunanMap.get(year))));
}
/** A value that counts: a finite number (not "n/a", not a year without a return). */
export function countedValue(value) {
    return typeof value === "number" && Number.isFinite(value) ? value : null;
}
/** Mean over the years with a number ("n/a" and years without a return left out); null when none has one. */
export function ratioAverage(values) {
    const counted = values.map(countedValue).filter((v) => v !== null);
    if (counted.length === 0)
        return null;
    return counted.reduce((sum, v) => sum + v, 0) / counted.length;
}
const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
/** Two decimals with the Indonesian decimal comma ("35,83%"), "%" for percentages; "-" where there is no value, "n/a" as such. */
export function formatRatio(value, isPercentage) {
    if (value === null)
        return "-";
    if (value === NOT_AVAILABLE)
        return NOT_AVAILABLE;
    if (!Number.isFinite(value))
        return "-";
    const text = twoDecimals.format(value);
    return isPercentage ? `${text}%` : text;
}
