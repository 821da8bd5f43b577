// Checks on the monthly VAT returns: the year's total of a row, and whether a
// month's typed underpayment/overpayment agrees with its own VAT figures.

import type { CellCheck } from "@/views/shared/check-marker";
import type { RowDefinition } from "@/views/shared/row-definition";
import { vatFigures } from "@/views/shared/vat-return";
import { ppnCellValue, type PpnDocument } from "./ppn-document";

/** The sum of an amount row over the given months (absent months count 0); null for rows without amounts. */
export function annualTotal(months: ReadonlyArray<PpnDocument | undefined>, row: RowDefinition): number | null {
  if (row.type !== "number") return null;
  return months.reduce<number>((sum, doc) => {
    const value = ppnCellValue(doc, row);
    return sum + (typeof value === "number" ? value : 0);
  }, 0);
}

export interface VatCheck {
  /** Output VAT minus creditable input VAT: positive is an underpayment, negative an overpayment. */
  computed: number;
  /** The typed "PPN Kurang Bayar" minus "PPN Lebih Bayar". */
  declared: number;
  /** declared − computed. */
  difference: number;
  differs: boolean;
  /** "Selisih Pembetulan" of a corrected return, shown beside the check (it is not part of it). */
  selisihPembetulan: number | null;
}

/**
 * The check of one month, or undefined without a document. The typed figures
 * agree when "PPN Kurang Bayar" − "PPN Lebih Bayar" equals output VAT minus
 * creditable input VAT, within one rupiah. In a corrected return the same line
 * states the month's whole result, so the rule is the same; its "Selisih
 * Pembetulan" compares with the earlier return, which is not stored, so it is
 * shown but not checked.
 */
export function vatCheck(document: unknown): VatCheck | undefined {
  const f = vatFigures(document);
  if (!f) return undefined;
  const computed = f.ppn_keluaran - f.ppn_masukan_dikreditkan;
  const declared = f.ppn_kurang_bayar - f.ppn_lebih_bayar;
  const difference = declared - computed;
  const corrected = f.status_spt.trim().toUpperCase() !== "NORMAL";
  return {
    computed,
    declared,
    difference,
    differs: Math.abs(difference) > 1,
    selisihPembetulan: corrected ? f.selisih_pembetulan : null,
  };
}

const KURANG_BAYAR_ROW = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar";
const LEBIH_BAYAR_ROW = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_lebih_bayar";

const amount = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });

/**
 * The warning for a cell of a month whose check fails, or undefined. It
 * sits on "PPN Kurang Bayar" when the month's own figures give an
 * underpayment (or nothing), on "PPN Lebih Bayar" when they give an overpayment.
 */
export function vatCheckMarker(rowId: string, document: unknown): CellCheck | undefined {
  if (rowId !== KURANG_BAYAR_ROW && rowId !== LEBIH_BAYAR_ROW) return undefined;
  const check = vatCheck(document);
  if (!check || !check.differs) return undefined;
  const onRow = check.computed < 0 ? LEBIH_BAYAR_ROW : KURANG_BAYAR_ROW;
  if (rowId !== onRow) return undefined;
  const result = (n: number) => (n < 0 ? `lebih bayar ${amount.format(-n)}` : `kurang bayar ${amount.format(n)}`);
  const lines = [
    `Menurut hitungan (PPN Keluaran − PM Dapat Dikreditkan): ${result(check.computed)}`,
    `Diisi (Kurang Bayar − Lebih Bayar): ${result(check.declared)}`,
    `Selisih: ${amount.format(check.difference)}`,
  ];
  if (check.selisihPembetulan !== null) lines.push(`Selisih Pembetulan (tidak diperiksa): ${amount.format(check.selisihPembetulan)}`);
  return { text: lines.join("\n") };
}
