// Cell values and the change algorithm of the SPT Tahunan view.
import { SptTahunanSchema } from "@/data/schemas";
import { readAmount } from "@/data/amount";
import { isRecord } from "@/data/document";
import { recalculate, shownStatement } from "@/views/shared/financial-statement";
import { taxSettlement } from "@/views/shared/checks/income-tax";
// Calculated rows show exact values computed at display time, whatever the document stores.
const DISPLAY_DERIVED = {
    "laporan_keuangan.biaya_produksi.total": "biaya_produksi",
    "laporan_keuangan.harga_pokok_penjualan": "harga_pokok_penjualan",
    "laporan_keuangan.laba_bruto": "laba_bruto",
    "laporan_keuangan.biaya_usaha_lain.total": "biaya_usaha_lain",
    "laporan_keuangan.laba_netto_usaha": "laba_netto_usaha",
    "laporan_keuangan.laba_netto_komersial": "laba_netto_komersial",
    "laporan_keuangan.penghasilan_netto_fiskal": "penghasilan_netto_fiskal",
    "laporan_keuangan.penghasilan_kena_pajak": "penghasilan_kena_pajak",
    "laporan_keuangan.laba_netto_setelah_pajak": "laba_netto_setelah_pajak",
};
const SETTLEMENT_PREFIX = "hitung.";
function valueAtPath(doc, path) {
    let node = doc;
    for (const part of path.split(".")) {
        if (!isRecord(node))
            return undefined;
        node = node[part];
    }
    return node;
}
/** The number a cell of `row` shows for a year's document (0 without one). */
export function tahunanCellValue(doc, row) {
    if (doc === undefined)
        return 0;
    if (row.id.startsWith(SETTLEMENT_PREFIX)) {
        const figures = shownStatement(doc);
        return figures ? taxSettlement(figures)[row.id.slice(SETTLEMENT_PREFIX.length)] : 0;
    }
    const derived = DISPLAY_DERIVED[row.id];
    if (derived)
        return shownStatement(doc)?.[derived] ?? 0;
    return readAmount(valueAtPath(doc, row.id));
}
/** A year with nothing stored, as a first change would make it before setting its figure. */
export function blankTahunanDocument(year) {
    return SptTahunanSchema.parse({ tahun: year, laporan_keuangan: recalculate({}) });
}
/** Sets one input of the statement on a copy, creating the objects on its path as needed. */
function setInput(lk, rowId, value) {
    const parts = rowId.split(".");
    if (parts[0] !== "laporan_keuangan" || parts.length < 2 || parts.length > 4) {
        throw new Error(`not an input row: ${rowId}`);
    }
    const field = parts[1];
    if (parts.length === 2) {
        lk[field] = value;
        return;
    }
    if (parts.length === 3) {
        if (!isRecord(lk[field]))
            lk[field] = {};
        lk[field][parts[2]] = value;
        return;
    }
    if (parts[2] !== "rincian")
        throw new Error(`not an input row: ${rowId}`);
    if (!isRecord(lk[field]))
        lk[field] = { total: 0, rincian: {} };
    const group = lk[field];
    if (!isRecord(group.rincian))
        group.rincian = {};
    group.rincian[parts[3]] = value;
}
/**
 * Applies a committed amount to a year: copy (or a new document), set the
 * input, recompute the derived items, validate. A stored document that failed
 * its check is converted on the way: it takes the year it is shown under as
 * `tahun` and a statement object if it had none, and the schema fills the
 * rest, so the edit is kept. When the copy still does not pass (an unreadable
 * stored amount elsewhere), the change is refused with the reason.
 */
export function applyTahunanChange(stored, year, rowId, value) {
    const copy = stored === undefined ? { tahun: year, laporan_keuangan: {} } : structuredClone(stored);
    copy.tahun = year;
    const lk = isRecord(copy.laporan_keuangan) ? copy.laporan_keuangan : {};
    setInput(lk, rowId, value);
    copy.laporan_keuangan = recalculate(lk);
    const checked = SptTahunanSchema.safeParse(copy);
    if (checked.success)
        return { ok: true, doc: checked.data };
    const fields = checked.error.issues.map((issue) => issue.path.join(".")).join(", ");
    return { ok: false, reason: fields };
}
