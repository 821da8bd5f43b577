import { describe, expect, it } from "vitest";
import { SptTahunanSchema } from "@/data/schemas";
import { applyTahunanChange, blankTahunanDocument, tahunanCellValue } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";

const row = (id: string) => {
  const found = TAHUNAN_ROWS.find((r) => r.id === `laporan_keuangan.${id}`);
  if (!found) throw new Error(id);
  return found;
};

function mustApply(...args: Parameters<typeof applyTahunanChange>) {
  const result = applyTahunanChange(...args);
  if (!result.ok) throw new Error(result.reason);
  return result.doc;
}

describe("row table", () => {
  it("has the 53 rows with their flags", () => {
    expect(TAHUNAN_ROWS).toHaveLength(53);
    const calculated = TAHUNAN_ROWS.flatMap((r, i) => (r.isCalculated ? [i + 1] : []));
    expect(calculated).toEqual([4, 17, 18, 20, 31, 36, 39, 41, 47, 48, 49, 53]);
    const inverted = TAHUNAN_ROWS.flatMap((r, i) => (r.invertPolarity ? [i + 1] : []));
    const details = (from: number) => Array.from({ length: 10 }, (_, k) => from + k);
    expect(inverted).toEqual([3, 4, ...details(5), 15, 20, ...details(21), 42, 51, 52]);
    expect(TAHUNAN_ROWS.filter((r) => r.isHeader).map((r) => r.uraian)).toEqual([
      "I. PENGHASILAN NETTO",
      "II. BIAYA OPERASIONAL",
      "III. PENGHASILAN/BIAYA LUAR USAHA",
      "IV. PERHITUNGAN PPh",
    ]);
    expect(TAHUNAN_ROWS[13]).toMatchObject({
      id: "laporan_keuangan.biaya_produksi.rincian.biaya_lain",
      uraian: "- Biaya Lainnya",
      indent: 2,
    });
  });
});

describe("tahunanCellValue", () => {
  const doc = SptTahunanSchema.parse({
    tahun: 2024,
    laporan_keuangan: {
      peredaran_usaha: 10,
      biaya_produksi: { total: 0, rincian: { biaya_gaji: 0.004 } },
      laba_netto_setelah_pajak: 42, // stored, possibly stale
    },
  });

  it.each([
    ["peredaran_usaha", 10],
    ["biaya_produksi.total", 0.004], // exact at display time, although R would give 0
    ["harga_pokok_penjualan", 0.004],
    ["laba_bruto", 9.996],
    ["penghasilan_kena_pajak", 9.996],
    ["laba_netto_setelah_pajak", 9.996], // derived like the others, whatever is stored
    ["biaya_produksi.rincian.biaya_sewa", 0],
  ])("%s shows %s", (id, expected) => {
    expect(tahunanCellValue(doc, row(id))).toBeCloseTo(expected, 12);
  });

  it("shows 0 everywhere for a year without a document", () => {
    expect(TAHUNAN_ROWS.filter((r) => !r.isHeader).map((r) => tahunanCellValue(undefined, r))).toEqual(
      Array(49).fill(0),
    );
  });

  it("reads a stored document that failed its check from its raw fields", () => {
    const raw = { tahun_pajak: 2023, laporan_keuangan: { peredaran_usaha: "250", pembelian: "1.500.000" } };
    expect(tahunanCellValue(raw, row("peredaran_usaha"))).toBe(250);
    expect(tahunanCellValue(raw, row("pembelian"))).toBe(0);
    expect(tahunanCellValue({ tahun_pajak: 2023 }, row("laba_bruto"))).toBe(0);
  });
});

