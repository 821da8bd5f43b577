// The benchmark form's fields read into what is stored for each ratio: one value for every
// year, and the years with a value of their own.
import { YEARS } from "@/data/periods";
import { readBenchmark, type Benchmark, type BenchmarkInput } from "./benchmarks";

/** The form's scope that stands for every year; the others are the years themselves. */
export const ALL_YEARS = "semua";
export const SCOPES = [ALL_YEARS, ...YEARS.map(String)];

/** The typed fields of each scope, by ratio id. */
export type ScopeInputs = Record<string, Record<string, BenchmarkInput>>;
export type BenchmarkErrors = Record<string, Partial<Record<keyof BenchmarkInput, string>>>;

export interface BenchmarkPlan {
  rasio: string;
  /** Null: the ratio has no benchmark, and a stored one goes. */
  base: Benchmark | null;
  perTahun: Record<string, Benchmark>;
}

export const BASE_REQUIRED = "Isi benchmark semua tahun; nilai per tahun mengganti tahun itu saja.";

/**
 * The plan of every ratio in `rasios`, or the refusals of the first scope that has any (a
 * ratio with years of its own but no value for every year is refused in that scope).
 */
export function planBenchmarks(
  rasios: readonly string[],
  byScope: ScopeInputs,
): { plans: BenchmarkPlan[] } | { scope: string; errors: BenchmarkErrors } {
  const found: BenchmarkErrors = {};
  let foundScope: string | null = null;
  const plans: BenchmarkPlan[] = [];
  for (const rasio of rasios) {
    const perTahun: Record<string, Benchmark> = {};
    let base: Benchmark | null = null;
    for (const sc of SCOPES) {
      const field = readBenchmark(byScope[sc]![rasio]!);
      if ("errors" in field) {
        if (foundScope === null || foundScope === sc) {
          foundScope = sc;
          found[rasio] = field.errors;
        }
        continue;
      }
      if (sc === ALL_YEARS) base = field.value;
      else if (field.value) perTahun[sc] = field.value;
    }
    if (base === null && Object.keys(perTahun).length > 0 && !found[rasio] && (foundScope === null || foundScope === ALL_YEARS)) {
      foundScope = ALL_YEARS;
      found[rasio] = { nilai: BASE_REQUIRED };
    }
    plans.push({ rasio, base, perTahun });
  }
  return foundScope === null ? { plans } : { scope: foundScope, errors: found };
}
