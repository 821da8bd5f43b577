// Tax payments (`pembayaran_pajak`) and the checks that use them: a VAT kurang
// bayar paid for its period, PPh Pasal 25 credits that match the twelve
// instalments, and a PPh Pasal 29 that was paid.

import { readAmountText } from "@/data/amount";
import { MONTH_NAMES, periodKey } from "@/data/periods";
import type { PembayaranPajak } from "@/data/schemas";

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
] as const;

const NTPN = /^[A-Za-z0-9]{16}$/;
const PERIOD = new RegExp(`^(?:(${MONTH_NAMES.join("|")}) )?(\\d{4})$`, "i");
const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The one kind of tax paid for a whole year; every other kind is paid per month. */
export const ANNUAL_JENIS = "PPh 29";

export const NTPN_ERROR = "NTPN harus 16 karakter, hanya huruf dan angka.";
export const AMOUNT_ERROR = "Isi jumlah pembayaran (lebih dari 0).";
export const PERIOD_ERROR = 'Isi masa pajak seperti "Maret 2024", atau tahun pajak ("2024") untuk PPh 29.';
export const TYPE_ERROR = `Jenis pajak: ${JENIS_PAJAK.join(", ")}.`;
export const DATE_ERROR = "Tanggal bayar ditulis TTTT-BB-HH, misalnya 2024-04-15.";
export const ANNUAL_PERIOD_ERROR = 'PPh 29 dibayar untuk tahun pajak: isi tahunnya saja, misalnya "2024".';
export const MONTHLY_PERIOD_ERROR = 'Pajak ini dibayar per masa: isi bulan dan tahun, misalnya "Maret 2024".';

export interface PaymentInput {
  jenis_pajak: string;
  masa_pajak: string;
  tanggal_bayar: string;
  jumlah_bayar: string;
  ntb_ntpn: string;
}

export type PaymentErrors = Partial<Record<keyof PaymentInput, string>>;

function validDate(text: string): boolean {
  const m = DATE.exec(text);
  if (!m) return false;
  const date = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return date.getUTCFullYear() === Number(m[1]) && date.getUTCMonth() === Number(m[2]) - 1 && date.getUTCDate() === Number(m[3]);
}

export function readJenis(text: string): string | undefined {
  return JENIS_PAJAK.find((j) => j.toLowerCase() === text.trim().toLowerCase());
}

/** The period key the checks match on ("Maret 2024", or "2024" for a year), from any spacing or case. */
export function readMasa(text: string): string | undefined {
  const m = PERIOD.exec(text.trim().replace(/\s+/g, " "));
  if (!m) return undefined;
  const month = m[1] && MONTH_NAMES.find((name) => name.toLowerCase() === m[1]!.toLowerCase());
  return month ? `${month} ${m[2]}` : m[2];
}

/** Why a period does not suit the kind of tax (a year for PPh 29, a month for the others), if it does not. */
export function periodMismatch(jenis: string, masa: string): string | undefined {
  const annual = /^\d{4}$/.test(masa);
  if (jenis === ANNUAL_JENIS && !annual) return ANNUAL_PERIOD_ERROR;
  if (jenis !== ANNUAL_JENIS && annual) return MONTHLY_PERIOD_ERROR;
  return undefined;
}

export function readNtpn(text: string): string | undefined {
  const ntpn = text.trim();
  return NTPN.test(ntpn) ? ntpn.toUpperCase() : undefined;
}

/** A payment date as stored: null for a blank, undefined for a text that is no date. */
export function readTanggal(text: string): string | null | undefined {
  const tanggal = text.trim();
  if (tanggal === "") return null;
  return validDate(tanggal) ? tanggal : undefined;
}

