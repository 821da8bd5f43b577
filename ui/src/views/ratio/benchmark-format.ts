// A benchmark as the views and the print show it: "30,00% ± 5,00".
import type { Benchmark } from "./benchmarks";

const twoDecimals = new Intl.NumberFormat("id-ID", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function formatBenchmark(b: Benchmark, isPercentage: boolean): string {
  const value = `${twoDecimals.format(b.nilai)}${isPercentage ? "%" : ""}`;
  return b.toleransi ? `${value} ± ${twoDecimals.format(b.toleransi)}` : value;
}
