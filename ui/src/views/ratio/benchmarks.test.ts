import { describe, expect, it } from "vitest";
import { BenchmarkRasioSchema } from "@/data/analysis-schemas";
import { benchmarkForYear, benchmarkStatus, NOT_A_NUMBER, readBenchmark } from "./benchmarks";
import { RATIO_DIRECTION } from "./ratio-formulas";

describe("a year against its benchmark", () => {
  it.each([
    ["inside the tolerance", 33.28, { nilai: 35, toleransi: 2 }, false, "within"],
    ["on the edge of the tolerance", 30, { nilai: 35, toleransi: 5 }, false, "within"],
    ["below the tolerance", 29.99, { nilai: 35, toleransi: 5 }, true, "below"],
    ["above the tolerance", 41, { nilai: 35, toleransi: 5 }, true, "above"],
    ["without tolerance any shown difference counts", 35.01, { nilai: 35, toleransi: null }, true, "above"],
    ["without tolerance a difference below the shown decimals does not", 35.004, { nilai: 35, toleransi: null }, false, "within"],
    ["a negative margin against a positive benchmark", -2, { nilai: 3, toleransi: 1 }, true, "below"],
  ])("%s", (_name, value, benchmark, outside, direction) => {
    // For a margin (the default direction) only a year below its benchmark is a risk.
    expect(benchmarkStatus(value, benchmark)).toEqual({ outside, direction, risk: direction === "below" });
  });

  it("marks nothing for a year without a return or a ratio without a benchmark", () => {
    expect(benchmarkStatus(null, { nilai: 3, toleransi: 1 })).toBeNull();
    // A ratio without a denominator is no verdict either way.
    expect(benchmarkStatus("n/a", { nilai: 3, toleransi: 1 })).toBeNull();
    expect(benchmarkStatus(12, undefined)).toBeNull();
  });
});

describe("which side of the benchmark is a risk", () => {
  it.each([
    // Margins and the tax-to-turnover ratio: a risk when below.
    ["net_profit_margin", 2, true, false],
    ["corp_tax_turnover", 0.5, true, false],
    // Cost shares and days in stock: a risk when above.
    ["bu_pu", 2, false, true],
    ["bul_pu", 2, false, true],
    ["inventory_turnover", 2, false, true],
  ] as const)("%s", (formula, tolerance, riskBelow, riskAbove) => {
    const benchmark = { nilai: 10, toleransi: tolerance };
    const direction = RATIO_DIRECTION[formula];
    expect(benchmarkStatus(10 - tolerance - 0.01, benchmark, direction)).toMatchObject({ direction: "below", risk: riskBelow });
    expect(benchmarkStatus(10 + tolerance + 0.01, benchmark, direction)).toMatchObject({ direction: "above", risk: riskAbove });
    expect(benchmarkStatus(10 + tolerance, benchmark, direction)).toMatchObject({ outside: false, risk: false });
  });
});

describe("benchmarks by year", () => {
  it("reads a stored single benchmark as the value of every year", () => {
    const old = BenchmarkRasioSchema.parse({ rasio: "net_profit_margin", nilai: 3.5, toleransi: 1 });
    const b = { nilai: old.nilai, toleransi: old.toleransi, perTahun: old.per_tahun };
    for (const year of [2021, 2024, 2026]) expect(benchmarkForYear(b, year)).toEqual({ nilai: 3.5, toleransi: 1 });
  });

  it("takes a year's own value where set and the single value elsewhere", () => {
    const b = { nilai: 3.5, toleransi: 1, perTahun: { "2024": { nilai: 4.2, toleransi: null } } };
    expect(benchmarkForYear(b, 2024)).toEqual({ nilai: 4.2, toleransi: null });
    expect(benchmarkForYear(b, 2025)).toEqual({ nilai: 3.5, toleransi: 1 });
    // 4.0 lies within 3.5 ± 1, but below 2024's own 4.2 without tolerance.
    expect(benchmarkStatus(4, benchmarkForYear(b, 2025))?.outside).toBe(false);
    expect(benchmarkStatus(4, benchmarkForYear(b, 2024))).toMatchObject({ outside: true, direction: "below" });
    expect(benchmarkForYear(undefined, 2024)).toBeUndefined();
  });
});

describe("a benchmark typed in the form", () => {
  it.each([
    ["both blank: no benchmark", "", " ", { value: null }],
    ["a value with a decimal comma and a tolerance", "35,5", "2", { value: { nilai: 35.5, toleransi: 2 } }],
    ["a value without tolerance", "-1.25", "", { value: { nilai: -1.25, toleransi: null } }],
    ["a value that is no number", "tiga puluh", "", { errors: { nilai: NOT_A_NUMBER } }],
    ["a tolerance that is no number", "30", "lima", { errors: { toleransi: NOT_A_NUMBER } }],
    ["a negative tolerance", "30", "-1", { errors: { toleransi: "Toleransi tidak boleh negatif." } }],
    ["a tolerance without a value", "", "2", { errors: { nilai: "Isi benchmark, atau kosongkan toleransi." } }],
  ])("%s", (_name, nilai, toleransi, expected) => {
    expect(readBenchmark({ nilai, toleransi })).toEqual(expected);
  });
});
