// Explaining the difference between the VAT turnover and the annual-return
// turnover of a year with reconciling items.
import { readAmountText } from "@/data/amount";
import { annualReturnTurnover, annualVatTurnover } from "./equalisasi-formulas";
export const CATEGORIES = [
    { kode: "uang_muka", label: "Uang muka diterima" },
    { kode: "beda_waktu", label: "Beda waktu pengakuan" },
    { kode: "bukan_objek_ppn", label: "Bukan objek PPN / dibebaskan" },
    { kode: "ekspor", label: "Ekspor" },
    { kode: "dpp_nilai_lain", label: "DPP nilai lain (11/12)" },
    { kode: "retur", label: "Retur dan nota kredit" },
    { kode: "selisih_kurs", label: "Selisih kurs" },
    { kode: "lainnya", label: "Lainnya" },
];
export function categoryLabel(kode) {
    return CATEGORIES.find((c) => c.kode === kode)?.label ?? kode;
}
export function reconcileYear(year, maps, items) {
    const vat = annualVatTurnover(maps.ppn, year);
    const annual = annualReturnTurnover(maps.tahunan, year);
    let itemsTotal = 0;
    let count = 0;
    for (const item of items) {
        if (item.tahun !== year || item.dihapus)
            continue;
        itemsTotal += item.jumlah;
        count += 1;
    }
    const difference = vat - annual;
    const unexplained = difference - itemsTotal;
    return {
        difference,
        itemsTotal,
        unexplained,
        hasData: vat !== 0 || annual !== 0 || count > 0,
        reconciled: Math.abs(unexplained) < 0.005,
    };
}
export const AMOUNT_REQUIRED = "Isi jumlah pos, dengan tanda minus bila mengurangi.";
export const AMOUNT_UNREADABLE = "Jumlah tidak terbaca sebagai angka (misalnya -1.500.000 atau 1500000,50).";
/** Reads the amount of an item: required, not 0, read the way the grids read typed amounts. */
export function readItemAmount(text) {
    if (text.trim() === "")
        return { error: AMOUNT_REQUIRED };
    const amount = readAmountText(text);
    if (amount === null)
        return { error: AMOUNT_UNREADABLE };
    if (amount === 0)
        return { error: AMOUNT_REQUIRED };
    return { amount };
}
/** A new item from the add form, or the errors to show beside its fields. */
export function newItem(input, year, kunci) {
    const errors = {};
    if (!CATEGORIES.some((c) => c.kode === input.kategori))
        errors.kategori = "Pilih kategori pos.";
    const amount = readItemAmount(input.jumlah);
    if ("error" in amount)
        errors.jumlah = amount.error;
    if (errors.kategori || "error" in amount)
        return { errors };
    return {
        item: {
            kunci,
            tahun: year,
            kategori: input.kategori,
            uraian: input.uraian.trim(),
            jumlah: amount.amount,
            referensi: input.referensi.trim(),
        },
    };
}
