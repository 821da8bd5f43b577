// Derived items of the financial statement (laporan_keuangan).

import { readStoredNumber } from "@/views/shared/editing/amount-text";

type Fields = Record<string, unknown>;

/** Rounds to cents, halves upwards; the tiny nudge keeps 0.125-style binary near-halves from falling down. */
export function roundCents(x: number): number {
  return Math.round((x + 2 ** -52) * 100) / 100;
}

function asObject(value: unknown): Fields {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Fields)
    : {};
}

function num(fields: Fields, name: string): number {
  return readStoredNumber(fields[name]);
}

function detailSum(group: unknown): number {
  const rincian = asObject(asObject(group).rincian);
  return Object.values(rincian).reduce<number>((sum, v) => sum + readStoredNumber(v), 0);
}

export interface DerivedItems {
  biaya_produksi: number;
  biaya_usaha_lain: number;
  harga_pokok_penjualan: number;
  laba_bruto: number;
  laba_netto_usaha: number;
  laba_netto_komersial: number;
  penghasilan_netto_fiskal: number;
  penghasilan_kena_pajak: number;
  laba_netto_setelah_pajak: number;
}

/**
 * The derivation chain. With `round` every step is rounded to cents (what is
 * stored); without it the values are exact (what the calculated cells show).
 */
export function deriveItems(laporan: unknown, round: boolean): DerivedItems {
  const lk = asObject(laporan);
  const r = round ? roundCents : (x: number) => x;
  const p = detailSum(lk.biaya_produksi);
  const u = detailSum(lk.biaya_usaha_lain);
  const hpp = r(num(lk, "pembelian") + p + num(lk, "persediaan_awal") - num(lk, "persediaan_akhir"));
  const labaBruto = r(num(lk, "peredaran_usaha") - hpp);
  const labaUsaha = r(labaBruto - u);
  const luar = asObject(lk.biaya_dari_luar_usaha);
  const b = r(readStoredNumber(luar.total) + detailSum(luar));
  const komersial = r(labaUsaha + num(lk, "penghasilan_dari_luar_usaha") - b);
  const fiskal = r(
    komersial + num(lk, "penyesuaian_fiskal_positif") - num(lk, "penyesuaian_fiskal_negatif"),
  );
  const pkp = r(Math.max(0, fiskal - num(lk, "kompensasi_kerugian_fiskal")));
  const setelahPajak = r(fiskal - num(lk, "pph_terutang") - num(lk, "pph_final"));
  return {
    biaya_produksi: r(p),
    biaya_usaha_lain: r(u),
    harga_pokok_penjualan: hpp,
    laba_bruto: labaBruto,
    laba_netto_usaha: labaUsaha,
    laba_netto_komersial: komersial,
    penghasilan_netto_fiskal: fiskal,
    penghasilan_kena_pajak: pkp,
    laba_netto_setelah_pajak: setelahPajak,
  };
}

/** Returns the statement with its derived items recomputed and rounded; inputs are kept as entered. */
export function recalculate(laporan: unknown): Fields {
  const lk = asObject(laporan);
  const d = deriveItems(lk, true);
  const group = (name: string, total: number) => ({
    ...asObject(lk[name]),
    rincian: asObject(asObject(lk[name]).rincian),
    total,
  });
  return {
    ...lk,
    biaya_produksi: group("biaya_produksi", d.biaya_produksi),
    biaya_usaha_lain: group("biaya_usaha_lain", d.biaya_usaha_lain),
    harga_pokok_penjualan: d.harga_pokok_penjualan,
    laba_bruto: d.laba_bruto,
    laba_netto_usaha: d.laba_netto_usaha,
    laba_netto_komersial: d.laba_netto_komersial,
    penghasilan_netto_fiskal: d.penghasilan_netto_fiskal,
    penghasilan_kena_pajak: d.penghasilan_kena_pajak,
    laba_netto_setelah_pajak: d.laba_netto_setelah_pajak,
  };
}
