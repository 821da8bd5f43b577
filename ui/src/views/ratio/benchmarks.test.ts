import { describe, expect, it } from "vitest";
import { benchmarkStatus, NOT_A_NUMBER, readBenchmark } from "./benchmarks";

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
    expect(benchmarkStatus(12, undefined)).toBeNull();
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
