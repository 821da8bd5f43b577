// The ratios of the stored statements, and the benchmark cases, in the table the core's tests run too.
import { describe, expect, it } from "vitest";
import { shownStatement } from "@/views/shared/financial-statement";
import { storedCases } from "@/views/shared/checks/stored-cases-test-kit";
import { benchmarkStatus } from "./benchmarks";
import { ratioValue, type RatioFormula } from "./ratio-formulas";

describe("ratios of the stored statements", () => {
  it.each(storedCases.statements)("$name", (c) => {
    const shown = shownStatement({ tahun: 2024, laporan_keuangan: c.laporan_keuangan })!;
    for (const [formula, value] of Object.entries(c.ratios)) {
      const got = ratioValue(formula as RatioFormula, shown);
      if (value === "n/a") expect(got, formula).toBe("n/a");
      else expect(got as number, formula).toBeCloseTo(value!, 6);
    }
  });
});

describe("benchmarks, on the side the workbook finds", () => {
  it.each(storedCases.benchmarks)("$name", (c) => {
    const status = benchmarkStatus(c.value, c.benchmark, c.lower_is_better ? "lower_is_better" : "higher_is_better");
    expect(status?.direction).toBe(c.side);
    expect(status?.risk).toBe(c.risky);
  });
});
