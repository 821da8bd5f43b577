// The save of an editing session: every pending document of the ticker in
// one batch, each with the base it was made from. A save refused because
// someone else changed a document meanwhile reads the documents again and
// opens the conflict, which the user settles value by value before saving
// again on the new base.

import { useQueryClient, type QueryClient } from "@/data/query-cache";
import { useCallback, useRef, useState } from "react";
import { toast } from "@/shell/notify";
import { isConflict } from "@/data/commands";
import type { Entity } from "@/data/schemas";
import { basesOf, withSavedEntities, type CachedMap } from "@/views/shared/loaders";
import { baseTimes, copyBase, withBases, type EditBase, type EditBases, type ServerChange, type StoredCopy } from "./edit-bases";
import { sameDocument } from "./edit-history";
import { resolveMerge, threeWayMerge, type CellConflict, type Choice, type Merge } from "./conflict-merge";
import { pendingFor, withoutWritten, withPending, type PendingChanges } from "./pending-changes";
import { writeBatch, type BatchSavePlan } from "./save-batch";
import type { EditStateConfig, EditStateControl } from "./use-edit-state";

export interface SaveConfig<K, D> extends EditStateConfig<K, D> {
  ids: ReadonlyMap<K, string>;
  queryKey: (tickerId: string) => readonly unknown[];
  build?: (entities: readonly Entity[], ids: Map<K, string>) => Map<K, D>;
  planSave: (tickerId: string, entries: ReadonlyArray<readonly [K, D]>, ids: ReadonlyMap<K, string>) => BatchSavePlan<K, D>;
}

/** Why a save waits while the view's documents could not be read. */
export const UNREAD_TEXT =
  "Gagal menyimpan: data tersimpan belum terbaca, jadi perubahan belum bisa dicocokkan dengannya. Pilih Coba lagi, lalu simpan.";

/** What a save refused on a broken server connection tells the user; the core's text names it in English. */
export const CONNECTION_LOST_TEXT =
  "Gagal menyimpan: koneksi ke server kantor terputus, jadi tidak ada yang disimpan. Perubahan Anda tetap ada; simpan lagi setelah koneksi kembali.";

function failedSaveText(error: string): string {
  return /connection to the firm's server was lost/i.test(error) ? CONNECTION_LOST_TEXT : `Gagal menyimpan: ${error}`;
}

/** A document of the conflict: the user's pending change merged with what the server holds now. */
export interface ConflictDocument<K, D> {
  key: K;
  merge: Merge<D>;
}

export type ConflictChoice<K> = (key: K, conflict: CellConflict) => Choice;

/** The pending documents whose stored copy changed after they were made, each merged with the new copy. */
export function conflictDocuments<K, D>(changed: ReadonlyMap<K, ServerChange<D>>, pending: ReadonlyMap<K, D>): ConflictDocument<K, D>[] {
  return [...changed].map(([key, { base, server }]) => ({ key, merge: threeWayMerge(base, pending.get(key)!, server) }));
}

/** The base of each key written, taken from the save's reply, so that the next save of it is not refused. */
function writtenBases<K, D>(saved: readonly Entity[] | null, cfg: SaveConfig<K, D>, written: ReadonlyMap<K, D>): Array<[K, EditBase<D>]> {
  if (!saved) return [];
  const times = cfg.build ? withSavedEntities(undefined, saved, cfg.build).bases : basesOf(saved, cfg.ids);
  return [...written].flatMap(([key, doc]): Array<[K, EditBase<D>]> => (times.has(key) ? [[key, { at: times.get(key), doc }]] : []));
}

/** The reply holds what was stored: it refreshes the map without reading the list again, else it is read afresh. */
async function refreshCache<K, D>(queryClient: QueryClient, cfg: SaveConfig<K, D>, owner: string, saved: Entity[] | null) {
  const key = cfg.queryKey(owner);
  const { build } = cfg;
  if (saved && build) queryClient.setQueryData<CachedMap<K, D>>(key, (cached) => withSavedEntities(cached, saved, build));
  else await queryClient.invalidateQueries({ queryKey: key });
}

/**
 * The pending changes and bases once the conflict is settled: each document holds the chosen values
 * over the server's new copy and is based on that copy.
 */
