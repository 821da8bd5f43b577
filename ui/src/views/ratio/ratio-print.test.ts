import { describe, expect, it } from "vitest";
import { SptTahunanSchema } from "@/data/schemas";
import { ratioPrint } from "./ratio-print";
import type { YearBenchmarks } from "./benchmarks";

/** A year whose only cost is production: the gross margin and the production share add up to 100 %. */
function year(tahun: number, peredaran: number, produksi: number) {
  return SptTahunanSchema.parse({
    tahun,
    laporan_keuangan: { peredaran_usaha: peredaran, biaya_produksi: { rincian: { biaya_gaji: produksi } } },
  });
}

// Gross margin 70 ± 5 and production share 30 ± 5: 2026 inside both, 2025 on both edges, 2024 and
// 2023 a hundredth outside, 2022 without turnover (n/a), 2021 without a return.
const TAHUNAN = new Map([
  [2026, year(2026, 1_000_000, 300_000)],
  [2025, year(2025, 1_000_000, 350_000)],
  [2024, year(2024, 1_000_000, 350_100)],
  [2023, year(2023, 1_000_000, 249_900)],
  [2022, year(2022, 0, 10_000)],
]);
const BENCHMARKS = new Map<string, YearBenchmarks>([
  ["gross_profit_margin", { nilai: 70, toleransi: 5 }],
  ["rasio_bu_pu", { nilai: 30, toleransi: 5 }],
]);
const NOTES: Record<string, string> = {
  "rasio_bu_pu 2024": "Kenaikan upah\n minimum  regional",
  "gross_profit_margin 2026": "   ",
};

const model = ratioPrint(TAHUNAN, {
  benchmarks: BENCHMARKS,
  note: (rasio, tahun) => NOTES[`${rasio} ${tahun}`],
});
const [figures, notes] = model.blocks;
const cells = (label: string) => figures!.rows.find((r) => r.label === label)?.cells;

describe("the ratio print", () => {
  it("carries the benchmark column and marks the years outside it, with a ! on the side that is a risk", () => {
    expect(figures!.columns).toEqual(["Rata-rata", "Benchmark", "2026", "2025", "2024", "2023", "2022", "2021"]);
    expect(figures!.caption).toContain("! di sisi yang berisiko");
    // A margin is a risk below its benchmark: 64,99 % is, 75,01 % is only marked.
    expect(cells("Gross Profit Margin")).toEqual([
      "68,75%", "70,00% ± 5,00", "70,00%", "65,00%", "! ↓ 64,99%", "↑ 75,01%", "n/a", "-",
    ]);
    // A cost share is a risk above it: the same hundredth the other way round.
    expect(cells("Rasio BU/PU")).toEqual([
      "31,25%", "30,00% ± 5,00", "30,00%", "35,00%", "! ↑ 35,01%", "↓ 24,99%", "n/a", "-",
    ]);
    // Without a benchmark nothing is marked.
    expect(cells("Rasio BUL/PU")).toEqual(["0,00%", "-", "0,00%", "0,00%", "0,00%", "0,00%", "n/a", "-"]);
  });

  it("lists the years outside their benchmark as findings, the risky side said so", () => {
    expect(model.findings).toEqual([
      { where: "2024 · Gross Profit Margin", text: "64,99% di bawah benchmark 70,00% ± 5,00 (berisiko)", rowId: "gross_profit_margin", col: 2 },
      { where: "2023 · Gross Profit Margin", text: "75,01% di atas benchmark 70,00% ± 5,00", rowId: "gross_profit_margin", col: 3 },
      { where: "2024 · Rasio BU/PU", text: "35,01% di atas benchmark 30,00% ± 5,00 (berisiko)", rowId: "rasio_bu_pu", col: 2 },
      { where: "2023 · Rasio BU/PU", text: "24,99% di bawah benchmark 30,00% ± 5,00", rowId: "rasio_bu_pu", col: 3 },
    ]);
  });

  it("prints the notes on one line each and leaves out blank ones", () => {
    expect(notes?.caption).toBe("Catatan");
    expect(notes?.rows.map((r) => [r.label, r.cells])).toEqual([["2024 · Rasio BU/PU", ["Kenaikan upah minimum regional"]]]);
  });

  it("has no notes block and no marks without benchmarks or notes", () => {
    const plain = ratioPrint(TAHUNAN);
    expect(plain.blocks).toHaveLength(1);
    expect(plain.findings).toEqual([]);
    expect(plain.blocks[0]!.rows.find((r) => r.label === "Gross Profit Margin")?.cells.slice(1, 6)).toEqual([
      "-", "70,00%", "65,00%", "64,99%", "75,01%",
    ]);
  });
});
