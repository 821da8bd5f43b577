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

const BenchmarkValueSchema = z.object({
  nilai: numberFromText,
  toleransi: z._default(z.nullable(numberFromText), null),
});

/**
 * The benchmark of one ratio (by the ratio's row id); `toleransi` in the ratio's own unit.
 * `per_tahun` holds the years with a value of their own (published benchmarks change by year);
 * every other year takes `nilai` and `toleransi`.
 */
export const BenchmarkRasioSchema = z.object({
  rasio: z.string(),
  nilai: numberFromText,
  toleransi: z._default(z.nullable(numberFromText), null),
  per_tahun: z._default(z.record(z.string(), BenchmarkValueSchema), () => ({})),
});
export type BenchmarkRasio = z.output<typeof BenchmarkRasioSchema>;

export const CatatanRasioSchema = z.object({
  rasio: z.string(),
  tahun: numberFromText,
  catatan: z.string(),
});
export type CatatanRasio = z.output<typeof CatatanRasioSchema>;

export const TaxRegimeSchema = z.enum(["umum", "tbk", "final"]);

/**
 * How the income tax of each year is checked. `fasilitas_31e` is the value for a year that
 * `fasilitas_31e_tahun` does not list (older documents hold only it); the final regime's first
 * year (null: the earliest year set to "final") and its allowed number of years.
 */
export const PengaturanPphSchema = z.object({
  fasilitas_31e: z._default(z.boolean(), true),
  fasilitas_31e_tahun: z._default(z.record(z.string(), z.boolean()), () => ({})),
  rezim: z._default(z.record(z.string(), TaxRegimeSchema), () => ({})),
  final_tahun_pertama: z._default(z.nullable(z.number()), null),
  final_batas_tahun: z._default(z.number(), 3),
});
export type PengaturanPph = z.output<typeof PengaturanPphSchema>;

export const PEMETAAN_NERACA_SALDO_TYPE = "pemetaan_neraca_saldo";

/**
 * How a client's trial balance maps to the SPT Tahunan: by the row id (the statement's document
 * path), the accounts and account ranges written as the user typed them ("4000-4999, 7100"), and
 * the last year it was applied to, so the next year starts from it.
 */
export const PemetaanNeracaSaldoSchema = z.object({
  baris: z._default(z.record(z.string(), z.string()), () => ({})),
  tahun_terakhir: z._default(z.nullable(z.number()), null),
});
export type PemetaanNeracaSaldo = z.output<typeof PemetaanNeracaSaldoSchema>;
