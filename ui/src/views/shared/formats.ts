const plain = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 3 });
const currency = new Intl.NumberFormat("id-ID", {
  style: "currency",
  currency: "IDR",
  minimumFractionDigits: 0,
  maximumFractionDigits: 0,
});
const whole = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 0, maximumFractionDigits: 0 });

/** "1.250.000", "0,5": id-ID grouping, at most three decimals, no symbol. */
export function formatAmount(n: number): string {
  return plain.format(n);
}

/**
 * "1.250.000": whole rupiah without a symbol, as the figures of a table show them. A table of
 * rupiah figures states its unit once, in its label heading (`RUPIAH_LABEL_HEADER`); its cells
 * carry no "Rp".
 */
export function formatRupiah(n: number): string {
  return whole.format(n);
}

/** The label heading of a table whose figures are rupiah: the one place that names the unit. */
export const RUPIAH_LABEL_HEADER = "Uraian (dalam Rupiah)";

/** "Rp 1.250.000" (no-break space after Rp), rounded to whole rupiah: an amount inside a sentence. */
export function formatCurrency(n: number): string {
  return currency.format(n);
}
