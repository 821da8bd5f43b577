import { describe, expect, it } from "vitest";
import { deriveStatement, type StatementFigures } from "@/views/shared/financial-statement";
import { excessText, lossSchedule } from "./loss-carry-forward";

// Available losses and excess per case are in the shared table of tests/cases (stored-cases.test.ts);
// this file covers what only the page shows: the schedule's lines and the text of an excess.

function years(returns: Record<number, [fiskal: number, kompensasi: number]>): Map<number, StatementFigures> {
  return new Map(
    Object.entries(returns).map(([y, [fiskal, kompensasi]]) => [
      Number(y),
      { ...deriveStatement({}, "exact"), penghasilan_netto_fiskal: fiskal, kompensasi_kerugian_fiskal: kompensasi },
    ]),
  );
}

describe("the loss schedule of a year", () => {
  it("lists the usable losses oldest first with what earlier years used, what the year uses and the last year", () => {
    const s = lossSchedule(years({ 2019: [-100, 0], 2020: [-50, 0], 2021: [60, 60], 2022: [200, 70] }), 2022);
    expect(s.lines).toEqual([
      { tahun: 2019, rugi: 100, dipakaiSebelumnya: 60, dipakai: 40, sisa: 0, batasTahun: 2024 },
      { tahun: 2020, rugi: 50, dipakaiSebelumnya: 0, dipakai: 30, sisa: 20, batasTahun: 2025 },
    ]);
    expect(s).toMatchObject({ available: 90, claimed: 70, excess: 0, missingYears: [2017, 2018] });
  });

  it("leaves an expired loss out of the lines", () => {
    expect(lossSchedule(years({ 2018: [-100, 0], 2024: [100, 0] }), 2024).lines).toEqual([]);
  });
});

describe("the text of a compensation above the losses left", () => {
  const complete = (claimed: number) =>
    lossSchedule(years({ 2018: [10, 0], 2019: [-40, 0], 2020: [10, 0], 2021: [10, 0], 2022: [10, 0], 2023: [100, claimed] }), 2023);
  it.each([
    ["exactly the losses left", 40, null],
    ["half a rupiah over (rounding of a typed figure)", 40.5, null],
    ["one rupiah over", 41, "Kompensasi kerugian 41 melebihi sisa kerugian fiskal lima tahun sebelumnya (40)."],
  ])("%s", (_name, claimed, text) => {
    expect(excessText(complete(claimed))).toBe(text);
  });

  it("names the preceding years without a return, whose losses are unknown", () => {
    const s = lossSchedule(years({ 2022: [-40, 0], 2023: [100, 50] }), 2023);
    expect(excessText(s)).toBe(
      "Kompensasi kerugian 50 melebihi sisa kerugian fiskal lima tahun sebelumnya (40). SPT Tahunan 2018, 2019, 2020, 2021 belum ada di data.",
    );
  });
});
