import { describe, expect, it } from "vitest";
import {
  formatRatio,
  ratioAverage,
  ratioSeries,
  ratioValue,
  type RatioFormula,
} from "./ratio-formulas";
import { shownStatement } from "@/views/shared/financial-statement";

const YEARS = [2026, 2025, 2024, 2023, 2022, 2021];

const PERCENT_FORMULAS: RatioFormula[] = [
  "gross_profit_margin",
  "operational_profit_margin",
  "pretax_profit_margin",
  "net_profit_margin",
  "corp_tax_turnover",
  "plu_pu",
  "bu_pu",
  "bul_pu",
  "blu_pu",
];
const ALL_FORMULAS: RatioFormula[] = [
  ...PERCENT_FORMULAS,
  "inventory_turnover_ratio",
  "inventory_turnover",
];

function costGroup(total: number, rincian: Record<string, unknown> = {}) {
  return { total, rincian };
}

// The annual return as the SPT Tahunan view stores it: inputs plus every
// derived figure already computed.
const WORKED_STORED = {
  tahun: 2024,
  laporan_keuangan: {
    peredaran_usaha: 1_000_000,
    pembelian: 400_000,
    persediaan_awal: 50_000,
    persediaan_akhir: 30_000,
    harga_pokok_penjualan: 520_000,
    biaya_produksi: costGroup(100_000, { biaya_gaji: 100_000 }),
    biaya_usaha_lain: costGroup(80_000, { biaya_sewa: 80_000 }),
    biaya_dari_luar_usaha: costGroup(10_000),
    laba_bruto: 480_000,
    laba_netto_usaha: 400_000,
    laba_netto_komersial: 410_000,
    penghasilan_dari_luar_usaha: 20_000,
    penghasilan_netto_fiskal: 400_000,
    penghasilan_kena_pajak: 350_000,
    pph_terutang: 77_000,
    laba_netto_setelah_pajak: 323_000,
  },
};

// The same year stored by hand without derived figures or cost totals: the
// view must rebuild them from the inputs.
const WORKED_INPUTS_ONLY = {
  tahun: 2024,
  laporan_keuangan: {
    peredaran_usaha: "1000000",
    pembelian: 400_000,
    persediaan_awal: 50_000,
    persediaan_akhir: 30_000,
    biaya_produksi: { rincian: { biaya_gaji: 60_000, biaya_sewa: "40000" } },
    biaya_usaha_lain: { rincian: { biaya_sewa: 80_000 } },
    biaya_dari_luar_usaha: { rincian: { biaya_lain: 10_000 } },
    penghasilan_dari_luar_usaha: 20_000,
    penghasilan_kena_pajak: 350_000,
    pph_terutang: 77_000,
    laba_netto_setelah_pajak: "323000",
  },
};

// A loss year whose stored derived fields are all 0: everything is derived from the inputs.
const LOSS_YEAR = {
  tahun: 2025,
  laporan_keuangan: {
    peredaran_usaha: 2_000_000,
    pembelian: 1_500_000,
    persediaan_awal: 200_000,
    persediaan_akhir: 100_000,
    harga_pokok_penjualan: 0,
    biaya_produksi: costGroup(0, { biaya_gaji: 300_000 }),
    biaya_usaha_lain: costGroup(0, { biaya_sewa: 250_000 }),
    biaya_dari_luar_usaha: costGroup(20_000),
    laba_bruto: 0,
    laba_netto_usaha: 0,
    laba_netto_komersial: 0,
    penghasilan_dari_luar_usaha: 50_000,
    penghasilan_kena_pajak: 0,
    pph_terutang: 10_000,
    laba_netto_setelah_pajak: -130_000,
  },
};

function shown(document: unknown): string[] {
  const figures = shownStatement(document);
  return ALL_FORMULAS.map((formula) =>
    formatRatio(ratioValue(formula, figures), PERCENT_FORMULAS.includes(formula)),
  );
}

