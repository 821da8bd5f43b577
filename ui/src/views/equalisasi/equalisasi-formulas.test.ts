import { describe, expect, it } from "vitest";
import {
  equalisasiValue,
  formatEqualisasiCell,
  monthlyTurnover,
  type EqualisasiMaps,
} from "./equalisasi-formulas";


function ppnDoc(masa: string, dpp: unknown, tidakTerutang: unknown, extra: Record<string, unknown> = {}) {
  return {
    masa_pajak: masa,
    data_keuangan: {
      penyerahan_barang_jasa: {
        penyerapan_terutang: { dpp, ppn: 999_999, ppnbm: 888_888 },
        penyerahaan_tidak_terutang: tidakTerutang,
      },
      perolehan_barang_jasa: {
        pajak_masukan_dapat_dikreditkan: { dpp: 777_777, ppn: 77_777 },
        pembelian_tidak_terutang: 66_666,
      },
      ...extra,
    },
  };
}

function ppnMap(...docs: { masa_pajak: string }[]): ReadonlyMap<string, unknown> {
  return new Map(docs.map((d) => [d.masa_pajak, d]));
}

function tahunanMap(entries: Record<number, unknown>): ReadonlyMap<number, unknown> {
  return new Map(
    Object.entries(entries).map(([year, turnover]) => [
      Number(year),
      { tahun: Number(year), laporan_keuangan: { peredaran_usaha: turnover } },
    ]),
  );
}

/** Monthly VAT turnover spread over the months of `year` so that it sums to `total`. */
function vatYear(year: number, total: number) {
  return [
    ppnDoc(`Januari ${year}`, total / 2, 0),
    ppnDoc(`Desember ${year}`, total / 4, total / 4),
  ];
}

function cell(formula: string, year: number, maps: EqualisasiMaps, isPercentage = false) {
  return formatEqualisasiCell(equalisasiValue(formula, year, maps), isPercentage);
}

describe("monthly turnover", () => {
  it.each([
    ["DPP plus non-taxable deliveries, VAT, luxury tax and purchases excluded", ppnDoc("Maret 2024", 500_000, 100_000), 600_000],
    ["amounts stored as text count as numbers", ppnDoc("Maret 2024", "500000", " 100000 "), 600_000],
    ["absent or unreadable amounts count as 0", ppnDoc("Maret 2024", undefined, "1.500.000"), 0],
    ["a document without data_keuangan counts as 0", { masa_pajak: "Maret 2024" }, 0],
    ["a document under another form of the period key is not found", ppnDoc("03 2024", 500_000, 0), 0],
    ["a lower-case month name is another key", ppnDoc("maret 2024", 500_000, 0), 0],
  ])("%s", (_name, doc, expected) => {
    expect(monthlyTurnover(ppnMap(doc), 2024, 2)).toBe(expected);
  });

  it("reads each month under its own key", () => {
    const maps = { tahunan: new Map(), ppn: ppnMap(ppnDoc("Agustus 2023", 10, 0), ppnDoc("Desember 2023", 0, 5)) };
    const values = Array.from({ length: 12 }, (_, m) => equalisasiValue(`ppn_month_${m}`, 2023, maps));
    expect(values).toEqual([0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 5]);
    expect(equalisasiValue("spt_masa_ppn", 2023, maps)).toBe(15);
    expect(equalisasiValue("akumulasi_ppn", 2023, maps)).toBe(15);
  });
});

describe("equalisation of one year", () => {
  const rows = ["spt_tahunan", "spt_masa_ppn", "selisih_plus", "selisih_minus", "akumulasi_ppn"];

  it.each([
    [
      "VAT turnover above the annual return",
      { tahunan: tahunanMap({ 2024: 1_000_000 }), ppn: ppnMap(...vatYear(2024, 1_200_000)) },
      ["1.000.000", "1.200.000", "200.000", "-", "1.200.000"],
    ],
    [
      "annual return above the VAT turnover",
      { tahunan: tahunanMap({ 2024: 1_200_000 }), ppn: ppnMap(...vatYear(2024, 1_000_000)) },
      ["1.200.000", "1.000.000", "-", "200.000", "1.000.000"],
    ],
    [
      "both sides equal",
      { tahunan: tahunanMap({ 2024: 800_000 }), ppn: ppnMap(...vatYear(2024, 800_000)) },
      ["800.000", "800.000", "-", "-", "800.000"],
    ],
    [
      "a year with no documents at all",
      { tahunan: tahunanMap({ 2023: 5 }), ppn: ppnMap(...vatYear(2023, 100)) },
      ["-", "-", "-", "-", "-"],
    ],
    [
      "an annual turnover that is not a number counts as 0",
      { tahunan: tahunanMap({ 2024: "satu juta" }), ppn: ppnMap(...vatYear(2024, 300)) },
      ["-", "300", "300", "-", "300"],
    ],
    [
      "fractions are rounded to whole rupiah only on screen",
      { tahunan: tahunanMap({ 2024: 1000.4 }), ppn: ppnMap(...vatYear(2024, 1000)) },
      ["1.000", "1.000", "-", "0", "1.000"],
    ],
  ])("%s", (_name, maps, expected) => {
    expect(rows.map((formula) => cell(formula, 2024, maps))).toEqual(expected);
  });

  it("refuses a formula it does not know", () => {
    const maps = { tahunan: new Map(), ppn: new Map() };
    for (const formula of ["ppn_month_12", "ppn_month_x", "selisih"]) {
      expect(() => equalisasiValue(formula, 2024, maps)).toThrow(formula);
    }
  });
});

describe("year-over-year change of VAT turnover", () => {
  it.each([
    ["a rise against the year before", [...vatYear(2025, 1_100_000), ...vatYear(2024, 1_000_000)], 2025, "10,00%"],
    ["a fall against the year before", [...vatYear(2025, 750_000), ...vatYear(2024, 1_000_000)], 2025, "-25,00%"],
    ["no VAT documents the year before", vatYear(2025, 1_100_000), 2025, "-"],
    ["no documents in either year", [], 2025, "-"],
    ["no documents this year, against a year that had them", vatYear(2024, 1_000_000), 2025, "-"],
    ["the first year of the list compares with 2020", [...vatYear(2021, 300), ...vatYear(2020, 200)], 2021, "50,00%"],
    ["2021 without documents of 2020", vatYear(2021, 300), 2021, "-"],
    ["the year before turned negative divides by the negative value", [...vatYear(2025, 100), ...vatYear(2024, -200)], 2025, "-150,00%"],
    ["rounding to two decimals", [...vatYear(2025, 2), ...vatYear(2024, 3)], 2025, "-33,33%"],
  ])("%s", (_name, docs, year, expected) => {
    const maps = { tahunan: new Map(), ppn: ppnMap(...docs) };
    expect(cell("yoy_ppn", year, maps, true)).toBe(expected);
  });
});
