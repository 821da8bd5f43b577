// Pending changes of an editing view, kept apart per ticker id so that a
// document edited for one ticker can never be written under another one.
// Within a ticker the entries keep the order in which their keys were first
// changed (a Map keeps a replaced key in its old place).

export type PendingChanges<K, D> = ReadonlyMap<string, ReadonlyMap<K, D>>;

export function emptyPending<K, D>(): PendingChanges<K, D> {
  return new Map();
}

export function pendingFor<K, D>(
  state: PendingChanges<K, D>,
  tickerId: string,
): ReadonlyMap<K, D> {
  return state.get(tickerId) ?? new Map<K, D>();
}

/** Sets the entry of each key given for the ticker, replacing an earlier one in place. */
export function withEntries<K, D>(
  state: PendingChanges<K, D>,
  tickerId: string,
  entries: Iterable<readonly [K, D]>,
): PendingChanges<K, D> {
  const mine = new Map(pendingFor(state, tickerId));
  for (const [key, doc] of entries) mine.set(key, doc);
  const next = new Map(state);
  next.set(tickerId, mine);
  return next;
}

/** Records `doc` as the pending document of `key`, replacing an earlier one in place. */
export function withPending<K, D>(
  state: PendingChanges<K, D>,
  tickerId: string,
  key: K,
  doc: D,
): PendingChanges<K, D> {
  return withEntries(state, tickerId, [[key, doc]]);
}

/**
 * Drops what a save wrote. An entry edited again while the save ran holds a
 * newer document than the one written and therefore stays pending.
 */
export function withoutWritten<K, D>(
  state: PendingChanges<K, D>,
  tickerId: string,
  written: ReadonlyMap<K, D>,
): PendingChanges<K, D> {
  const current = state.get(tickerId);
  if (!current) return state;
  const entries = new Map(current);
  for (const [key, doc] of written) {
    if (entries.get(key) === doc) entries.delete(key);
  }
  const next = new Map(state);
  if (entries.size === 0) next.delete(tickerId);
  else next.set(tickerId, entries);
  return next;
}

/** The stored documents with the pending ones laid over them. */
export function overlay<K, D>(
  stored: ReadonlyMap<K, D>,
  pending: ReadonlyMap<K, D>,
): Map<K, D> {
  const copy = new Map(stored);
  for (const [key, doc] of pending) copy.set(key, doc);
  return copy;
}