describe("applyTahunanChange", () => {
  it("builds a full, recomputed document for a year without one", () => {
    const doc = mustApply(undefined, 2025, "laporan_keuangan.peredaran_usaha", 1000);
    expect(doc).toEqual(
      SptTahunanSchema.parse({
        tahun: 2025,
        laporan_keuangan: {
          peredaran_usaha: 1000,
          laba_bruto: 1000,
          laba_netto_usaha: 1000,
          laba_netto_komersial: 1000,
          penghasilan_netto_fiskal: 1000,
          penghasilan_kena_pajak: 1000,
          laba_netto_setelah_pajak: 1000,
        },
      }),
    );
  });

  it.each([
    ["two parts", "laporan_keuangan.pph_final", { pph_final: 7 }],
    ["field and subfield", "laporan_keuangan.biaya_dari_luar_usaha.total", { biaya_dari_luar_usaha: { total: 7, rincian: {} } }],
    ["a detail", "laporan_keuangan.biaya_usaha_lain.rincian.biaya_jasa", { biaya_usaha_lain: { total: 7, rincian: { biaya_jasa: 7 } } }],
  ])("sets %s", (_, rowId, expected) => {
    const doc = mustApply(undefined, 2024, rowId, 7);
    expect(doc.laporan_keuangan).toMatchObject(expected);
  });

  it("creates a missing object on the path of a stored document", () => {
    // Raw documents: one whose statement lacks the cost group, one with a number where the group goes.
    const lacking = { tahun: 2024, laporan_keuangan: { peredaran_usaha: 100 } };
    const a = mustApply(lacking, 2024, "laporan_keuangan.biaya_produksi.rincian.biaya_gaji", 30);
    expect(a.laporan_keuangan.biaya_produksi).toEqual({ total: 30, rincian: { biaya_gaji: 30 } });
    const broken = { tahun: 2024, laporan_keuangan: { biaya_dari_luar_usaha: 5 } };
    const b = mustApply(broken, 2024, "laporan_keuangan.biaya_dari_luar_usaha.total", 3);
    expect(b.laporan_keuangan.biaya_dari_luar_usaha).toEqual({ total: 3, rincian: {} });
    expect(broken.laporan_keuangan).toEqual({ biaya_dari_luar_usaha: 5 });
  });

  it("a year's blank document is one shared, frozen document that a change copies and leaves as it was", () => {
    const blank = blankTahunanDocument(2023);
    expect(blankTahunanDocument(2023)).toBe(blank);
    expect(blankTahunanDocument(2022)).not.toBe(blank);
    expect(blank).toEqual(SptTahunanSchema.parse({ tahun: 2023, laporan_keuangan: {} }));
    expect(Object.isFrozen(blank.laporan_keuangan)).toBe(true);
    const doc = mustApply(blank, 2023, "laporan_keuangan.biaya_produksi.rincian.biaya_gaji", 7);
    expect(doc.laporan_keuangan.biaya_produksi.total).toBe(7);
    expect(tahunanCellValue(blankTahunanDocument(2023), TAHUNAN_ROWS.find((r) => r.id === "laporan_keuangan.biaya_produksi.total")!)).toBe(0);
  });

  it("never touches the document it copies", () => {
    const stored = SptTahunanSchema.parse({ tahun: 2022, laporan_keuangan: { biaya_produksi: { rincian: { biaya_gaji: 1 } } } });
    const before = structuredClone(stored);
    const doc = mustApply(stored, 2022, "laporan_keuangan.biaya_produksi.rincian.biaya_gaji", 2);
    expect(stored).toEqual(before);
    expect(doc.laporan_keuangan.biaya_produksi.total).toBe(2);
  });

  it("keeps an unchanged value as a change (a cell opened and left)", () => {
    const stored = mustApply(undefined, 2024, "laporan_keuangan.pembelian", 5);
    const again = mustApply(stored, 2024, "laporan_keuangan.pembelian", 5);
    expect(again).toEqual(stored);
    expect(again).not.toBe(stored);
  });

  it("stores fractions unrounded and rounds only what it derives", () => {
    const doc = mustApply(undefined, 2024, "laporan_keuangan.biaya_produksi.rincian.biaya_gaji", 0.125);
    expect(doc.laporan_keuangan.biaya_produksi).toEqual({ total: 0.13, rincian: { biaya_gaji: 0.125 } });
    expect(doc.laporan_keuangan.harga_pokok_penjualan).toBe(0.13);
    expect(doc.laporan_keuangan.laba_bruto).toBe(-0.13);
  });

  describe("a stored document that failed its check", () => {
    it.each([
      ["tahun_pajak instead of tahun", { tahun_pajak: 2024, laporan_keuangan: { peredaran_usaha: 500 }, catatan: "x" }],
      ["no statement", { tahun: 2024 }],
      ["a statement that is not an object", { tahun: "2024", laporan_keuangan: "rusak" }],
    ])("is converted on its first change (%s)", (_, stored) => {
      const doc = mustApply(stored, 2024, "laporan_keuangan.pembelian", 100);
      expect(doc.tahun).toBe(2024);
      expect(doc.laporan_keuangan.pembelian).toBe(100);
      expect(doc.laporan_keuangan.harga_pokok_penjualan).toBe(100);
      expect(Object.keys(doc)).toEqual(["tahun", "laporan_keuangan"]);
      expect(SptTahunanSchema.safeParse(doc).success).toBe(true);
    });

    it("keeps its readable figures through the conversion", () => {
      const doc = mustApply({ tahun_pajak: 2024, laporan_keuangan: { peredaran_usaha: "500" } }, 2024, "laporan_keuangan.pembelian", 100);
      expect(doc.laporan_keuangan).toMatchObject({ peredaran_usaha: 500, laba_bruto: 400 });
    });

    it("refuses a change while another stored amount cannot be read, naming it", () => {
      const stored = { tahun: 2024, laporan_keuangan: { peredaran_usaha: "1.500.000" } };
      expect(applyTahunanChange(stored, 2024, "laporan_keuangan.pembelian", 1)).toEqual({
        ok: false,
        reason: "laporan_keuangan.peredaran_usaha",
      });
      // Changing the unreadable cell itself repairs the year.
      expect(mustApply(stored, 2024, "laporan_keuangan.peredaran_usaha", 1_500_000).laporan_keuangan.laba_bruto).toBe(
        1_500_000,
      );
    });
  });
});