/** A payment from typed fields, or the errors to show beside them; nothing is stored while any is refused. */
export function readPayment(input: PaymentInput): { payment: PembayaranPajak } | { errors: PaymentErrors } {
  const errors: PaymentErrors = {};
  const jenis = readJenis(input.jenis_pajak);
  if (!jenis) errors.jenis_pajak = TYPE_ERROR;
  const masa = readMasa(input.masa_pajak);
  if (masa === undefined) errors.masa_pajak = PERIOD_ERROR;
  else if (jenis) {
    const mismatch = periodMismatch(jenis, masa);
    if (mismatch) errors.masa_pajak = mismatch;
  }
  const amount = input.jumlah_bayar.trim() === "" ? null : readAmountText(input.jumlah_bayar);
  if (amount === null || amount <= 0) errors.jumlah_bayar = AMOUNT_ERROR;
  const ntpn = readNtpn(input.ntb_ntpn);
  if (ntpn === undefined) errors.ntb_ntpn = NTPN_ERROR;
  const tanggal = readTanggal(input.tanggal_bayar);
  if (tanggal === undefined) errors.tanggal_bayar = DATE_ERROR;
  if (Object.keys(errors).length > 0 || !jenis || masa === undefined || amount === null || ntpn === undefined || tanggal === undefined) {
    return { errors };
  }
  return { payment: { jenis_pajak: jenis, masa_pajak: masa, tanggal_bayar: tanggal, jumlah_bayar: amount, ntb_ntpn: ntpn } };
}

/** What is wrong with a payment as it is held (a stored one included), field by field. */
export function paymentErrors(doc: PembayaranPajak): PaymentErrors {
  const errors: PaymentErrors = {};
  const jenis = readJenis(doc.jenis_pajak);
  if (jenis !== doc.jenis_pajak) errors.jenis_pajak = TYPE_ERROR;
  const masa = readMasa(doc.masa_pajak);
  if (masa !== doc.masa_pajak) errors.masa_pajak = PERIOD_ERROR;
  else if (jenis) {
    const mismatch = periodMismatch(jenis, masa);
    if (mismatch) errors.masa_pajak = mismatch;
  }
  if (doc.tanggal_bayar !== null && readTanggal(doc.tanggal_bayar) !== doc.tanggal_bayar) errors.tanggal_bayar = DATE_ERROR;
  if (!(doc.jumlah_bayar > 0)) errors.jumlah_bayar = AMOUNT_ERROR;
  if (doc.ntb_ntpn === null || readNtpn(doc.ntb_ntpn) !== doc.ntb_ntpn) errors.ntb_ntpn = NTPN_ERROR;
  return errors;
}

/** The sum paid of a kind of tax for a period key or year text. */
export function paidFor(payments: readonly PembayaranPajak[], jenis: string, masa: string): number {
  return payments.filter((p) => p.jenis_pajak === jenis && p.masa_pajak === masa).reduce((s, p) => s + p.jumlah_bayar, 0);
}

export interface PaymentCheck {
  due: number;
  paid: number;
  /** The payment does not match the amount due (one rupiah of slack). */
  differs: boolean;
}

/** A month's VAT kurang bayar against the PPN payments of its period; undefined when nothing is due. */
export function vatPaymentCheck(payments: readonly PembayaranPajak[], masaPajak: string, kurangBayar: number): PaymentCheck | undefined {
  if (kurangBayar <= 0) return undefined;
  const paid = paidFor(payments, "PPN", masaPajak);
  return { due: kurangBayar, paid, differs: Math.abs(paid - kurangBayar) > 1 };
}

/** The year's PPh Pasal 25 credit against the twelve instalments paid for its months. */
export function pph25Check(payments: readonly PembayaranPajak[], year: number, credit: number): PaymentCheck | undefined {
  let paid = 0;
  for (let m = 0; m < 12; m++) paid += paidFor(payments, "PPh 25", periodKey(m, year));
  if (paid === 0 && credit === 0) return undefined;
  return { due: credit, paid, differs: Math.abs(paid - credit) > 1 };
}

/** A year's PPh Pasal 29 against the PPh 29 payments for the year (masa pajak = the year). */
export function pph29Check(payments: readonly PembayaranPajak[], year: number, pph29: number): PaymentCheck | undefined {
  if (pph29 <= 0) return undefined;
  const paid = paidFor(payments, "PPh 29", String(year));
  return { due: pph29, paid, differs: Math.abs(paid - pph29) > 1 };
}
