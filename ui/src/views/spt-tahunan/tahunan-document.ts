// Cell values and the change algorithm of the SPT Tahunan view.

import { SptTahunanSchema, type SptTahunan } from "@/data/schemas";
import { readAmount } from "@/data/amount";
import { isRecord, type DocumentFields } from "@/data/document";
import type { RowDefinition } from "@/views/shared/row-definition";
import { recalculate, shownStatement, type StatementFigures } from "@/views/shared/financial-statement";
import { taxSettlement, type TaxSettlement } from "@/views/shared/checks/income-tax";

/** A year's document as held by the view: validated, or as stored when it failed its check. */
export type TahunanDocument = SptTahunan | Record<string, unknown>;


// Calculated rows show exact values computed at display time, whatever the document stores.
const DISPLAY_DERIVED: Readonly<Record<string, keyof StatementFigures>> = {
  "laporan_keuangan.biaya_produksi.total": "biaya_produksi",
  "laporan_keuangan.harga_pokok_penjualan": "harga_pokok_penjualan",
  "laporan_keuangan.laba_bruto": "laba_bruto",
  "laporan_keuangan.biaya_usaha_lain.total": "biaya_usaha_lain",
  "laporan_keuangan.laba_netto_usaha": "laba_netto_usaha",
  "laporan_keuangan.laba_netto_komersial": "laba_netto_komersial",
  "laporan_keuangan.penghasilan_netto_fiskal": "penghasilan_netto_fiskal",
  "laporan_keuangan.penghasilan_kena_pajak": "penghasilan_kena_pajak",
  "laporan_keuangan.laba_netto_setelah_pajak": "laba_netto_setelah_pajak",
};

const SETTLEMENT_PREFIX = "hitung.";

// A row's path, split once: every cell of a rebuilt year reads its figure through it.
const pathParts = new Map<string, readonly string[]>();

function valueAtPath(doc: unknown, path: string): unknown {
  let parts = pathParts.get(path);
  if (!parts) {
    parts = path.split(".");
    pathParts.set(path, parts);
  }
  let node: unknown = doc;
  for (const part of parts) {
    if (!isRecord(node)) return undefined;
    node = node[part];
  }
  return node;
}

/** The number a cell of `row` shows for a year's document (0 without one). */
export function tahunanCellValue(doc: TahunanDocument | undefined, row: RowDefinition): number {
  if (doc === undefined) return 0;
  if (row.id.startsWith(SETTLEMENT_PREFIX)) {
    const figures = shownStatement(doc);
    return figures ? taxSettlement(figures)[row.id.slice(SETTLEMENT_PREFIX.length) as keyof TaxSettlement] : 0;
  }
  const derived = DISPLAY_DERIVED[row.id];
  if (derived) return shownStatement(doc)?.[derived] ?? 0;
  return readAmount(valueAtPath(doc, row.id));
}

function deepFreeze<T>(value: T): T {
  if (typeof value === "object" && value !== null) {
    for (const child of Object.values(value)) deepFreeze(child);
    Object.freeze(value);
  }
  return value;
}

// Each change of a year with nothing stored compares against its blank document: one per year,
// built once and frozen, since every holder shares it.
const blanks = new Map<number, SptTahunan>();

/** A year with nothing stored, as a first change would make it before setting its figure. */
export function blankTahunanDocument(year: number): SptTahunan {
  let blank = blanks.get(year);
  if (!blank) {
    blank = deepFreeze(SptTahunanSchema.parse({ tahun: year, laporan_keuangan: recalculate({}) }));
    blanks.set(year, blank);
  }
  return blank;
}

export type ChangeResult = { ok: true; doc: SptTahunan } | { ok: false; reason: string };

/** Sets one input of the statement on a copy, creating the objects on its path as needed. */
function setInput(lk: DocumentFields, rowId: string, value: number): void {
  const parts = rowId.split(".");
  if (parts[0] !== "laporan_keuangan" || parts.length < 2 || parts.length > 4) {
    throw new Error(`not an input row: ${rowId}`);
  }
  const field = parts[1]!;
  if (parts.length === 2) {
    lk[field] = value;
    return;
  }
  if (parts.length === 3) {
    if (!isRecord(lk[field])) lk[field] = {};
    (lk[field] as DocumentFields)[parts[2]!] = value;
    return;
  }
  if (parts[2] !== "rincian") throw new Error(`not an input row: ${rowId}`);
  if (!isRecord(lk[field])) lk[field] = { total: 0, rincian: {} };
  const group = lk[field] as DocumentFields;
  if (!isRecord(group.rincian)) group.rincian = {};
  (group.rincian as DocumentFields)[parts[3]!] = value;
}

/**
 * Applies committed amounts to a year: copy (or a new document), set the
 * inputs, recompute the derived items, validate. A stored document that failed
 * its check is converted on the way: it takes the year it is shown under as
 * `tahun` and a statement object if it had none, and the schema fills the
 * rest, so the edit is kept. When the copy still does not pass (an unreadable
 * stored amount elsewhere), the change is refused with the reason.
 */
export function applyTahunanChanges(
  stored: TahunanDocument | undefined,
  year: number,
  changes: ReadonlyArray<readonly [rowId: string, value: number]>,
): ChangeResult {
  const copy: DocumentFields = stored === undefined ? { tahun: year, laporan_keuangan: {} } : structuredClone(stored);
  copy.tahun = year;
  const lk: DocumentFields = isRecord(copy.laporan_keuangan) ? copy.laporan_keuangan : {};
  for (const [rowId, value] of changes) setInput(lk, rowId, value);
  copy.laporan_keuangan = recalculate(lk);
  const checked = SptTahunanSchema.safeParse(copy);
  if (checked.success) return { ok: true, doc: checked.data };
  const fields = checked.error.issues.map((issue) => issue.path.join(".")).join(", ");
  return { ok: false, reason: fields };
}

/** One committed amount: see applyTahunanChanges. */
export function applyTahunanChange(
  stored: TahunanDocument | undefined,
  year: number,
  rowId: string,
  value: number,
): ChangeResult {
  return applyTahunanChanges(stored, year, [[rowId, value]]);
}
