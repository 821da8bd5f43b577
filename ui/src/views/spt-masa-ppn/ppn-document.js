// Cell values and the change algorithm of the SPT Masa PPN view. The view
// records figures only: nothing is computed or validated on a change.
import { readAmount } from "@/data/amount";
import { isRecord } from "@/data/document";
import { LEBIH_BAYAR_DIMINTA_ROW, STATUS_ROW_ID } from "./ppn-rows";
import { LEBIH_BAYAR_CHOICES } from "@/data/schemas";
/** A month that has no document yet: every amount 0, owned by the ticker the view was given. */
export function newPpnDocument(periodKey, tickerId) {
    return {
        masa_pajak: periodKey,
        status_spt: "NORMAL",
        identitas_pkp: { ticker: tickerId, klu: "" },
        data_keuangan: {
            penyerahan_barang_jasa: {
                penyerapan_terutang: { dpp: 0, ppn: 0, ppnbm: 0 },
                penyerahaan_tidak_terutang: 0,
                ekspor: { dpp: 0, ppn: 0, ppnbm: 0 },
                dipungut_pemungut: { dpp: 0, ppn: 0, ppnbm: 0 },
                tidak_dipungut: { dpp: 0, ppn: 0, ppnbm: 0 },
            },
            perolehan_barang_jasa: {
                pajak_masukan_dapat_dikreditkan: { dpp: 0, ppn: 0 },
                pajak_masukan_tidak_dikreditkan: { dpp: 0, ppn: 0, ppnbm: 0 },
                pembelian_tidak_terutang: 0,
            },
            perhitungan_kurang_lebih_bayar: {
                ppn_kurang_bayar: 0,
                ppn_lebih_bayar: 0,
                selisih_pembetulan: 0,
                ppn_disetor_dimuka: 0,
                kompensasi_masa_sebelumnya: 0,
                lebih_bayar_diminta: "kompensasi",
            },
        },
    };
}
/** What a cell shows: a number for amount rows, text for the status row, null for group labels. */
export function ppnCellValue(doc, row) {
    if (row.readonly || row.isHeader)
        return null;
    const isText = row.type === "text";
    if (doc === undefined)
        return isText ? "NORMAL" : 0;
    let node = doc;
    for (const part of row.id.split("."))
        node = isRecord(node) ? node[part] : undefined;
    if (isText && row.id === LEBIH_BAYAR_DIMINTA_ROW)
        return node === undefined || node === null || node === "" ? "kompensasi" : String(node);
    if (isText)
        return node === undefined || node === null ? "" : String(node);
    return readAmount(node);
}
/**
 * Applies a committed value to a month: a deep copy of its document (or a new
 * one) with the row's field set. Returns null when the path runs through an
 * object that a stored, unvalidated document lacks.
 */
export function applyPpnChange(stored, periodKey, tickerId, rowId, value) {
    const copy = stored === undefined ? newPpnDocument(periodKey, tickerId) : structuredClone(stored);
    const parts = rowId.split(".");
    const last = parts.pop();
    let parent = copy;
    for (const part of parts)
        parent = isRecord(parent) ? parent[part] : undefined;
    if (!isRecord(parent))
        return null;
    parent[last] = rowId === STATUS_ROW_ID ? String(value) : value;
    return copy;
}
/** The choice typed into "Lebih Bayar Diminta", or null when it is neither of the two. */
export function readLebihBayarChoice(value) {
    const text = String(value).trim().toLowerCase();
    return LEBIH_BAYAR_CHOICES.find((c) => c === text) ?? null;
}
export const CHOICE_ERROR = 'Isi "kompensasi" (dibawa ke masa berikutnya) atau "restitusi" (diminta kembali).';