function settledConflict<K, D>(
  cfg: StoredCopy<K, D> & { tickerId: string },
  before: PendingChanges<K, D>,
  bases: EditBases<K, D>,
  documents: readonly ConflictDocument<K, D>[],
  choose: ConflictChoice<K>,
): { pending: PendingChanges<K, D>; bases: EditBases<K, D> } {
  const owner = cfg.tickerId;
  let pending = before;
  for (const { key, merge } of documents) {
    const doc = resolveMerge(merge, (c) => choose(key, c));
    const server = cfg.stored.get(key);
    // Keeping every server value leaves nothing of this document to save.
    const mine = pendingFor(pending, owner).get(key)!;
    pending = server !== undefined && sameDocument(doc, server) ? withoutWritten(pending, owner, new Map([[key, mine]])) : withPending(pending, owner, key, doc);
  }
  const rebased = documents.map(({ key }): [K, EditBase<D>] => [key, copyBase(cfg, key)]);
  return { pending, bases: withBases(bases, owner, rebased) };
}

/** A refused save: someone else's save came first (read what they stored, then let the user decide), or another failure. */
async function refused(
  error: string,
  on: { queryClient: QueryClient; key: readonly unknown[]; setSaveError: (text: string) => void; setConflictOpen: (open: boolean) => void },
) {
  if (!isConflict(error)) return on.setSaveError(failedSaveText(error));
  await on.queryClient.invalidateQueries({ queryKey: on.key });
  on.setConflictOpen(true);
}

export function useSessionSave<K, D>(control: EditStateControl<K, D>) {
  const queryClient = useQueryClient();
  const [isSaving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [conflictOpen, setConflictOpen] = useState(false);
  const savingRef = useRef(false);
  const { latest, setState, setBases } = control;

  const write = useCallback(
    async (owner: string, entries: Array<readonly [K, D]>, times: ReadonlyMap<K, string>): Promise<boolean> => {
      const cfg = latest.current.config as SaveConfig<K, D>;
      if (savingRef.current) return false;
      savingRef.current = true;
      setSaving(true);
      try {
        const outcome = await writeBatch({ ...cfg.planSave(owner, entries, cfg.ids), bases: times });
        if (!outcome.ok) {
          await refused(outcome.error, { queryClient, key: cfg.queryKey(owner), setSaveError, setConflictOpen });
          return false;
        }
        await refreshCache(queryClient, cfg, owner, outcome.saved);
        setBases((b) => withBases(b, owner, writtenBases(outcome.saved, cfg, outcome.written)));
        setState((s) => ({ ...s, pending: withoutWritten(s.pending, owner, outcome.written) }));
        toast.success(`${outcome.written.size} dokumen tersimpan`);
        return true;
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    },
    [queryClient, latest, setState, setBases],
  );

  const save = useCallback(async (): Promise<boolean> => {
    const { config: cfg, state: current } = latest.current;
    const owner = cfg.tickerId;
    const entries = [...pendingFor(current.pending, owner)];
    if (entries.length === 0) return true;
    if (!cfg.readable) {
      setSaveError(UNREAD_TEXT);
      return false;
    }
    return write(owner, entries, baseTimes(latest.current.bases, owner, entries.map(([key]) => key), cfg));
  }, [latest, write]);

  /**
   * Settles the conflict: each document takes the chosen values over the server's new copy, becomes
   * pending on that copy's base, and everything pending is saved again.
   */
  const resolveConflict = useCallback(
    async (documents: readonly ConflictDocument<K, D>[], choose: ConflictChoice<K>): Promise<boolean> => {
      const { config: cfg, state: current, bases: before } = latest.current;
      const owner = cfg.tickerId;
      const { pending, bases } = settledConflict(cfg, current.pending, before, documents, choose);
      setConflictOpen(false);
      setState((s) => ({ ...s, pending }));
      setBases(() => bases);
      const entries = [...pendingFor(pending, owner)];
      if (entries.length === 0) return true;
      return write(owner, entries, baseTimes(bases, owner, entries.map(([key]) => key), cfg));
    },
    [latest, write, setState, setBases],
  );

  return {
    isSaving,
    saveError,
    dismissSaveError: useCallback(() => setSaveError(null), []),
    conflictOpen,
    dismissConflict: useCallback(() => setConflictOpen(false), []),
    save,
    resolveConflict,
  };
}
