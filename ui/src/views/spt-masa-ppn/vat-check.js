// The markers of the SPT Masa PPN grid and the year's totals. The checks
// themselves are pure functions in views/shared/checks (also used by the
// list of findings).
import { overpaymentCarriedOut, overpaymentOffered, vatCheck, vatRateCheck } from "@/views/shared/checks/vat-checks";
import { vatPaymentCheck } from "@/views/shared/checks/payments";
import { ppnCellValue } from "./ppn-document";
import { KOMPENSASI_ROW } from "./ppn-rows";
const KURANG_BAYAR_ROW = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar";
const LEBIH_BAYAR_ROW = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_lebih_bayar";
const PPN_ROW = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn";
/**
 * The "Jumlah" of a row over the given months (absent months count 0); null for rows without a
 * total. The overpayment is what the last month carries out of the year, not a sum (each month
 * passes the earlier overpayment on); the overpayment brought forward has no total for the same reason.
 */
export function annualTotal(months, row) {
    if (row.type !== "number" || row.id === KOMPENSASI_ROW)
        return null;
    if (row.id === LEBIH_BAYAR_ROW)
        return overpaymentCarriedOut(months);
    return months.reduce((sum, doc) => {
        const value = ppnCellValue(doc, row);
        return sum + (typeof value === "number" ? value : 0);
    }, 0);
}
const amount = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
const percent = (r) => `${(r * 100).toFixed(2).replace(".", ",")}%`;
const result = (n) => (n < 0 ? `lebih bayar ${amount.format(-n)}` : `kurang bayar ${amount.format(n)}`);
/** The lines of a month's arithmetic check when it fails; null when it agrees. */
export function vatCheckLines(document) {
    const check = vatCheck(document);
    if (!check || !check.differs)
        return null;
    const f = check.figures;
    const lines = [
        "Menurut hitungan (PPN dipungut sendiri − PPN disetor dimuka − (PM dapat dikreditkan + kompensasi masa sebelumnya)):",
        `${amount.format(f.ppn_dipungut_sendiri)} − ${amount.format(f.ppn_disetor_dimuka)} − (${amount.format(f.ppn_masukan_dikreditkan)} + ${amount.format(f.kompensasi_masa_sebelumnya)}) = ${result(check.computed)}`,
        `Diisi (Kurang Bayar − Lebih Bayar): ${result(check.declared)}`,
        `Selisih: ${amount.format(check.difference)}`,
    ];
    if (check.selisihPembetulan !== null)
        lines.push(`Selisih Pembetulan (tidak diperiksa): ${amount.format(check.selisihPembetulan)}`);
    return lines;
}
/** The marker of one cell of a month, or undefined. */
export function vatCellMarker(rowId, m) {
    if (rowId === KURANG_BAYAR_ROW || rowId === LEBIH_BAYAR_ROW) {
        const check = vatCheck(m.document);
        if (!check)
            return undefined;
        const onRow = check.computed < 0 ? LEBIH_BAYAR_ROW : KURANG_BAYAR_ROW;
        const lines = vatCheckLines(m.document);
        if (lines && rowId === onRow)
            return { text: lines.join("\n") };
        if (rowId === KURANG_BAYAR_ROW) {
            const paid = vatPaymentCheck(m.payments, m.periodKey, check.figures.ppn_kurang_bayar);
            if (paid?.differs) {
                return {
                    text: `Kurang bayar ${amount.format(paid.due)} belum dibayar sejumlah itu: pembayaran PPN masa ${m.periodKey} tercatat ${amount.format(paid.paid)}.`,
                };
            }
        }
        return undefined;
    }
    if (rowId === KOMPENSASI_ROW) {
        const offered = overpaymentOffered(m.previous);
        const typed = vatCheck(m.document)?.figures.kompensasi_masa_sebelumnya ?? 0;
        if (offered === null || Math.abs(offered - typed) <= 1)
            return undefined;
        return {
            text: `Lebih bayar ${m.previousKey} yang dikompensasikan: ${amount.format(offered)}. Diisi: ${amount.format(typed)}.`,
            ok: true,
        };
    }
    if (rowId === PPN_ROW) {
        const rate = vatRateCheck(m.document, m.year, m.monthIndex);
        if (!rate || rate.fits)
            return undefined;
        return {
            text: `Tarif efektif PPN ÷ DPP ${percent(rate.rate)}; tarif yang berlaku: ${rate.inForce.label} (toleransi pembulatan per faktur Rp 1.000 atau 0,05% DPP).`,
        };
    }
    return undefined;
}
