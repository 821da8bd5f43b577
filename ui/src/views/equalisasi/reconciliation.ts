// Explaining the difference between the VAT turnover and the annual-return
// turnover of a year with reconciling items.

import type { EqualisasiItem } from "@/data/analysis-schemas";
import { readAmountText } from "@/data/amount";
import { periodKey } from "@/data/periods";
import { annualReturnTurnover, annualVatTurnover, type EqualisasiMaps } from "./equalisasi-formulas";

export const CATEGORIES = [
  { kode: "uang_muka", label: "Uang muka diterima" },
  { kode: "beda_waktu", label: "Beda waktu pengakuan" },
  { kode: "bukan_objek_ppn", label: "Bukan objek PPN / dibebaskan" },
  { kode: "ekspor", label: "Ekspor" },
  { kode: "dpp_nilai_lain", label: "DPP nilai lain (11/12)" },
  { kode: "retur", label: "Retur dan nota kredit" },
  { kode: "selisih_kurs", label: "Selisih kurs" },
  { kode: "lainnya", label: "Lainnya" },
] as const;

export function categoryLabel(kode: string): string {
  return CATEGORIES.find((c) => c.kode === kode)?.label ?? kode;
}

/** An item as held while editing: a removal stays pending until the save, like any other change. */
export type ItemDraft = EqualisasiItem & { dihapus?: true };

export interface YearReconciliation {
  /** V − A: VAT turnover minus annual-return turnover. */
  difference: number;
  /** Sum of the year's items (positive items explain VAT turnover above the annual return). */
  itemsTotal: number;
  /** difference − itemsTotal. */
  unexplained: number;
  /** Whether the year has anything to reconcile (a figure on either side, or an item). */
  hasData: boolean;
  /** The unexplained difference is nil (below half a cent, so float noise does not count). */
  reconciled: boolean;
  /**
   * What the year lacks for a full comparison: "SPT Tahunan belum ada" (VAT returns but no annual
   * return), "n bulan belum diisi" (fewer than twelve monthly returns). Empty when complete or
   * when the year has nothing to reconcile.
   */
  missing: string[];
}

export const NO_ANNUAL_RETURN = "SPT Tahunan belum ada";

/** The months of `year` without a VAT return. */
export function monthsWithoutReturn(ppn: ReadonlyMap<string, unknown>, year: number): number {
  let missing = 0;
  for (let m = 0; m < 12; m++) if (!ppn.has(periodKey(m, year))) missing += 1;
  return missing;
}

export function reconcileYear(year: number, maps: EqualisasiMaps, items: Iterable<ItemDraft>): YearReconciliation {
  const vat = annualVatTurnover(maps.ppn, year);
  const annual = annualReturnTurnover(maps.tahunan, year);
  let itemsTotal = 0;
  let count = 0;
  for (const item of items) {
    if (item.tahun !== year || item.dihapus) continue;
    itemsTotal += item.jumlah;
    count += 1;
  }
  const difference = vat - annual;
  const unexplained = difference - itemsTotal;
  const hasData = vat !== 0 || annual !== 0 || count > 0;
  const monthsMissing = monthsWithoutReturn(maps.ppn, year);
  const missing: string[] = [];
  if (hasData && !maps.tahunan.has(year) && monthsMissing < 12) missing.push(NO_ANNUAL_RETURN);
  if (hasData && monthsMissing > 0) missing.push(`${monthsMissing} bulan belum diisi`);
  return {
    difference,
    itemsTotal,
    unexplained,
    hasData,
    reconciled: Math.abs(unexplained) < 0.005,
    missing,
  };
}

/** "Lengkap", what the year lacks, or "-" for a year with nothing to reconcile. */
export function completenessText(r: YearReconciliation): string {
  if (!r.hasData) return "-";
  return r.missing.length === 0 ? "Lengkap" : r.missing.join("; ");
}

export interface ItemInput {
  kategori: string;
  uraian: string;
  jumlah: string;
  referensi: string;
}

export type ItemErrors = Partial<Record<"kategori" | "jumlah", string>>;

export const AMOUNT_REQUIRED = "Isi jumlah pos, dengan tanda minus bila mengurangi.";
export const AMOUNT_UNREADABLE = "Jumlah tidak terbaca sebagai angka (misalnya -1.500.000 atau 1500000,50).";

/** Reads the amount of an item: required, not 0, read the way the grids read typed amounts. */
export function readItemAmount(text: string): { amount: number } | { error: string } {
  if (text.trim() === "") return { error: AMOUNT_REQUIRED };
  const amount = readAmountText(text);
  if (amount === null) return { error: AMOUNT_UNREADABLE };
  if (amount === 0) return { error: AMOUNT_REQUIRED };
  return { amount };
}

/** A new item from the add form, or the errors to show beside its fields. */
export function newItem(
  input: ItemInput,
  year: number,
  kunci: string,
): { item: EqualisasiItem } | { errors: ItemErrors } {
  const errors: ItemErrors = {};
  if (!CATEGORIES.some((c) => c.kode === input.kategori)) errors.kategori = "Pilih kategori pos.";
  const amount = readItemAmount(input.jumlah);
  if ("error" in amount) errors.jumlah = amount.error;
  if (errors.kategori || "error" in amount) return { errors };
  return {
    item: {
      kunci,
      tahun: year,
      kategori: input.kategori,
      uraian: input.uraian.trim(),
      jumlah: amount.amount,
      referensi: input.referensi.trim(),
    },
  };
}
