const PENYERAHAN = "data_keuangan.penyerahan_barang_jasa";
const PEROLEHAN = "data_keuangan.perolehan_barang_jasa";
const KURANG_LEBIH = "data_keuangan.perhitungan_kurang_lebih_bayar";
function header(id, uraian) {
    return { id, uraian, isHeader: true };
}
function group(id, uraian) {
    return { id, uraian, indent: 1, readonly: true };
}
function amount(id, uraian, indent) {
    return { id, uraian, indent, type: "number" };
}
export const STATUS_ROW_ID = "status_spt";
export const LEBIH_BAYAR_DIMINTA_ROW = `${KURANG_LEBIH}.lebih_bayar_diminta`;
export const KOMPENSASI_ROW = `${KURANG_LEBIH}.kompensasi_masa_sebelumnya`;
export const PPN_ROWS = [
    { id: STATUS_ROW_ID, uraian: "Status SPT", type: "text", category: true },
    header("header_penyerahan", "I. Penyerahan Barang dan Jasa"),
    group("group_penyerahan_terutang", "Total Penyerahan Terutang"),
    amount(`${PENYERAHAN}.penyerapan_terutang.dpp`, "- DPP", 2),
    amount(`${PENYERAHAN}.penyerapan_terutang.ppn`, "- PPN", 2),
    amount(`${PENYERAHAN}.penyerapan_terutang.ppnbm`, "- PPnBM", 2),
    group("group_ekspor", "dari jumlah itu: Ekspor"),
    amount(`${PENYERAHAN}.ekspor.dpp`, "- DPP", 2),
    group("group_dipungut_pemungut", "dari jumlah itu: PPN Dipungut oleh Pemungut"),
    amount(`${PENYERAHAN}.dipungut_pemungut.dpp`, "- DPP", 2),
    amount(`${PENYERAHAN}.dipungut_pemungut.ppn`, "- PPN", 2),
    group("group_tidak_dipungut", "dari jumlah itu: PPN Tidak Dipungut / Dibebaskan"),
    amount(`${PENYERAHAN}.tidak_dipungut.dpp`, "- DPP", 2),
    amount(`${PENYERAHAN}.tidak_dipungut.ppn`, "- PPN", 2),
    amount(`${PENYERAHAN}.penyerahaan_tidak_terutang`, "Penyerahan Tidak Terutang", 1),
    header("header_perolehan", "II. Perolehan Barang dan Jasa"),
    group("group_pm_dapat_dikreditkan", "PM Dapat Dikreditkan"),
    amount(`${PEROLEHAN}.pajak_masukan_dapat_dikreditkan.dpp`, "- DPP", 2),
    amount(`${PEROLEHAN}.pajak_masukan_dapat_dikreditkan.ppn`, "- PPN", 2),
    group("group_pm_tidak_dikreditkan", "PM Tidak Dikreditkan"),
    amount(`${PEROLEHAN}.pajak_masukan_tidak_dikreditkan.dpp`, "- DPP", 2),
    amount(`${PEROLEHAN}.pajak_masukan_tidak_dikreditkan.ppn`, "- PPN", 2),
    amount(`${PEROLEHAN}.pajak_masukan_tidak_dikreditkan.ppnbm`, "- PPnBM", 2),
    amount(`${PEROLEHAN}.pembelian_tidak_terutang`, "Pembelian Tidak Terutang", 1),
    header("header_kurang_lebih_bayar", "III. Perhitungan Kurang/Lebih Bayar"),
    amount(`${KURANG_LEBIH}.ppn_disetor_dimuka`, "PPN Disetor Dimuka", 1),
    amount(KOMPENSASI_ROW, "Kompensasi Lebih Bayar Masa Sebelumnya", 1),
    amount(`${KURANG_LEBIH}.ppn_kurang_bayar`, "PPN Kurang Bayar", 1),
    amount(`${KURANG_LEBIH}.ppn_lebih_bayar`, "PPN Lebih Bayar", 1),
    { id: LEBIH_BAYAR_DIMINTA_ROW, uraian: "Lebih Bayar Diminta (kompensasi/restitusi)", indent: 1, type: "text" },
    amount(`${KURANG_LEBIH}.selisih_pembetulan`, "Selisih Pembetulan", 1),
];
