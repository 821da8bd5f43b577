import { describe, expect, it } from "vitest";
import {
  formatRatio,
  ratioAverage,
  ratioSeries,
  ratioValue,
  type RatioFormula,
} from "./ratio-formulas";
import { yearFigures } from "./year-figures";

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
  },
};

// A loss year: stored derived fields are all 0, so everything is derived.
const LOSS_YEAR = {
  tahun: 2025,
  laporan_keuangan: {
    peredaran_usaha: 2_000_000,
    pembelian: 1_500_000,
    persediaan_awal: 200_000,
    persediaan_akhir: 100_000,
    harga_pokok_penjualan: 0,
    biaya_produksi: costGroup(300_000),
    biaya_usaha_lain: costGroup(250_000),
    biaya_dari_luar_usaha: costGroup(20_000),
    laba_bruto: 0,
    laba_netto_usaha: 0,
    laba_netto_komersial: 0,
    penghasilan_dari_luar_usaha: 50_000,
    penghasilan_kena_pajak: 0,
    pph_terutang: 10_000,
  },
};

function shown(document: unknown): string[] {
  const figures = yearFigures(document);
  return ALL_FORMULAS.map((formula) =>
    formatRatio(ratioValue(formula, figures), PERCENT_FORMULAS.includes(formula)),
  );
}

describe("ratios of one year", () => {
  const workedExample = [
    "48.00%", "40.00%", "41.00%", "35.00%", "7.70%", "2.00%",
    "10.00%", "8.00%", "1.00%", "13.00", "28.08",
  ];

  it.each([
    ["worked example with stored derived figures", WORKED_STORED, workedExample],
    ["worked example from inputs only", WORKED_INPUTS_ONLY, workedExample],
    [
      "loss year with every derived figure left at 0",
      LOSS_YEAR,
      [
        "5.00%", "-7.50%", "-6.00%", "0.00%", "0.50%", "2.50%",
        "15.00%", "12.50%", "1.00%", "12.67", "28.82",
      ],
    ],
  ])("%s", (_name, document, expected) => {
    expect(shown(document)).toEqual(expected);
  });

  it("gives 0 for every ratio of a year without figures", () => {
    for (const document of [undefined, null, { tahun: 2024 }, { laporan_keuangan: "x" }]) {
      expect(yearFigures(document)).toBeUndefined();
      expect(shown(document)).toEqual([...Array(9).fill("0.00%"), "0.00", "0.00"]);
    }
  });
});

describe("year figures", () => {
  function lk(fields: Record<string, unknown>) {
    return { tahun: 2024, laporan_keuangan: fields };
  }

  it.each([
    [
      "a stored total wins even when it is 0",
      lk({ biaya_produksi: costGroup(0, { biaya_gaji: 500 }) }),
      { productionCosts: 0 },
    ],
    [
      "without a total the details are summed, non-numbers as 0",
      lk({ biaya_usaha_lain: { rincian: { a: 100, b: "25.5", c: "1.500.000", d: null, e: {} } } }),
      { otherOperatingCosts: 125.5 },
    ],
    [
      "a stored cost of goods sold of 0 is derived from purchases, costs and stocks",
      lk({
        pembelian: 700,
        biaya_produksi: costGroup(200),
        persediaan_awal: 50,
        persediaan_akhir: 80,
        harga_pokok_penjualan: 0,
      }),
      { costOfGoodsSold: 870 },
    ],
    [
      "stored derived figures are preferred over the ones the inputs give",
      lk({
        peredaran_usaha: 1000,
        pembelian: 100,
        harga_pokok_penjualan: 300,
        laba_bruto: 650,
        laba_netto_usaha: 0,
        biaya_usaha_lain: costGroup(50),
        laba_netto_komersial: 0,
        penghasilan_dari_luar_usaha: 5,
        biaya_dari_luar_usaha: costGroup(15),
      }),
      { costOfGoodsSold: 300, grossProfit: 650, netOperatingProfit: 600, commercialNetProfit: 590 },
    ],
    [
      "a cost group given as no object counts as 0",
      lk({ biaya_produksi: 5000, biaya_usaha_lain: null }),
      { productionCosts: 0, otherOperatingCosts: 0 },
    ],
  ])("%s", (_name, document, expected) => {
    expect(yearFigures(document)).toMatchObject(expected);
  });
});

describe("zero guards", () => {
  it("turnover 0 zeroes the nine percentages but not the inventory ratios", () => {
    const document = {
      laporan_keuangan: { ...WORKED_STORED.laporan_keuangan, peredaran_usaha: 0 },
    };
    expect(shown(document)).toEqual([...Array(9).fill("0.00%"), "13.00", "28.08"]);
  });

  it.each([
    ["stocks of 0 at both ends", { persediaan_awal: 0, persediaan_akhir: 0 }],
    ["opening and closing stock cancelling out", { persediaan_awal: 40_000, persediaan_akhir: -40_000 }],
    [
      "a cost of goods sold of 0",
      { harga_pokok_penjualan: 0, pembelian: 0, biaya_produksi: costGroup(0), persediaan_awal: 30_000 },
    ],
  ])("%s gives 0.00 for both inventory rows", (_name, change) => {
    const figures = yearFigures({
      laporan_keuangan: { ...WORKED_STORED.laporan_keuangan, ...change },
    });
    expect(ratioValue("inventory_turnover_ratio", figures)).toBe(0);
    expect(ratioValue("inventory_turnover", figures)).toBe(0);
  });
});

describe("six-year series and average", () => {
  it("divides by six when only one year has data", () => {
    const map = new Map<number, unknown>([[2024, WORKED_STORED]]);
    const series = ratioSeries("gross_profit_margin", map, YEARS);
    expect(series).toEqual([0, 0, 48, 0, 0, 0]);
    expect(formatRatio(ratioAverage(series), true)).toBe("8.00%");
    const days = ratioSeries("inventory_turnover", map, YEARS);
    expect(formatRatio(ratioAverage(days), false)).toBe("4.68");
  });

  it("averages two years over the whole list", () => {
    const map = new Map<number, unknown>([
      [2025, LOSS_YEAR],
      [2024, WORKED_STORED],
    ]);
    expect(ratioSeries("bu_pu", map, YEARS)).toEqual([0, 15, 10, 0, 0, 0]);
    expect(ratioAverage(ratioSeries("bu_pu", map, YEARS))).toBeCloseTo(25 / 6, 10);
  });

  it.each([
    ["drops values that are not finite", [12, Number.NaN, Infinity, 0, 0, 0], 3],
    ["is 0 when nothing finite is left", [Number.NaN, -Infinity], 0],
    ["is 0 for an empty list", [], 0],
  ])("%s", (_name, values, expected) => {
    expect(ratioAverage(values)).toBe(expected);
  });
});
