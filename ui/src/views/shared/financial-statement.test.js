import { describe, expect, it } from "vitest";
import { deriveStatement, recalculate, roundCents, shownStatement } from "./financial-statement";
// The worked example of an ordinary year.
const EXAMPLE = {
    peredaran_usaha: 1_000_000,
    pembelian: 400_000,
    biaya_produksi: { total: 0, rincian: { biaya_gaji: 100_000 } },
    persediaan_awal: 50_000,
    persediaan_akhir: 30_000,
    biaya_usaha_lain: { total: 0, rincian: { biaya_sewa: 80_000 } },
    penghasilan_dari_luar_usaha: 20_000,
    biaya_dari_luar_usaha: { total: 10_000, rincian: {} },
    penyesuaian_fiskal_positif: 5_000,
    penyesuaian_fiskal_negatif: 15_000,
    kompensasi_kerugian_fiskal: 50_000,
    pph_terutang: 77_000,
    pph_final: 0,
};
describe("roundCents", () => {
    it.each([
        [1.005, 1.01], // 1.005 is stored as 1.00499999…: the nudge lifts it
        [0.125, 0.13],
        [2.675, 2.68],
        [-0.125, -0.12], // halves go towards positive infinity
        [-1.005, -1],
        [123.454, 123.45],
        [0, 0],
        [1e12 + 0.5, 1e12 + 0.5],
    ])("R(%s) = %s", (x, expected) => {
        expect(roundCents(x)).toBe(expected);
    });
});
describe("recalculate", () => {
    it("derives the worked example", () => {
        const lk = recalculate(EXAMPLE);
        expect(lk).toMatchObject({
            biaya_produksi: { total: 100_000, rincian: { biaya_gaji: 100_000 } },
            harga_pokok_penjualan: 520_000,
            laba_bruto: 480_000,
            biaya_usaha_lain: { total: 80_000 },
            laba_netto_usaha: 400_000,
            laba_netto_komersial: 410_000,
            penghasilan_netto_fiskal: 400_000,
            penghasilan_kena_pajak: 350_000,
            laba_netto_setelah_pajak: 333_000,
        });
        // Inputs stay as entered; the non-operating total stays an input.
        expect(lk.biaya_dari_luar_usaha).toEqual({ total: 10_000, rincian: {} });
        expect(lk.pph_terutang).toBe(77_000);
    });
    it("replaces stale cost totals by the sums of their details", () => {
        const lk = recalculate({
            biaya_produksi: { total: 999, rincian: { biaya_gaji: 10, biaya_sewa: 5 } },
            biaya_usaha_lain: { total: 999, rincian: {} },
        });
        expect(lk.biaya_produksi).toEqual({ total: 15, rincian: { biaya_gaji: 10, biaya_sewa: 5 } });
        expect(lk.biaya_usaha_lain).toEqual({ total: 0, rincian: {} });
    });
    it("adds the non-operating details to its entered total", () => {
        const lk = recalculate({
            peredaran_usaha: 100,
            biaya_dari_luar_usaha: { total: 10, rincian: { denda: 5, lain: "2.5" } },
        });
        expect(lk.laba_netto_komersial).toBe(82.5);
        expect(lk.biaya_dari_luar_usaha).toEqual({ total: 10, rincian: { denda: 5, lain: "2.5" } });
    });
    it("rounds derived amounts to cents but keeps fractional inputs", () => {
        const lk = recalculate({
            peredaran_usaha: 1000.125,
            biaya_produksi: { rincian: { biaya_gaji: 0.125, biaya_jasa: 0.0049 } },
            biaya_usaha_lain: { rincian: { biaya_bunga: 0.335 } },
        });
        expect(lk.peredaran_usaha).toBe(1000.125);
        expect(lk.biaya_produksi).toEqual({ total: 0.13, rincian: { biaya_gaji: 0.125, biaya_jasa: 0.0049 } });
        // HPP from the exact sum 0.1299 → 0.13, then each step rounds from rounded predecessors.
        expect(lk.harga_pokok_penjualan).toBe(0.13);
        expect(lk.laba_bruto).toBe(1000); // R(1000.125 − 0.13) = R(999.995) = 1000
        expect(lk.biaya_usaha_lain).toMatchObject({ total: 0.34 });
        expect(lk.laba_netto_usaha).toBe(999.67); // R(1000 − 0.335), with the exact U
    });
    it("keeps taxable income at 0 while the profit after tax goes negative", () => {
        const lk = recalculate({
            peredaran_usaha: 100_000,
            pembelian: 150_000,
            penyesuaian_fiskal_positif: 10_000,
            kompensasi_kerugian_fiskal: 5_000,
            pph_terutang: 1_000,
            pph_final: 500,
        });
        expect(lk.penghasilan_netto_fiskal).toBe(-40_000);
        expect(lk.penghasilan_kena_pajak).toBe(0);
        expect(lk.laba_netto_setelah_pajak).toBe(-51_500);
    });
    it("counts absent and unreadable inputs as 0", () => {
        const lk = recalculate({ peredaran_usaha: "abc", pembelian: null, biaya_produksi: { rincian: { x: {} } } });
        expect(lk.laba_bruto).toBe(0);
        expect(lk.biaya_produksi).toEqual({ total: 0, rincian: { x: {} } });
    });
});
describe("exact derivation", () => {
    it("gives the exact values the calculated cells show", () => {
        const d = deriveStatement({ peredaran_usaha: 10.001, biaya_produksi: { rincian: { a: 0.0025 } } }, "exact");
        expect(d.biaya_produksi).toBe(0.0025);
        expect(d.harga_pokok_penjualan).toBe(0.0025);
        expect(d.laba_bruto).toBeCloseTo(9.9985, 12);
        expect(deriveStatement({ biaya_produksi: { rincian: { a: 0.0025 } } }, "cents").biaya_produksi).toBe(0);
    });
});
describe("the figures the views show", () => {
    it("derives from the inputs, ignoring stale stored derived items, the profit after tax included", () => {
        const f = shownStatement({
            tahun: 2024,
            laporan_keuangan: {
                ...EXAMPLE,
                biaya_produksi: { total: 999, rincian: { biaya_gaji: 100_000 } },
                harga_pokok_penjualan: 1,
                laba_bruto: 2,
                penghasilan_kena_pajak: 3,
                laba_netto_setelah_pajak: 300_000,
            },
        });
        expect(f).toMatchObject({
            peredaran_usaha: 1_000_000,
            biaya_produksi: 100_000,
            biaya_usaha_lain: 80_000,
            biaya_dari_luar_usaha: 10_000,
            harga_pokok_penjualan: 520_000,
            laba_bruto: 480_000,
            laba_netto_usaha: 400_000,
            laba_netto_komersial: 410_000,
            penghasilan_netto_fiskal: 400_000,
            penghasilan_kena_pajak: 350_000,
            laba_netto_setelah_pajak: 333_000,
        });
    });
    it.each([
        ["no document", undefined, undefined],
        ["a value that is no document", "2024", undefined],
        ["a document without a statement", { tahun: 2024 }, 0],
        ["a statement that is no object", { tahun: 2024, laporan_keuangan: "x" }, 0],
    ])("%s", (_name, document, turnover) => {
        expect(shownStatement(document)?.peredaran_usaha).toBe(turnover);
    });
});
