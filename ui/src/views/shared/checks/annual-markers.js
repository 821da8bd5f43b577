// The payment checks of an annual return, as markers on its cells: the PPh
// Pasal 25 credit against the twelve instalments recorded, and the PPh Pasal 29
// against its payment.
import { taxSettlement } from "./income-tax";
import { pph25Check, pph29Check } from "./payments";
const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
export const KREDIT_PPH25_ROW = "laporan_keuangan.kredit_pph_25";
export const PPH29_ROW = "hitung.pph29";
export function pph25Text(year, check) {
    return `Kredit PPh Pasal 25 ${rupiah.format(check.due)}; angsuran ${year} tercatat di Pembayaran Pajak: ${rupiah.format(check.paid)}`;
}
export function pph29Text(year, check) {
    return `PPh Pasal 29 ${year} ${rupiah.format(check.due)}; dibayar (Pembayaran Pajak, masa ${year}): ${rupiah.format(check.paid)}`;
}
export function annualPaymentMarker(rowId, year, figures, payments) {
    if (!figures)
        return undefined;
    if (rowId === KREDIT_PPH25_ROW) {
        const check = pph25Check(payments, year, figures.kredit_pph_25);
        return check && { text: pph25Text(year, check), ok: !check.differs };
    }
    if (rowId === PPH29_ROW) {
        const check = pph29Check(payments, year, taxSettlement(figures).pph29);
        return check && { text: pph29Text(year, check), ok: !check.differs };
    }
    return undefined;
}
