// Tax payments (`pembayaran_pajak`) and the checks that use them: a VAT kurang
// bayar paid for its period, PPh Pasal 25 credits that match the twelve
// instalments, and a PPh Pasal 29 that was paid.
import { readAmountText } from "@/data/amount";
import { MONTH_NAMES, periodKey } from "@/data/periods";
export const JENIS_PAJAK = [
    "PPN",
    "PPh 21",
    "PPh 22",
    "PPh 23",
    "PPh 25",
    "PPh 26",
    "PPh 29",
    "PPh 4(2)",
    "PPh Final 0,5%",
];
const NTPN = /^[A-Za-z0-9]{16}$/;
const PERIOD = new RegExp(`^(?:(${MONTH_NAMES.join("|")}) )?(\\d{4})$`);
const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
export const NTPN_ERROR = "NTPN harus 16 karakter, hanya huruf dan angka.";
export const AMOUNT_ERROR = "Isi jumlah pembayaran (lebih dari 0).";
export const PERIOD_ERROR = 'Isi masa pajak seperti "Maret 2024", atau tahun pajak ("2024") untuk PPh 29.';
export const TYPE_ERROR = `Jenis pajak: ${JENIS_PAJAK.join(", ")}.`;
export const DATE_ERROR = "Tanggal bayar ditulis TTTT-BB-HH, misalnya 2024-04-15.";
function validDate(text) {
    const m = DATE.exec(text);
    if (!m)
        return false;
    const date = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
    return date.getUTCFullYear() === Number(m[1]) && date.getUTCMonth() === Number(m[2]) - 1 && date.getUTCDate() === Number(m[3]);
}
/** A payment from typed fields, or the errors to show beside them; nothing is stored while any is refused. */
export function readPayment(input) {
    const errors = {};
    const jenis = JENIS_PAJAK.find((j) => j.toLowerCase() === input.jenis_pajak.trim().toLowerCase());
    if (!jenis)
        errors.jenis_pajak = TYPE_ERROR;
    const masa = input.masa_pajak.trim().replace(/\s+/g, " ");
    if (!PERIOD.test(masa))
        errors.masa_pajak = PERIOD_ERROR;
    const amount = input.jumlah_bayar.trim() === "" ? null : readAmountText(input.jumlah_bayar);
    if (amount === null || amount <= 0)
        errors.jumlah_bayar = AMOUNT_ERROR;
    const ntpn = input.ntb_ntpn.trim();
    if (!NTPN.test(ntpn))
        errors.ntb_ntpn = NTPN_ERROR;
    const tanggal = input.tanggal_bayar.trim();
    if (tanggal !== "" && !validDate(tanggal))
        errors.tanggal_bayar = DATE_ERROR;
    if (Object.keys(errors).length > 0 || !jenis || amount === null)
        return { errors };
    return {
        payment: {
            jenis_pajak: jenis,
            masa_pajak: masa,
            tanggal_bayar: tanggal === "" ? null : tanggal,
            jumlah_bayar: amount,
            ntb_ntpn: ntpn.toUpperCase(),
        },
    };
}
/** The sum paid of a kind of tax for a period key or year text. */
export function paidFor(payments, jenis, masa) {
    return payments.filter((p) => p.jenis_pajak === jenis && p.masa_pajak === masa).reduce((s, p) => s + p.jumlah_bayar, 0);
}
/** A month's VAT kurang bayar against the PPN payments of its period; undefined when nothing is due. */
export function vatPaymentCheck(payments, masaPajak, kurangBayar) {
    if (kurangBayar <= 0)
        return undefined;
    const paid = paidFor(payments, "PPN", masaPajak);
    return { due: kurangBayar, paid, differs: Math.abs(paid - kurangBayar) > 1 };
}
/** The year's PPh Pasal 25 credit against the twelve instalments paid for its months. */
export function pph25Check(payments, year, credit) {
    let paid = 0;
    for (let m = 0; m < 12; m++)
        paid += paidFor(payments, "PPh 25", periodKey(m, year));
    if (paid === 0 && credit === 0)
        return undefined;
    return { due: credit, paid, differs: Math.abs(paid - credit) > 1 };
}
/** A year's PPh Pasal 29 against the PPh 29 payments for the year (masa pajak = the year). */
export function pph29Check(payments, year, pph29) {
    if (pph29 <= 0)
        return undefined;
    const paid = paidFor(payments, "PPh 29", String(year));
    return { due: pph29, paid, differs: Math.abs(paid - pph29) > 1 };
}
