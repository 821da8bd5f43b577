// The mini build of zod keeps the page small; its schemas work with the same parse functions.
import * as z from "zod/mini";
import { storedAmount } from "./amount";
import { isRecord } from "./document";

/** The fixed id of the page's one local user. */
export const LOCAL_USER_ID = "local-user";

/** A JSON number, or a value that converts to a finite one ("" and null → 0, true → 1, " 150 " → 150). */
export const numberFromText = z.pipe(
  z.transform((v: unknown) => storedAmount(v) ?? Number.NaN),
  z.number(),
);

const amount = () => z._default(numberFromText, 0);

// ---------------------------------------------------------------- entity

export const EntitySchema = z.object({
  id: z.string(),
  entity_type: z.string(),
  entity_status: z._default(z.string(), "active"),
  parent_id: z.nullable(z.string()),
  data_json: z.string(),
  metadata_json: z.nullable(z.string()),
  created_at: z.string(),
  updated_at: z.string(),
});
export type Entity = z.output<typeof EntitySchema>;

// ---------------------------------------------------------------- ticker

const UserTickerRecordSchema = z.object({
  id: z.string(),
  user_id: z.string(),
  nama_perusahaan: z.string(),
  ticker: z.string(),
  klu: z.nullish(z.string()),
  npwp: z.nullish(z.string()),
  alamat: z.nullish(z.string()),
  telepon: z.nullish(z.string()),
  status_pkp: z._default(z.string(), "non_pkp"),
  created_at: z.string(),
  /** The entity's `updated_at` as read: the base that an update of the client sends. */
  updated_at: z.optional(z.string()),
});
export type UserTicker = z.output<typeof UserTickerRecordSchema>;

const nonEmptyText = (v: unknown): v is string => typeof v === "string" && v !== "";

/** Turns a ticker entity into the shape of a `UserTicker`; anything else passes unchanged. */
export function userTickerFromEntity(v: unknown): unknown {
  if (!isRecord(v) || !("data_json" in v)) return v;
  let doc: unknown;
  try {
    doc = typeof v.data_json === "string" ? JSON.parse(v.data_json) : v.data_json;
  } catch (e) {
    console.error("Failed to parse data_json for UserTickerSchema", e);
    return v;
  }
  const d = isRecord(doc) ? doc : {};
  const owner = [d.user_id, v.parent_id].find(nonEmptyText) ?? LOCAL_USER_ID;
  return {
    id: v.id,
    user_id: owner,
    nama_perusahaan: d.nama_perusahaan,
    ticker: d.ticker,
    klu: d.klu,
    npwp: d.npwp,
    alamat: d.alamat,
    telepon: d.telepon,
    status_pkp: nonEmptyText(d.status_pkp) ? d.status_pkp : "non_pkp",
    created_at: v.created_at,
    updated_at: v.updated_at,
  };
}

export const UserTickerSchema = z.pipe(z.transform(userTickerFromEntity), UserTickerRecordSchema);

/**
 * A ticker out of a reply that failed its check, made as `UserTickerSchema` makes it but keeping a
 * field only where it holds text (a missing name reads ""). Null when the value has no id.
 */
export function readUncheckedTicker(value: unknown): UserTicker | null {
  const r = userTickerFromEntity(value);
  if (!isRecord(r) || !nonEmptyText(r.id)) return null;
  const text = (v: unknown) => (typeof v === "string" ? v : "");
  const optionalText = (v: unknown) => (typeof v === "string" ? v : null);
  return {
    id: r.id,
    user_id: nonEmptyText(r.user_id) ? r.user_id : LOCAL_USER_ID,
    nama_perusahaan: text(r.nama_perusahaan),
    ticker: text(r.ticker),
    klu: optionalText(r.klu),
    npwp: optionalText(r.npwp),
    alamat: optionalText(r.alamat),
    telepon: optionalText(r.telepon),
    status_pkp: nonEmptyText(r.status_pkp) ? r.status_pkp : "non_pkp",
    created_at: text(r.created_at),
  };
}

// ---------------------------------------------------------------- spt_tahunan

export const CostGroupSchema = z.object({
  total: amount(),
  rincian: z._default(z.record(z.string(), numberFromText), () => ({})),
});

const costGroup = () => z.prefault(CostGroupSchema, {});

