// The figures of one monthly VAT return (spt_ppn) that the working papers
// compute with. The SPT Masa PPN checks and the equalisation read a month only
// through here.
import { readAmount } from "@/data/amount";
import { fieldsOf, isRecord } from "@/data/document";
/** A month's figures, or undefined without a document; absent or unreadable amounts read 0. */
export function vatFigures(document) {
    if (!isRecord(document))
        return undefined;
    const keuangan = fieldsOf(document.data_keuangan);
    const penyerahan = fieldsOf(keuangan.penyerahan_barang_jasa);
    const part = (name) => fieldsOf(penyerahan[name]);
    const terutang = part("penyerapan_terutang");
    const masukan = fieldsOf(fieldsOf(keuangan.perolehan_barang_jasa).pajak_masukan_dapat_dikreditkan);
    const kurangLebih = fieldsOf(keuangan.perhitungan_kurang_lebih_bayar);
    const ppnKeluaran = readAmount(terutang.ppn);
    const ppnEkspor = readAmount(part("ekspor").ppn);
    const ppnPemungut = readAmount(part("dipungut_pemungut").ppn);
    const ppnTidakDipungut = readAmount(part("tidak_dipungut").ppn);
    const choice = kurangLebih.lebih_bayar_diminta;
    return {
        dpp_terutang: readAmount(terutang.dpp),
        ppn_keluaran: ppnKeluaran,
        dpp_ekspor: readAmount(part("ekspor").dpp),
        ppn_ekspor: ppnEkspor,
        dpp_dipungut_pemungut: readAmount(part("dipungut_pemungut").dpp),
        ppn_dipungut_pemungut: ppnPemungut,
        dpp_tidak_dipungut: readAmount(part("tidak_dipungut").dpp),
        ppn_tidak_dipungut: ppnTidakDipungut,
        ppn_dipungut_sendiri: ppnKeluaran - ppnEkspor - ppnPemungut - ppnTidakDipungut,
        penyerahan_tidak_terutang: readAmount(penyerahan.penyerahaan_tidak_terutang),
        ppn_masukan_dikreditkan: readAmount(masukan.ppn),
        ppn_disetor_dimuka: readAmount(kurangLebih.ppn_disetor_dimuka),
        kompensasi_masa_sebelumnya: readAmount(kurangLebih.kompensasi_masa_sebelumnya),
        ppn_kurang_bayar: readAmount(kurangLebih.ppn_kurang_bayar),
        ppn_lebih_bayar: readAmount(kurangLebih.ppn_lebih_bayar),
        selisih_pembetulan: readAmount(kurangLebih.selisih_pembetulan),
        lebih_bayar_diminta: typeof choice === "string" && choice.trim().toLowerCase() === "restitusi" ? "restitusi" : "kompensasi",
        status_spt: typeof document.status_spt === "string" && document.status_spt !== "" ? document.status_spt : "NORMAL",
    };
}
/** Turnover a month declares: DPP of taxable deliveries plus non-taxable deliveries. */
export function vatTurnover(figures) {
    return figures ? figures.dpp_terutang + figures.penyerahan_tidak_terutang : 0;
}