describe("ratios of one year", () => {
  const workedExample = [
    "48,00%", "40,00%", "41,00%", "32,30%", "7,70%", "2,00%",
    "10,00%", "8,00%", "1,00%", "13,00", "28,08",
  ];

  it.each([
    ["worked example with stored derived figures", WORKED_STORED, workedExample],
    ["worked example from inputs only", WORKED_INPUTS_ONLY, workedExample],
    [
      "loss year with every derived figure left at 0",
      LOSS_YEAR,
      [
        "5,00%", "-7,50%", "-6,00%", "-6,50%", "0,50%", "2,50%",
        "15,00%", "12,50%", "1,00%", "12,67", "28,82",
      ],
    ],
  ])("%s", (_name, document, expected) => {
    expect(shown(document)).toEqual(expected);
  });

  it("divides the stored profit after tax, not the taxable income, for the net profit margin", () => {
    const taxableOnly = { laporan_keuangan: { ...WORKED_STORED.laporan_keuangan, laba_netto_setelah_pajak: 0 } };
    expect(ratioValue("net_profit_margin", shownStatement(taxableOnly))).toBe(0);
  });

  it.each([
    ["no document", undefined, "-"],
    ["a document without a statement", { tahun: 2024 }, "0,00%"],
    ["a statement that is no object", { laporan_keuangan: "x" }, "0,00%"],
  ])("%s", (_name, document, expected) => {
    expect(shown(document).slice(0, 9)).toEqual(Array(9).fill(expected));
  });
});

describe("zero guards", () => {
  it("turnover 0 zeroes the nine percentages but not the inventory ratios", () => {
    const document = {
      laporan_keuangan: { ...WORKED_STORED.laporan_keuangan, peredaran_usaha: 0 },
    };
    expect(shown(document)).toEqual([...Array(9).fill("0,00%"), "13,00", "28,08"]);
  });

  it.each([
    ["stocks of 0 at both ends", { persediaan_awal: 0, persediaan_akhir: 0 }],
    ["opening and closing stock cancelling out", { persediaan_awal: 40_000, persediaan_akhir: -40_000 }],
    [
      "a cost of goods sold of 0",
      { pembelian: 0, biaya_produksi: costGroup(0), persediaan_awal: 30_000 },
    ],
  ])("%s gives 0.00 for both inventory rows", (_name, change) => {
    const figures = shownStatement({
      laporan_keuangan: { ...WORKED_STORED.laporan_keuangan, ...change },
    });
    expect(ratioValue("inventory_turnover_ratio", figures)).toBe(0);
    expect(ratioValue("inventory_turnover", figures)).toBe(0);
  });
});

function grossMargin(margin: number) {
  return { laporan_keuangan: { peredaran_usaha: 100_000, pembelian: 100_000 - margin * 1000 } };
}

describe("series and averages over the years with a return", () => {
  it.each([
    ["no return at all", [], [null, null, null, null, null, null], "-"],
    ["one year", [[2024, grossMargin(48)]], [null, null, 48, null, null, null], "48,00%"],
    ["two years (not a sixth of their sum)", [[2025, grossMargin(36)], [2024, grossMargin(33.28)]], [null, 36, 33.28, null, null, null], "34,64%"],
    [
      "six years, one of them without turnover",
      YEARS.map((y, i) => [y, i === 5 ? { laporan_keuangan: {} } : grossMargin(30 + i)]),
      [30, 31, 32, 33, 34, 0],
      "26,67%",
    ],
  ] as const)("%s", (_name, years, series, average) => {
    const map = new Map<number, unknown>(years as ReadonlyArray<readonly [number, unknown]>);
    const values = ratioSeries("gross_profit_margin", map, YEARS);
    values.forEach((v, i) => (series[i] === null ? expect(v).toBeNull() : expect(v).toBeCloseTo(series[i]!, 10)));
    expect(formatRatio(ratioAverage(values), true)).toBe(average);
  });

  it.each([
    ["drops values that are not finite", [12, Number.NaN, Infinity, 0, null, 0], 4],
    ["is null when nothing finite is left", [Number.NaN, -Infinity, null], null],
    ["is null for an empty list", [], null],
  ])("%s", (_name, values, expected) => {
    expect(ratioAverage(values)).toBe(expected);
  });
});
