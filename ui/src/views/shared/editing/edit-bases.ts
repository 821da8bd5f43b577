import { withEntries } from "./pending-changes";

// The stored copy that each pending document was made from, kept per ticker
// like the pending changes. Its `updated_at` goes with the save, so that a
// document someone else changed meanwhile is refused rather than overwritten;
// its document is what the conflict panel and the marks compare against.

export interface EditBase<D> {
  /** The copy's `updated_at`; undefined for a key that had nothing stored. */
  at: string | undefined;
  doc: D | undefined;
}

export type EditBases<K, D> = ReadonlyMap<string, ReadonlyMap<K, EditBase<D>>>;

/** The stored documents of a ticker with the `updated_at` of each. */
export interface StoredCopy<K, D> {
  stored: ReadonlyMap<K, D>;
  bases: ReadonlyMap<K, string>;
}

export function copyBase<K, D>(copy: StoredCopy<K, D>, key: K): EditBase<D> {
  return { at: copy.bases.get(key), doc: copy.stored.get(key) };
}

/** Sets the base of each key given. */
export function withBases<K, D>(bases: EditBases<K, D>, tickerId: string, entries: Iterable<readonly [K, EditBase<D>]>): EditBases<K, D> {
  return withEntries(bases, tickerId, entries);
}

/**
 * Records the current stored copy as the base of each key that has no pending document yet; a key
 * already pending keeps the base its first change was made from.
 */
export function basedOnCopy<K, D>(
  bases: EditBases<K, D>,
  tickerId: string,
  keys: Iterable<K>,
  pending: ReadonlyMap<K, D>,
  copy: StoredCopy<K, D>,
): EditBases<K, D> {
  const fresh = [...keys].filter((key) => !pending.has(key)).map((key) => [key, copyBase(copy, key)] as const);
  return fresh.length === 0 ? bases : withBases(bases, tickerId, fresh);
}

/** The base sent with each key's save: the copy it was made from, or the stored one when none was recorded. */
export function baseTimes<K, D>(bases: EditBases<K, D>, tickerId: string, keys: Iterable<K>, copy: StoredCopy<K, D>): Map<K, string> {
  const mine = bases.get(tickerId);
  const times = new Map<K, string>();
  for (const key of keys) {
    const at = mine?.has(key) ? mine.get(key)!.at : copy.bases.get(key);
    if (at !== undefined) times.set(key, at);
  }
  return times;
}

/** A pending document whose stored copy changed after the edit began: what it was, and what it is now. */
export interface ServerChange<D> {
  base: D | undefined;
  server: D | undefined;
}

/** The pending keys of a ticker whose stored copy is no longer the one they were made from. */
export function changedUnderneath<K, D>(
  bases: EditBases<K, D>,
  tickerId: string,
  pending: ReadonlyMap<K, D>,
  copy: StoredCopy<K, D>,
): Map<K, ServerChange<D>> {
  const mine = bases.get(tickerId);
  const changed = new Map<K, ServerChange<D>>();
  for (const key of pending.keys()) {
    const base = mine?.get(key);
    if (base && base.at !== copy.bases.get(key)) changed.set(key, { base: base.doc, server: copy.stored.get(key) });
  }
  return changed;
}
