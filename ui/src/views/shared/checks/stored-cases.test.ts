// The table of stored documents under tests/cases, which the core's tests run too: the page must
// read every case as the workbook does.
import { describe, expect, it } from "vitest";
import { storedAmount, readAmount } from "@/data/amount";
import { storedYear } from "@/data/document";
import { periodKey } from "@/data/periods";
import { deriveStatement, shownStatement, type StatementFigures } from "@/views/shared/financial-statement";
import { DEFAULT_TAX_SETTINGS, finalRegimeCheck, incomeTaxCheck, taxSettlement } from "./income-tax";
import { pph25Check, pph29Check, vatPaymentCheck } from "./payments";
import { storedCases } from "./stored-cases-test-kit";
import { vatCheck, vatRateCheck } from "./vat-checks";
import { lossSchedule } from "./loss-carry-forward";

const cases = storedCases;

describe("stored documents read as the workbook reads them", () => {
  it.each(cases.amounts.map((c) => [JSON.stringify(c.stored), c] as const))("amount %s", (_n, c) => {
    expect(readAmount(c.stored)).toBe(c.amount);
    // A value the schema would refuse reads 0 for sums, as it does in the core.
    expect(storedAmount(c.stored) ?? 0).toBe(c.amount);
  });

  it.each(cases.annual_years.map((c) => [JSON.stringify(c.document), c] as const))("year of %s", (_n, c) => {
    expect(storedYear(c.document)).toBe(c.year);
  });

  it.each(cases.period_keys)("period key $key", (c) => {
    expect(periodKey(c.month, c.year)).toBe(c.key);
  });

  it.each(cases.statements)("statement: $name", (c) => {
    const shown = shownStatement({ tahun: 2024, laporan_keuangan: c.laporan_keuangan })!;
    for (const [item, value] of Object.entries(c.expected)) {
      expect(shown[item as keyof StatementFigures], item).toBeCloseTo(value, 6);
      // What is stored on a save is the same chain rounded to cents.
      expect(deriveStatement(c.laporan_keuangan, "cents")[item as keyof StatementFigures], item).toBeCloseTo(value, 2);
    }
  });

  it.each(cases.income_tax)("income tax: $name", (c) => {
    const figures = { ...deriveStatement({}, "exact"), peredaran_usaha: c.peredaran_usaha, penghasilan_kena_pajak: c.penghasilan_kena_pajak };
    const check = incomeTaxCheck(c.year, figures, {
      ...DEFAULT_TAX_SETTINGS,
      fasilitas31eTahun: { [String(c.year)]: c.fasilitas_31e },
      rezim: { [String(c.year)]: c.regime },
    })!;
    if (c.tax === null) expect(check.computed).toBeNull();
    else expect(check.computed!).toBeCloseTo(c.tax, 4);
  });

  it.each(cases.vat_months)("VAT month: $name", (c) => {
    const check = vatCheck(c.document)!;
    expect(check.computed).toBeCloseTo(c.computed, 6);
    expect(check.differs).toBe(c.differs);
    const rate = vatRateCheck(c.document, c.year, c.month);
    expect(rate === undefined ? null : rate.fits).toBe(c.rate_fits);
  });

  it.each(cases.losses)("losses: $name", (c) => {
    const byYear = new Map<number, StatementFigures>(
      Object.entries(c.returns).map(([y, r]) => [
        Number(y),
        { ...deriveStatement({}, "exact"), penghasilan_netto_fiskal: r.fiskal, kompensasi_kerugian_fiskal: r.kompensasi },
      ]),
    );
    const schedule = lossSchedule(byYear, c.year);
    expect(schedule.available).toBeCloseTo(c.available, 6);
    expect(schedule.excess).toBeCloseTo(c.excess, 6);
  });

  it.each(cases.loss_lines)("loss schedule: $name", (c) => {
    const byYear = new Map<number, StatementFigures>(
      Object.entries(c.returns).map(([y, r]) => [
        Number(y),
        { ...deriveStatement({}, "exact"), penghasilan_netto_fiskal: r.fiskal, kompensasi_kerugian_fiskal: r.kompensasi },
      ]),
    );
    const schedule = lossSchedule(byYear, c.year);
    expect(schedule.lines.map(({ tahun, rugi, dipakaiSebelumnya, dipakai, sisa }) => ({ tahun, rugi, dipakai_sebelumnya: dipakaiSebelumnya, dipakai, sisa }))).toEqual(c.lines);
    expect(schedule.missingYears).toEqual(c.missing_years);
  });

  it.each(cases.final_regime)("final regime: $name", (c) => {
    const figures = { ...deriveStatement({}, "exact"), peredaran_usaha: c.peredaran_usaha };
    const check = finalRegimeCheck(c.year, figures, {
      ...DEFAULT_TAX_SETTINGS,
      rezim: c.settings.rezim,
      finalTahunPertama: c.settings.final_tahun_pertama,
      finalBatasTahun: c.settings.final_batas_tahun,
    });
    expect(
      check && { over_turnover: check.overTurnover, past_allowed: check.pastAllowedYears, first_year: check.firstYear, last_allowed_year: check.lastAllowedYear },
    ).toEqual(c.expected ?? undefined);
  });

  it.each(cases.payments)("payments: $name", (c) => {
    const payments = c.payments.map((p) => ({ ...p, tanggal_bayar: null, ntb_ntpn: null }));
    const check =
      c.check === "vat"
        ? vatPaymentCheck(payments, c.period, c.kurang_bayar)
        : c.check === "pph25"
          ? pph25Check(payments, c.year, c.credit)
          : pph29Check(payments, c.year, taxSettlement(deriveStatement(c.laporan_keuangan, "exact")).pph29);
    expect(check).toEqual(c.expected ?? undefined);
  });
});
