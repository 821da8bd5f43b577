import { describe, expect, it } from "vitest";
import { deriveStatement } from "@/views/shared/financial-statement";
import {
  DEFAULT_TAX_SETTINGS,
  finalRegimeCheck,
  incomeTaxCheck,
  incomeTaxMarker,
  taxSettlement,
  type TaxSettings,
} from "./income-tax";

// The rates and the 31E boundaries are in the shared table of tests/cases (stored-cases.test.ts).
// Its two worked examples of the 31E facility (tax year 2009: turnover 4.5 bn with PKP 500 m gives
// 70 m; turnover 30 bn with PKP 3 bn gives 67.2 m + 705.6 m = 772.8 m) are those printed in the
// official explanation of the article in the income-tax law, as reproduced on a public tax-notes
// page; the tax authority's later circular on the facility could not be found to compare.

type Typed = Partial<ReturnType<typeof deriveStatement>>;
function figures(peredaran_usaha: number, penghasilan_kena_pajak: number, typed: Typed = {}) {
  return { ...deriveStatement({}, "exact"), peredaran_usaha, penghasilan_kena_pajak, ...typed };
}
const settings = (s: Partial<TaxSettings>): TaxSettings => ({ ...DEFAULT_TAX_SETTINGS, ...s });

const B = 1_000_000_000;

describe("income tax from the year's own figures", () => {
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

  it("chooses the 31E facility per year; the old single value holds for the years not set", () => {
    const s = settings({ fasilitas31e: false, fasilitas31eTahun: { "2024": true } });
    expect(incomeTaxCheck(2024, figures(3 * B, 200_000_000), s)!.computed).toBeCloseTo(22_000_000, 4);
    expect(incomeTaxCheck(2023, figures(3 * B, 200_000_000), s)!.computed).toBeCloseTo(44_000_000, 4);
  });

  it("compares only the final regime's own tax with 0.5 % of turnover; other final taxes give no warning", () => {
    const s = settings({ rezim: { "2022": "final" } });
    const right = incomeTaxCheck(2022, figures(2 * B, 300_000_000, { pph_final: 10_000_000, pph_final_lainnya: 2_500_000 }), s)!;
    expect(right).toMatchObject({ regime: "final", typed: 10_000_000, computed: 10_000_000, differs: false });
    const wrong = incomeTaxCheck(2022, figures(2 * B, 300_000_000, { pph_final: 9_000_000 }), s)!;
    expect(wrong).toMatchObject({ differs: true, difference: -1_000_000 });
    expect(incomeTaxCheck(2023, figures(2 * B, 300_000_000), s)!.regime).toBe("umum");
  });

  it("shows 'tidak dapat dihitung' and no number for a year outside the rate table", () => {
    const marker = incomeTaxMarker("laporan_keuangan.pph_terutang", 2008, figures(B, 100_000_000, { pph_terutang: 5 }), DEFAULT_TAX_SETTINGS)!;
    expect(marker.text).toContain("tidak dapat dihitung");
    expect(marker.text).not.toContain("Menurut hitungan");
  });
});

describe("limits of the final regime", () => {
  it.each([
    ["turnover exactly 4.8 bn", 4.8 * B, 2022, {}, false, false],
    ["turnover 4.8 bn + 1", 4.8 * B + 1, 2022, {}, true, false],
    ["third year of a PT (first year 2020)", B, 2022, { finalTahunPertama: 2020 }, false, false],
    ["fourth year of a PT", B, 2023, { finalTahunPertama: 2020 }, false, true],
    ["fourth year allowed when the setting says four", B, 2023, { finalTahunPertama: 2020, finalBatasTahun: 4 }, false, false],
  ] as Array<[string, number, number, Partial<TaxSettings>, boolean, boolean]>)("%s", (_n, turnover, year, extra, over, past) => {
    const s = settings({ rezim: { [String(year)]: "final" }, ...extra });
    expect(finalRegimeCheck(year, figures(turnover, 0), s)).toMatchObject({ overTurnover: over, pastAllowedYears: past });
  });

  it("takes the earliest year set to final as the first year when none is set", () => {
    const s = settings({ rezim: { "2021": "final", "2022": "final", "2023": "final", "2024": "final" } });
    expect(finalRegimeCheck(2023, figures(B, 0), s)!.pastAllowedYears).toBe(false);
    expect(finalRegimeCheck(2024, figures(B, 0), s)!.pastAllowedYears).toBe(true);
    expect(finalRegimeCheck(2024, figures(B, 0), DEFAULT_TAX_SETTINGS)).toBeUndefined();
  });
});

describe("credits, PPh 29 / 28A and next year's PPh 25", () => {
  it.each([
    ["kurang bayar", 100_000_000, [10_000_000, 5_000_000, 0, 60_000_000], 25_000_000, 0, 85_000_000 / 12],
    ["lebih bayar", 50_000_000, [10_000_000, 5_000_000, 0, 60_000_000], 0, 25_000_000, 35_000_000 / 12],
    ["credits above the tax: no negative instalment", 10_000_000, [20_000_000, 0, 0, 0], 0, 10_000_000, 0],
    ["credits exactly equal to the tax: neither 29 nor 28A", 12_000_000, [2_000_000, 1_000_000, 1_000_000, 8_000_000], 0, 0, 8_000_000 / 12],
    ["one rupiah short", 12_000_001, [2_000_000, 1_000_000, 1_000_000, 8_000_000], 1, 0, 8_000_001 / 12],
    ["half a rupiah over-credited", 12_000_000, [2_000_000, 1_000_000, 1_000_000, 8_000_000.5], 0, 0.5, 8_000_000 / 12],
    // The Pasal 25 credit itself does not lower next year's instalment; Pasal 24 (foreign tax) does.
    ["only Pasal 25 credits", 24_000_000, [0, 0, 0, 24_000_000], 0, 0, 2_000_000],
    ["Pasal 24 credit", 24_000_000, [0, 0, 12_000_000, 0], 12_000_000, 0, 1_000_000],
  ] as Array<[string, number, number[], number, number, number]>)("%s", (_n, due, [c22, c23, c24, c25], pph29, pph28a, pph25) => {
    const s = taxSettlement(
      figures(B, 0, { pph_terutang: due, kredit_pph_22: c22!, kredit_pph_23: c23!, kredit_pph_24: c24!, kredit_pph_25: c25! }),
    );
    expect(s.pph29).toBeCloseTo(pph29, 6);
    expect(s.pph28a).toBeCloseTo(pph28a, 6);
    expect(s.pph25Berikut).toBeCloseTo(pph25, 6);
  });
});
