// The earlier values of one cell, read from the history of its document:
// every write of the document is a row, newest first; a cell's value changed
// where it differs from the value of the row before (older) it.
import { getEntityHistory } from "@/data/entity-history";
function parsed(row) {
    if (!row.after)
        return undefined;
    try {
        return JSON.parse(row.after.data_json);
    }
    catch {
        return undefined;
    }
}
/**
 * Each value the cell had, newest first, with the write that gave it: writes
 * that left this cell as it was (a change of another cell of the same
 * document) are left out. `read` gives the cell's value in a stored document.
 */
export function cellVersions(rows, read) {
    const readable = rows
        .map((row) => ({ row, doc: parsed(row) }))
        .filter((r) => r.doc !== undefined)
        .map(({ row, doc }) => ({ row, value: read(doc) }))
        .filter((r) => r.value !== null);
    return readable
        .filter((r, i) => i === readable.length - 1 || r.value !== readable[i + 1].value)
        .map(({ row, value }) => ({ at: row.changed_at, who: row.changed_by, origin: row.origin, value }));
}
/** Why a cell of a document that was never saved has no history. */
export const NEVER_SAVED = "Dokumen ini belum pernah disimpan, jadi sel ini belum punya riwayat.";
/** The versions of a cell of the stored document `id` (undefined: nothing stored yet). */
export async function loadCellHistory(id, read) {
    if (id === undefined)
        return NEVER_SAVED;
    return cellVersions(await getEntityHistory(id), read);
}
