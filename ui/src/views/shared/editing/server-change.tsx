// What the user is told about a value someone else saved while the user's own
// change of the same document was pending: a mark in the cell, and a notice
// above the view naming the documents.

import { Users } from "lucide-react";
import { useMemo } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import { conflictValue } from "./conflict-merge";
import type { ServerChange } from "./edit-bases";
import type { EditingSession } from "./use-editing-session";

/** The mark's text, or undefined when the cell's value did not change on the server. */
export function serverChangeText(before: unknown, now: unknown): string | undefined {
  if (before === now) return undefined;
  return `Rekan Anda menyimpan ${conflictValue(now)} di sini (sebelumnya ${conflictValue(before)}) setelah Anda mulai mengubah. Saat menyimpan, Anda memilih nilai yang dipakai.`;
}

/** A cell's mark; its text is the accessible name, and the note below the grid shows it for the selected cell. */
export function ServerChangeMarker({ text }: { text: string }) {
  return (
    <span role="img" aria-label={text} title={text} data-server-change className="inline-flex shrink-0 text-sky-600 dark:text-sky-400">
      <Users className="size-3.5" aria-hidden="true" />
    </span>
  );
}

/** Above the view while a pending document was changed by someone else. */
export function ServerChangeNotice<K, D>({ session }: { session: EditingSession<K, D> }) {
  const keys = [...session.serverChanges.keys()];
  if (keys.length === 0) return null;
  return (
    <p role="status" className="border-b bg-sky-500/10 px-4 py-2 text-sm">
      Rekan Anda menyimpan perubahan pada {keys.map(session.keyLabel).join(", ")} yang sedang Anda ubah. Perubahan Anda tetap ada; nilai
      yang berbeda ditandai, dan saat menyimpan Anda memilih nilai yang dipakai.
    </p>
  );
}

/** The mark of a cell of `key`, where someone else changed the value `valueOf` reads from its document. */
export function serverChangeOf<K, D>(
  changes: ReadonlyMap<K, { base: D | undefined; server: D | undefined }>,
  key: K,
  valueOf: (doc: D | undefined) => unknown,
): string | undefined {
  const change = changes.get(key);
  return change ? serverChangeText(valueOf(change.base), valueOf(change.server)) : undefined;
}

/**
 * Names a document value by the grid row that shows it (a row's id is the dotted path of its field),
 * with the heading of its group for an indented row ("Total Penyerahan Terutang · DPP").
 */
export function rowCellLabel(rows: readonly RowDefinition[]): (key: unknown, path: readonly string[]) => string | undefined {
  const labels = new Map<string, string>();
  let heading: string | undefined;
  for (const row of rows) {
    if (row.isHeader || row.readonly || row.category) heading = row.uraian;
    const own = row.uraian.replace(/^[-\s]+/, "");
    labels.set(row.id, row.indent && heading && heading !== row.uraian ? `${heading} · ${own}` : own);
  }
  return (_key, path) => labels.get(path.join("."));
}

/**
 * The grid's marks for a table of records (a row per key, a column per field), or undefined while no
 * pending record was changed by someone else.
 */
export function useRecordServerChanges<K extends string, D>(
  changes: ReadonlyMap<K, ServerChange<D>>,
  fields: readonly (keyof D)[],
): ((row: RowDefinition, col: number) => string | undefined) | undefined {
  return useMemo(
    () =>
      changes.size === 0 ? undefined : (row: RowDefinition, col: number) => serverChangeOf(changes, row.id as K, (doc) => doc?.[fields[col]!]),
    [changes, fields],
  );
}
