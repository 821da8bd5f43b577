import { describe, expect, it } from "vitest";
import { deriveStatement } from "@/views/shared/financial-statement";
import { DEFAULT_TAX_SETTINGS, incomeTaxCheck, type TaxSettings } from "./income-tax";

function figures(peredaran_usaha: number, penghasilan_kena_pajak: number, typed: { pph_terutang?: number; pph_final?: number } = {}) {
  return { ...deriveStatement({}, "exact"), peredaran_usaha, penghasilan_kena_pajak, pph_terutang: 0, pph_final: 0, ...typed };
}

const B = 1_000_000_000;

describe("income tax from the year's own figures", () => {
  it.each([
    // name, year, turnover, PKP, settings, computed
    ["turnover below 4.8 billion: all of PKP at half the rate", 2024, 3 * B, 200_000_000, DEFAULT_TAX_SETTINGS, 22_000_000],
    ["PKP with hundreds is rounded down to thousands", 2024, 3 * B, 200_000_999.99, DEFAULT_TAX_SETTINGS, 22_000_000],
    // 4.8/12 of PKP 1.2 billion at 11 %, the rest at 22 %
    ["turnover between 4.8 and 50 billion: the 4.8-billion share at half the rate", 2023, 12 * B, 1.2 * B, DEFAULT_TAX_SETTINGS, 480_000_000 * 0.11 + 720_000_000 * 0.22],
    ["turnover above 50 billion: no facility", 2023, 60 * B, 1.2 * B, DEFAULT_TAX_SETTINGS, 264_000_000],
    ["a loss year owes nothing", 2022, 3 * B, 0, DEFAULT_TAX_SETTINGS, 0],
    ["facility off: the full rate", 2024, 3 * B, 200_000_000, { fasilitas31e: false, rezim: {} }, 44_000_000],
    ["before 2020 the rate is 25 %", 2019, 60 * B, 100_000_000, DEFAULT_TAX_SETTINGS, 25_000_000],
    ["a listed company: 3 points lower and no 31E", 2024, 3 * B, 100_000_000, { fasilitas31e: true, rezim: { "2024": "tbk" } }, 19_000_000],
  ] as Array<[string, number, number, number, TaxSettings, number]>)("%s", (_name, year, turnover, pkp, settings, computed) => {
    const check = incomeTaxCheck(year, figures(turnover, pkp), settings)!;
    expect(check.computed).toBeCloseTo(computed, 4);
  });

  it.each([
    ["the typed figure equals the computed one", 22_000_000, false],
    ["a difference of one rupiah is tolerated", 22_000_001, false],
    ["a difference of more than one rupiah is flagged", 22_000_001.5, true],
    ["an under-declared figure is flagged", 21_000_000, true],
  ])("%s", (_name, typed, differs) => {
    const check = incomeTaxCheck(2024, figures(3 * B, 200_000_000, { pph_terutang: typed }), DEFAULT_TAX_SETTINGS)!;
    expect(check.differs).toBe(differs);
    expect(check.difference).toBeCloseTo(typed - 22_000_000, 6);
  });

  it("compares PPh Final with 0.5 % of turnover in a year under the final regime", () => {
    const settings: TaxSettings = { fasilitas31e: true, rezim: { "2022": "final" } };
    const right = incomeTaxCheck(2022, figures(2 * B, 300_000_000, { pph_final: 10_000_000, pph_terutang: 5 }), settings)!;
    expect(right).toMatchObject({ regime: "final", typed: 10_000_000, computed: 10_000_000, differs: false });
    const wrong = incomeTaxCheck(2022, figures(2 * B, 300_000_000, { pph_final: 9_000_000 }), settings)!;
    expect(wrong).toMatchObject({ differs: true, difference: -1_000_000 });
    // Other years of the same client stay under the general rule.
    expect(incomeTaxCheck(2023, figures(2 * B, 300_000_000), settings)!.regime).toBe("umum");
  });

  it("checks nothing for a year without figures", () => {
    expect(incomeTaxCheck(2024, undefined, DEFAULT_TAX_SETTINGS)).toBeUndefined();
  });
});
