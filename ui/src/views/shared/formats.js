const plain = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 3 });
const currency = new Intl.NumberFormat("id-ID", {
    style: "currency",
    currency: "IDR",
    minimumFractionDigits: 0,
    maximumFractionDigits: 0,
});
/** "1.250.000", "0,5": id-ID grouping, at most three decimals, no symbol. */
export function formatAmount(n) {
    return plain.format(n);
}
/** "Rp 1.250.000" (no-break space after Rp), rounded to whole rupiah. */
export function formatCurrency(n) {
    return currency.format(n);
}
