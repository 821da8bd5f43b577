import { describe, expect, it } from "vitest";
import { formatAmount, formatCurrency } from "./formats";
import { MONTH_IDS, MONTH_NAMES, periodKey, YEARS } from "./periods";

describe("number formats (id-ID)", () => {
  it.each([
    [1250000, "1.250.000"],
    [0.5, "0,5"],
    [1234.56789, "1.234,568"],
    [-42, "-42"],
    [0, "0"],
  ])("formatAmount(%j) = %j", (n, text) => {
    expect(formatAmount(n)).toBe(text);
  });

  it.each([
    [1250000, "Rp\u00a01.250.000"],
    [999.6, "Rp\u00a01.000"],
    [-1250000, "-Rp\u00a01.250.000"],
  ])("formatCurrency(%j) = %j", (n, text) => {
    expect(formatCurrency(n)).toBe(text);
  });
});

describe("periods", () => {
  it("has the fixed years and months", () => {
    expect(YEARS).toEqual([2026, 2025, 2024, 2023, 2022, 2021]);
    expect(MONTH_IDS[7]).toBe("aug");
    expect(MONTH_NAMES).toHaveLength(12);
  });

  it.each([
    [0, 2024, "Januari 2024"],
    [2, 2024, "Maret 2024"],
    [11, 2021, "Desember 2021"],
  ])("periodKey(%i, %i) = %j", (m, y, key) => {
    expect(periodKey(m, y)).toBe(key);
  });

  it("rejects a month index outside 0..11", () => {
    expect(() => periodKey(12, 2024)).toThrow(RangeError);
  });
});
