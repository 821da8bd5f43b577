// The figures of one monthly VAT return (spt_ppn) that the working papers
// compute with. The SPT Masa PPN checks and the equalisation read a month only
// through here.

import { readStoredNumber } from "@/views/shared/editing/amount-text";

type Fields = Record<string, unknown>;

function asObject(value: unknown): Fields {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : {};
}

export interface VatFigures {
  /** DPP of taxable deliveries. */
  dpp_terutang: number;
  /** Output VAT on taxable deliveries. */
  ppn_keluaran: number;
  /** Non-taxable deliveries. */
  penyerahan_tidak_terutang: number;
  /** Creditable input VAT. */
  ppn_masukan_dikreditkan: number;
  ppn_kurang_bayar: number;
  ppn_lebih_bayar: number;
  selisih_pembetulan: number;
  status_spt: string;
}

/** A month's figures, or undefined without a document; absent or unreadable amounts read 0. */
export function vatFigures(document: unknown): VatFigures | undefined {
  if (document === null || typeof document !== "object" || Array.isArray(document)) return undefined;
  const doc = document as Fields;
  const keuangan = asObject(doc.data_keuangan);
  const penyerahan = asObject(keuangan.penyerahan_barang_jasa);
  const terutang = asObject(penyerahan.penyerapan_terutang);
  const masukan = asObject(asObject(keuangan.perolehan_barang_jasa).pajak_masukan_dapat_dikreditkan);
  const kurangLebih = asObject(keuangan.perhitungan_kurang_lebih_bayar);
  return {
    dpp_terutang: readStoredNumber(terutang.dpp),
    ppn_keluaran: readStoredNumber(terutang.ppn),
    penyerahan_tidak_terutang: readStoredNumber(penyerahan.penyerahaan_tidak_terutang),
    ppn_masukan_dikreditkan: readStoredNumber(masukan.ppn),
    ppn_kurang_bayar: readStoredNumber(kurangLebih.ppn_kurang_bayar),
    ppn_lebih_bayar: readStoredNumber(kurangLebih.ppn_lebih_bayar),
    selisih_pembetulan: readStoredNumber(kurangLebih.selisih_pembetulan),
    status_spt: typeof doc.status_spt === "string" && doc.status_spt !== "" ? doc.status_spt : "NORMAL",
  };
}

/** Turnover a month declares: DPP of taxable deliveries plus non-taxable deliveries. */
export function vatTurnover(figures: VatFigures | undefined): number {
  return figures ? figures.dpp_terutang + figures.penyerahan_tidak_terutang : 0;
}