export const LaporanKeuanganSchema = z.object({
  peredaran_usaha: amount(),
  pembelian: amount(),
  persediaan_awal: amount(),
  persediaan_akhir: amount(),
  harga_pokok_penjualan: amount(),
  biaya_produksi: costGroup(),
  biaya_usaha_lain: costGroup(),
  biaya_dari_luar_usaha: costGroup(),
  laba_bruto: amount(),
  laba_netto_usaha: amount(),
  laba_netto_komersial: amount(),
  penghasilan_dari_luar_usaha: amount(),
  penghasilan_netto_fiskal: amount(),
  penghasilan_kena_pajak: amount(),
  pph_terutang: amount(),
  penyesuaian_fiskal_positif: amount(),
  penyesuaian_fiskal_negatif: amount(),
  kompensasi_kerugian_fiskal: amount(),
  penghasilan_final: amount(),
  pph_final: amount(),
  laba_netto_setelah_pajak: amount(),
  // Tax credits of the year (paid or withheld); other final taxes (deposit interest, rent) beside
  // the final regime's own tax in `pph_final`. Absent in older documents: 0.
  kredit_pph_22: amount(),
  kredit_pph_23: amount(),
  kredit_pph_24: amount(),
  kredit_pph_25: amount(),
  pph_final_lainnya: amount(),
});

export const SptTahunanSchema = z.object({
  tahun: numberFromText,
  laporan_keuangan: z.prefault(LaporanKeuanganSchema, {}),
});
export type SptTahunan = z.output<typeof SptTahunanSchema>;

// ---------------------------------------------------------------- spt_ppn

// Object defaults are parsed from {} so that every amount inside reads 0.
const DppPpnSchema = z.object({ dpp: amount(), ppn: amount() });
const DppPpnPpnbmSchema = z.object({ dpp: amount(), ppn: amount(), ppnbm: amount() });
/** What a month asks for its overpayment: carried to the next period, or refunded. */
export const LEBIH_BAYAR_CHOICES = ["kompensasi", "restitusi"] as const;

const KurangLebihBayarSchema = z.object({
  ppn_kurang_bayar: amount(),
  ppn_lebih_bayar: amount(),
  selisih_pembetulan: amount(),
  // The return's own arithmetic (docs/vat-return-fields.md); absent in older documents: 0 and "kompensasi".
  ppn_disetor_dimuka: amount(),
  kompensasi_masa_sebelumnya: amount(),
  lebih_bayar_diminta: z._default(z.string(), "kompensasi"),
});

const PenyerahanSchema = z.object({
  // All taxable deliveries, whoever collects the VAT; the three parts below are "of which".
  penyerapan_terutang: z.prefault(DppPpnPpnbmSchema, {}),
  penyerahaan_tidak_terutang: amount(),
  ekspor: z.prefault(DppPpnPpnbmSchema, {}),
  dipungut_pemungut: z.prefault(DppPpnPpnbmSchema, {}),
  tidak_dipungut: z.prefault(DppPpnPpnbmSchema, {}),
});
const PerolehanSchema = z.object({
  pajak_masukan_dapat_dikreditkan: z.prefault(DppPpnSchema, {}),
  pajak_masukan_tidak_dikreditkan: z.prefault(DppPpnPpnbmSchema, {}),
  pembelian_tidak_terutang: amount(),
});
export const DataKeuanganSchema = z.object({
  penyerahan_barang_jasa: z.prefault(PenyerahanSchema, {}),
  perolehan_barang_jasa: z.prefault(PerolehanSchema, {}),
  perhitungan_kurang_lebih_bayar: z.prefault(KurangLebihBayarSchema, {}),
});

const IdentitasPkpSchema = z.object({
  ticker: z._default(z.string(), ""),
  klu: z._default(z.string(), ""),
});

export const SptPpnSchema = z.object({
  masa_pajak: z.string(),
  status_spt: z._default(z.string(), "NORMAL"),
  identitas_pkp: z.prefault(IdentitasPkpSchema, {}),
  data_keuangan: z.prefault(DataKeuanganSchema, {}),
});
export type SptPpn = z.output<typeof SptPpnSchema>;

// ---------------------------------------------------------------- pembayaran_pajak

export const PembayaranPajakSchema = z.object({
  jenis_pajak: z.string(),
  masa_pajak: z.string(),
  tanggal_bayar: z.nullable(z.string()),
  jumlah_bayar: z._default(z.number(), 0),
  ntb_ntpn: z.nullable(z.string()),
});
export type PembayaranPajak = z.output<typeof PembayaranPajakSchema>;

/** The document schema of an entity type, for the three document types that have one. */
export function schemaForEntityType(type: string): z.ZodMiniType | undefined {
  switch (type) {
    case "spt_tahunan":
      return SptTahunanSchema;
    case "spt_ppn":
      return SptPpnSchema;
    case "pembayaran_pajak":
      return PembayaranPajakSchema;
    default:
      return undefined;
  }
}
