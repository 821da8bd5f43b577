// The earlier values of one cell, read from the history of its document:
// every write of the document is a row, newest first; a cell's value changed
// where it differs from the value of the row before (older) it. The history
// is read a page at a time, older pages on demand.

import { getEntityHistory } from "@/data/entity-history";

/** The part of a history row that a cell's versions need. */
export interface HistoryRowLike {
  /** The row's id: the next page starts below it. */
  id: number;
  changed_at: string;
  changed_by: string;
  origin: string;
  /** The entity after the write; null when the write removed it. */
  after: { data_json: string } | null;
}

export interface CellVersion {
  /** When the value was written (the core's timestamp text). */
  at: string;
  who: string;
  /** "app" or "cli". */
  origin: string;
  value: number | string;
}

function parsed(row: HistoryRowLike): unknown {
  if (!row.after) return undefined;
  try {
    return JSON.parse(row.after.data_json);
  } catch {
    return undefined;
  }
}

/**
 * Each value the cell had, newest first, with the write that gave it: writes
 * that left this cell as it was (a change of another cell of the same
 * document) are left out. `read` gives the cell's value in a stored document.
 * While older rows are still unread (`complete` false), the oldest value read
 * so far is held back: the write that gave it may lie in an older page.
 */
export function cellVersions(
  rows: readonly HistoryRowLike[],
  read: (doc: unknown) => number | string | null,
  complete = true,
): CellVersion[] {
  const readable = rows
    .map((row) => ({ row, doc: parsed(row) }))
    .filter((r) => r.doc !== undefined)
    .map(({ row, doc }) => ({ row, value: read(doc) }))
    .filter((r): r is { row: HistoryRowLike; value: number | string } => r.value !== null);
  return readable
    .filter((r, i) => (i === readable.length - 1 ? complete : r.value !== readable[i + 1]!.value))
    .map(({ row, value }) => ({ at: row.changed_at, who: row.changed_by, origin: row.origin, value }));
}

/** Why a cell of a document that was never saved has no history. */
export const NEVER_SAVED = "Dokumen ini belum pernah disimpan, jadi sel ini belum punya riwayat.";

/** How many history rows one page reads. */
export const HISTORY_PAGE_ROWS = 50;

/** The versions of a cell read so far, and the reading of the next older page while there is one. */
export interface CellHistoryPage {
  versions: CellVersion[];
  more?: () => Promise<CellHistoryPage>;
}

async function readFrom(
  id: string,
  read: (doc: unknown) => number | string | null,
  rows: readonly HistoryRowLike[],
): Promise<CellHistoryPage> {
  const last = rows.at(-1);
  const page = await getEntityHistory(id, { limit: HISTORY_PAGE_ROWS, ...(last ? { before: last.id } : {}) });
  const all = [...rows, ...page];
  // A short page is the last one.
  const complete = page.length < HISTORY_PAGE_ROWS;
  return {
    versions: cellVersions(all, read, complete),
    ...(complete ? {} : { more: () => readFrom(id, read, all) }),
  };
}

/** The versions of a cell of the stored document `id` from its newest page (undefined: nothing stored yet). */
export async function loadCellHistory(
  id: string | undefined,
  read: (doc: unknown) => number | string | null,
): Promise<CellHistoryPage | string> {
  if (id === undefined) return NEVER_SAVED;
  return readFrom(id, read, []);
}
