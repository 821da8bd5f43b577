const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
export function formatBenchmark(b, isPercentage) {
    const value = `${twoDecimals.format(b.nilai)}${isPercentage ? "%" : ""}`;
    return b.toleransi ? `${value} ± ${twoDecimals.format(b.toleransi)}` : value;
}
