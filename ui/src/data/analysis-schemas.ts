// Documents of the analysis entities, each a child of the ticker: reconciling
// items of the equalisation, ratio benchmarks and notes, and the income-tax
// settings of the SPT Tahunan check.
import * as z from "zod/mini";
import { numberFromText } from "./schemas";

export const EQUALISASI_ITEM_TYPE = "equalisasi_item";
export const BENCHMARK_RASIO_TYPE = "benchmark_rasio";
export const CATATAN_RASIO_TYPE = "catatan_rasio";
export const PENGATURAN_PPH_TYPE = "pengaturan_pph";

/** One reconciling item: `jumlah` > 0 explains VAT turnover above the annual-return turnover. */
export const EqualisasiItemSchema = z.object({
  /** The item's own key, written when it is created; a save finds the stored entity by it. */
  kunci: z.string(),
  tahun: numberFromText,
  kategori: z.string(),
  uraian: z._default(z.string(), ""),
  jumlah: numberFromText,
  referensi: z._default(z.string(), ""),
});
export type EqualisasiItem = z.output<typeof EqualisasiItemSchema>;

/** The benchmark of one ratio (by the ratio's row id); `toleransi` in the ratio's own unit. */
export const BenchmarkRasioSchema = z.object({
  rasio: z.string(),
  nilai: numberFromText,
  toleransi: z._default(z.nullable(numberFromText), null),
});
export type BenchmarkRasio = z.output<typeof BenchmarkRasioSchema>;

export const CatatanRasioSchema = z.object({
  rasio: z.string(),
  tahun: numberFromText,
  catatan: z.string(),
});
export type CatatanRasio = z.output<typeof CatatanRasioSchema>;

export const TaxRegimeSchema = z.enum(["umum", "tbk", "final"]);

export const PengaturanPphSchema = z.object({
  fasilitas_31e: z._default(z.boolean(), true),
  rezim: z._default(z.record(z.string(), TaxRegimeSchema), () => ({})),
});
export type PengaturanPph = z.output<typeof PengaturanPphSchema>;
