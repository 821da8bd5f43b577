// A client's tax payments as rows of the editing grid: what each cell shows,
// how a typed value changes a payment (or why it is refused), and the save of
// the pending payments in one batch.

import { PembayaranPajakSchema, type PembayaranPajak } from "@/data/schemas";
import { MONTH_NAMES } from "@/data/periods";
import {
  AMOUNT_ERROR,
  DATE_ERROR,
  NTPN_ERROR,
  PERIOD_ERROR,
  TYPE_ERROR,
  paymentErrors,
  readJenis,
  readMasa,
  readNtpn,
  readTanggal,
  type PaymentErrors,
} from "@/views/shared/checks/payments";
import { PEMBAYARAN_TYPE } from "@/views/shared/payments";
import type { StoredDocument } from "@/views/shared/analysis-documents";
import type { BatchSavePlan } from "@/views/shared/editing/save-batch";

/** A payment as the view holds it; a removed one stays pending until the save deletes it. */
export type PaymentDraft = PembayaranPajak & { dihapus?: boolean };

export const COLUMNS = ["Jenis Pajak", "Masa Pajak", "Tanggal Bayar", "Jumlah", "NTPN"] as const;
/** The document field of each grid column. */
export const COLUMN_FIELDS = ["jenis_pajak", "masa_pajak", "tanggal_bayar", "jumlah_bayar", "ntb_ntpn"] as const satisfies ReadonlyArray<
  keyof PaymentErrors
>;
export const AMOUNT_COL = 3;

/** Stored payments by entity id (the key of a stored row is its entity id). */
export function paymentsById(documents: ReadonlyArray<StoredDocument<PembayaranPajak>>) {
  const stored = new Map<string, PaymentDraft>();
  const ids = new Map<string, string>();
  const bases = new Map<string, string>();
  for (const { id, doc, updatedAt } of documents) {
    stored.set(id, doc);
    ids.set(id, id);
    bases.set(id, updatedAt);
  }
  return { stored, ids, bases };
}

/** Sort position of a period: newest year first, within it the months from the latest, a year's PPh 29 after its December. */
function periodRank(masa: string): number {
  const m = /^(?:(\S+) )?(\d{4})$/.exec(masa);
  if (!m) return -1;
  const month = m[1] === undefined ? 12 : MONTH_NAMES.indexOf(m[1] as (typeof MONTH_NAMES)[number]);
  return Number(m[2]) * 13 + month;
}

/**
 * The order of the rows: stored payments by their stored period (newest first, then by date),
 * then the payments added in this session in the order they were added. An edit never moves a row.
 */
export function rowOrder(stored: ReadonlyMap<string, PaymentDraft>, working: ReadonlyMap<string, PaymentDraft>): string[] {
  const kept = [...stored.entries()]
    .sort(([, a], [, b]) => periodRank(b.masa_pajak) - periodRank(a.masa_pajak) || (b.tanggal_bayar ?? "").localeCompare(a.tanggal_bayar ?? ""))
    .map(([key]) => key);
  const added = [...working.keys()].filter((key) => !stored.has(key));
  return [...kept, ...added].filter((key) => working.get(key)?.dihapus !== true);
}

/** A payment with one grid cell changed, or the reason the typed value is refused (the old value stays). */
export function changedPayment(doc: PaymentDraft, col: number, value: string | number): { doc: PaymentDraft } | { error: string } {
  const text = String(value);
  switch (COLUMN_FIELDS[col]) {
    case "jenis_pajak": {
      const jenis = readJenis(text);
      return jenis ? { doc: { ...doc, jenis_pajak: jenis } } : { error: TYPE_ERROR };
    }
    case "masa_pajak": {
      const masa = readMasa(text);
      return masa === undefined ? { error: PERIOD_ERROR } : { doc: { ...doc, masa_pajak: masa } };
    }
    case "tanggal_bayar": {
      const tanggal = readTanggal(text);
      return tanggal === undefined ? { error: DATE_ERROR } : { doc: { ...doc, tanggal_bayar: tanggal } };
    }
    case "jumlah_bayar":
      // The grid reads a blank amount as 0; a payment keeps an amount.
      return typeof value === "number" && value > 0 ? { doc: { ...doc, jumlah_bayar: value } } : { error: AMOUNT_ERROR };
    case "ntb_ntpn": {
      const ntpn = readNtpn(text);
      return ntpn === undefined ? { error: NTPN_ERROR } : { doc: { ...doc, ntb_ntpn: ntpn } };
    }
    default:
      return { error: TYPE_ERROR };
  }
}

/** A one-line name of a payment for messages ("PPN Maret 2024"). */
export function paymentName(doc: PembayaranPajak): string {
  return [doc.jenis_pajak, doc.masa_pajak].filter((t) => t.trim() !== "").join(" ") || "tanpa jenis dan masa";
}

/** The last check before a payment is written: a payment that still has a fault stops the whole save. */
function paymentDocument(draft: PaymentDraft): PaymentDraft {
  const { dihapus: _removed, ...doc } = draft;
  const errors = paymentErrors(doc);
  const first = COLUMN_FIELDS.map((f) => errors[f]).find((e) => e !== undefined);
  if (first) throw new Error(`pembayaran ${paymentName(doc)} belum benar. ${first}`);
  return PembayaranPajakSchema.parse(doc);
}

/** The save of a client's pending payments in one batch: updates and deletes by entity id, new payments created. */
export function paymentSavePlan(
  tickerId: string,
  entries: ReadonlyArray<readonly [string, PaymentDraft]>,
  ids: ReadonlyMap<string, string>,
): BatchSavePlan<string, PaymentDraft> {
  return {
    tickerId,
    entityType: PEMBAYARAN_TYPE,
    entries,
    ids,
    prepare: paymentDocument,
    isRemoval: (draft) => draft.dihapus === true,
  };
}
