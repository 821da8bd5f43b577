import { describe, expect, it } from "vitest";
import { PPN_ROWS } from "./ppn-rows";
import { annualTotal, vatCheck } from "./vat-check";

function month(ppn: number, pm: number, kurang: number, lebih: number, extra: { status_spt?: string; selisih?: number } = {}) {
  return {
    masa_pajak: "Maret 2025",
    status_spt: extra.status_spt ?? "NORMAL",
    data_keuangan: {
      penyerahan_barang_jasa: { penyerapan_terutang: { dpp: ppn * 10, ppn } },
      perolehan_barang_jasa: { pajak_masukan_dapat_dikreditkan: { ppn: pm } },
      perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: kurang, ppn_lebih_bayar: lebih, selisih_pembetulan: extra.selisih ?? 0 },
    },
  };
}

describe("VAT check of a month", () => {
  it.each([
    ["an underpayment declared as computed", month(11_000, 4_000, 7_000, 0), 7_000, 0, false],
    ["an overpayment declared as computed", month(4_000, 11_000, 0, 7_000), -7_000, 0, false],
    ["a short-declared underpayment", month(11_000, 4_000, 6_000, 0), 7_000, -1_000, true],
    ["an over-declared underpayment", month(11_000, 4_000, 9_500, 0), 7_000, 2_500, true],
    ["an overpayment typed as an underpayment", month(4_000, 11_000, 7_000, 0), -7_000, 14_000, true],
    ["a rounding difference of one rupiah", month(11_000.4, 4_000, 7_001, 0), 7_000.4, 0.6, false],
  ])("%s", (_name, doc, computed, difference, differs) => {
    const check = vatCheck(doc)!;
    expect(check.computed).toBeCloseTo(computed, 6);
    expect(check.difference).toBeCloseTo(difference, 6);
    expect(check.differs).toBe(differs);
  });

  it("shows the Selisih Pembetulan of a corrected return beside the check, not in it", () => {
    expect(vatCheck(month(11_000, 4_000, 7_000, 0, { status_spt: "PEMBETULAN 1", selisih: 2_000 }))).toMatchObject({
      differs: false,
      selisihPembetulan: 2_000,
    });
    expect(vatCheck(month(11_000, 4_000, 7_000, 0, { selisih: 2_000 }))!.selisihPembetulan).toBeNull();
  });

  it("checks nothing in a month without a document", () => {
    expect(vatCheck(undefined)).toBeUndefined();
  });
});

describe("annual total of a row", () => {
  const dpp = PPN_ROWS.find((r) => r.id.endsWith("penyerapan_terutang.dpp"))!;
  it("adds the months that have a document and skips text and label rows", () => {
    expect(annualTotal([month(1_000, 0, 0, 0), undefined, month(2_500, 0, 0, 0)], dpp)).toBe(35_000);
    expect(annualTotal([month(1_000, 0, 0, 0)], PPN_ROWS[0]!)).toBeNull();
    expect(annualTotal([month(1_000, 0, 0, 0)], PPN_ROWS.find((r) => r.readonly)!)).toBeNull();
  });
});
