// The financial statement (laporan_keuangan) of an annual return: its inputs
// and the items derived from them. The SPT Tahunan, ratio and equalisation
// views read a year's statement only through this module, so that a figure
// reads the same wherever it is shown; docs/working-papers.md writes the same
// chain out for the workbook export.
import { readAmount } from "@/data/amount";
import { fieldsOf } from "@/data/document";
/** Rounds to cents, halves upwards; the tiny nudge keeps 0.125-style binary near-halves from falling down. */
export function roundCents(x) {
    return Math.round((x + 2 ** -52) * 100) / 100;
}
function detailSum(group) {
    const rincian = fieldsOf(fieldsOf(group).rincian);
    return Object.values(rincian).reduce((sum, v) => sum + readAmount(v), 0);
}
/** The derivation chain of a statement. */
export function deriveStatement(laporan, rounding) {
    const lk = fieldsOf(laporan);
    const r = rounding === "cents" ? roundCents : (x) => x;
    const input = (name) => readAmount(lk[name]);
    const inputs = {
        peredaran_usaha: input("peredaran_usaha"),
        pembelian: input("pembelian"),
        persediaan_awal: input("persediaan_awal"),
        persediaan_akhir: input("persediaan_akhir"),
        penghasilan_dari_luar_usaha: input("penghasilan_dari_luar_usaha"),
        penyesuaian_fiskal_positif: input("penyesuaian_fiskal_positif"),
        penyesuaian_fiskal_negatif: input("penyesuaian_fiskal_negatif"),
        kompensasi_kerugian_fiskal: input("kompensasi_kerugian_fiskal"),
        pph_terutang: input("pph_terutang"),
        penghasilan_final: input("penghasilan_final"),
        pph_final: input("pph_final"),
        pph_final_lainnya: input("pph_final_lainnya"),
        kredit_pph_22: input("kredit_pph_22"),
        kredit_pph_23: input("kredit_pph_23"),
        kredit_pph_24: input("kredit_pph_24"),
        kredit_pph_25: input("kredit_pph_25"),
    };
    const p = detailSum(lk.biaya_produksi);
    const u = detailSum(lk.biaya_usaha_lain);
    const hpp = r(inputs.pembelian + p + inputs.persediaan_awal - inputs.persediaan_akhir);
    const labaBruto = r(inputs.peredaran_usaha - hpp);
    const labaUsaha = r(labaBruto - u);
    const b = r(readAmount(fieldsOf(lk.biaya_dari_luar_usaha).total) + detailSum(lk.biaya_dari_luar_usaha));
    const komersial = r(labaUsaha + inputs.penghasilan_dari_luar_usaha - b);
    const fiskal = r(komersial + inputs.penyesuaian_fiskal_positif - inputs.penyesuaian_fiskal_negatif);
    const pkp = r(Math.max(0, fiskal - inputs.kompensasi_kerugian_fiskal));
    // The accounts' profit after the year's income tax (and the final regime's tax); fiscal corrections do not change it.
    const setelahPajak = r(komersial - inputs.pph_terutang - inputs.pph_final);
    return {
        ...inputs,
        biaya_produksi: r(p),
        biaya_usaha_lain: r(u),
        biaya_dari_luar_usaha: b,
        harga_pokok_penjualan: hpp,
        laba_bruto: labaBruto,
        laba_netto_usaha: labaUsaha,
        laba_netto_komersial: komersial,
        penghasilan_netto_fiskal: fiskal,
        penghasilan_kena_pajak: pkp,
        laba_netto_setelah_pajak: setelahPajak,
    };
}
/** Returns the statement with its derived items recomputed and rounded; inputs are kept as entered. */
export function recalculate(laporan) {
    const lk = fieldsOf(laporan);
    const d = deriveStatement(lk, "cents");
    const group = (name, total) => ({
        ...fieldsOf(lk[name]),
        rincian: fieldsOf(fieldsOf(lk[name]).rincian),
        total,
    });
    return {
        ...lk,
        biaya_produksi: group("biaya_produksi", d.biaya_produksi),
        biaya_usaha_lain: group("biaya_usaha_lain", d.biaya_usaha_lain),
        harga_pokok_penjualan: d.harga_pokok_penjualan,
        laba_bruto: d.laba_bruto,
        laba_netto_usaha: d.laba_netto_usaha,
        laba_netto_komersial: d.laba_netto_komersial,
        penghasilan_netto_fiskal: d.penghasilan_netto_fiskal,
        penghasilan_kena_pajak: d.penghasilan_kena_pajak,
        laba_netto_setelah_pajak: d.laba_netto_setelah_pajak,
    };
}
// Documents are never changed in place (a change makes a new one), so the
// figures of each can be kept for the tables' many reads.
const shownCache = new WeakMap();
/**
 * The figures the views show for a year's document, or undefined when there
 * is no document (the year has no return). Derived items are exact and come
 * from the inputs, whatever derived values the document stores. A document
 * without a statement reads as all 0.
 */
export function shownStatement(document) {
    if (document === null || typeof document !== "object" || Array.isArray(document))
        return undefined;
    let figures = shownCache.get(document);
    if (!figures) {
        figures = deriveStatement(document.laporan_keuangan, "exact");
        shownCache.set(document, figures);
    }
    return figures;
}
