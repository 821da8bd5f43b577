// The figures of one monthly VAT return (spt_ppn) that the working papers
// compute with. The SPT Masa PPN checks and the equalisation read a month only
// through here.

import { readAmount } from "@/data/amount";
import { fieldsOf, isRecord } from "@/data/document";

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
  if (!isRecord(document)) return undefined;
  const keuangan = fieldsOf(document.data_keuangan);
  const penyerahan = fieldsOf(keuangan.penyerahan_barang_jasa);
  const terutang = fieldsOf(penyerahan.penyerapan_terutang);
  const masukan = fieldsOf(fieldsOf(keuangan.perolehan_barang_jasa).pajak_masukan_dapat_dikreditkan);
  const kurangLebih = fieldsOf(keuangan.perhitungan_kurang_lebih_bayar);
  return {
    dpp_terutang: readAmount(terutang.dpp),
    ppn_keluaran: readAmount(terutang.ppn),
    penyerahan_tidak_terutang: readAmount(penyerahan.penyerahaan_tidak_terutang),
    ppn_masukan_dikreditkan: readAmount(masukan.ppn),
    ppn_kurang_bayar: readAmount(kurangLebih.ppn_kurang_bayar),
    ppn_lebih_bayar: readAmount(kurangLebih.ppn_lebih_bayar),
    selisih_pembetulan: readAmount(kurangLebih.selisih_pembetulan),
    status_spt: typeof document.status_spt === "string" && document.status_spt !== "" ? document.status_spt : "NORMAL",
  };
}

/** Turnover a month declares: DPP of taxable deliveries plus non-taxable deliveries. */
export function vatTurnover(figures: VatFigures | undefined): number {
  return figures ? figures.dpp_terutang + figures.penyerahan_tidak_terutang : 0;
}
