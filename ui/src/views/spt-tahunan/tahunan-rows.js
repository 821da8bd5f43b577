export const COST_DETAILS = [
    ["biaya_gaji", "- Biaya Gaji"],
    ["biaya_transportasi", "- Biaya Transportasi"],
    ["biaya_penyusutan", "- Biaya Penyusutan"],
    ["biaya_sewa", "- Biaya Sewa"],
    ["biaya_bunga", "- Biaya Bunga"],
    ["biaya_jasa", "- Biaya Jasa"],
    ["biaya_piutang_tak_tertagih", "- Piutang Tak Tertagih"],
    ["biaya_royalti", "- Biaya Royalti"],
    ["biaya_pemasaran", "- Biaya Pemasaran"],
    ["biaya_lain", "- Biaya Lainnya"],
];
const LK = "laporan_keuangan";
function header(id, uraian) {
    return { id, uraian, isHeader: true };
}
function amount(field, uraian, flags = {}) {
    return {
        id: `${LK}.${field}`,
        type: "number",
        uraian,
        indent: 1,
        ...(flags.calculated ? { isCalculated: true } : {}),
        ...(flags.inverted ? { invertPolarity: true } : {}),
    };
}
// Cost details always rise unfavourably.
function details(group) {
    return COST_DETAILS.map(([key, uraian]) => ({
        id: `${LK}.${group}.rincian.${key}`,
        uraian,
        type: "number",
        indent: 2,
        invertPolarity: true,
    }));
}
/** Rows computed from the year's tax and credits; never stored (their ids are no document path). */
export const SETTLEMENT_ROWS = {
    pph29: "hitung.pph29",
    pph28a: "hitung.pph28a",
    pph25Berikut: "hitung.pph25Berikut",
};
function settlement(id, uraian) {
    return { id, type: "number", uraian, indent: 1, isCalculated: true };
}
export const TAHUNAN_ROWS = [
    header("header_penghasilan_netto", "I. PENGHASILAN NETTO"),
    amount("peredaran_usaha", "Peredaran Usaha"),
    amount("pembelian", "Pembelian", { inverted: true }),
    amount("biaya_produksi.total", "Biaya Produksi", { calculated: true, inverted: true }),
    ...details("biaya_produksi"),
    amount("persediaan_awal", "Persediaan Awal", { inverted: true }),
    amount("persediaan_akhir", "Persediaan Akhir"),
    amount("harga_pokok_penjualan", "Harga Pokok Penjualan", { calculated: true }),
    amount("laba_bruto", "Laba Bruto", { calculated: true }),
    header("header_biaya_operasional", "II. BIAYA OPERASIONAL"),
    amount("biaya_usaha_lain.total", "Total Biaya Usaha Lain", { calculated: true, inverted: true }),
    ...details("biaya_usaha_lain"),
    amount("laba_netto_usaha", "Laba Netto Usaha", { calculated: true }),
    header("header_luar_usaha", "III. PENGHASILAN/BIAYA LUAR USAHA"),
    amount("penghasilan_dari_luar_usaha", "Penghasilan Luar Usaha"),
    amount("biaya_dari_luar_usaha.total", "Biaya Luar Usaha (Total)"),
    header("header_perhitungan_pph", "IV. PERHITUNGAN PPh"),
    amount("laba_netto_komersial", "Laba Netto Komersial", { calculated: true }),
    amount("penyesuaian_fiskal_positif", "Penyesuaian Fiskal Positif"),
    amount("penyesuaian_fiskal_negatif", "Penyesuaian Fiskal Negatif"),
    amount("penghasilan_netto_fiskal", "Penghasilan Netto Fiskal", { calculated: true }),
    amount("kompensasi_kerugian_fiskal", "Kompensasi Kerugian Fiskal"),
    amount("penghasilan_kena_pajak", "Penghasilan Kena Pajak", { calculated: true }),
    amount("pph_terutang", "PPh Terutang", { inverted: true }),
    amount("kredit_pph_22", "Kredit PPh Pasal 22"),
    amount("kredit_pph_23", "Kredit PPh Pasal 23"),
    amount("kredit_pph_24", "Kredit PPh Pasal 24"),
    amount("kredit_pph_25", "Kredit PPh Pasal 25"),
    settlement(SETTLEMENT_ROWS.pph29, "PPh Pasal 29 (Kurang Bayar)"),
    settlement(SETTLEMENT_ROWS.pph28a, "PPh Pasal 28A (Lebih Bayar)"),
    settlement(SETTLEMENT_ROWS.pph25Berikut, "Angsuran PPh Pasal 25 Tahun Berikut"),
    amount("penghasilan_final", "Penghasilan Final"),
    amount("pph_final", "PPh Final", { inverted: true }),
    amount("pph_final_lainnya", "PPh Final Lainnya (bunga deposito, sewa, dll.)", { inverted: true }),
    amount("laba_netto_setelah_pajak", "Laba Netto Setelah Pajak", { calculated: true }),
];
