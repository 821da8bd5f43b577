// Undo and redo of an editing view, kept per ticker like the pending changes.
// A step records, for each document it touched, the whole document before and
// after; undoing puts the "before" documents back. Whole documents make undo
// exact (derived items included) and cost no more than the change itself.
// After every step a document that equals its stored form (or, for a key
// with nothing stored, the blank document) is no longer pending, so undoing
// back to the stored value leaves nothing to save.

import { pendingFor, type PendingChanges } from "./pending-changes";

export interface DocChange<K, D> {
  key: K;
  /** Undefined: the key had no document at all (nothing stored, no blank one). */
  before: D | undefined;
  after: D;
}

export type EditStep<K, D> = ReadonlyArray<DocChange<K, D>>;

interface TickerHistory<K, D> {
  undo: ReadonlyArray<EditStep<K, D>>;
  redo: ReadonlyArray<EditStep<K, D>>;
}

export interface EditState<K, D> {
  pending: PendingChanges<K, D>;
  history: ReadonlyMap<string, TickerHistory<K, D>>;
}

/** What the state needs to know about the stored documents of one ticker. */
export interface StoredView<K, D> {
  stored: ReadonlyMap<K, D>;
  /** The document a key has before anything is stored for it, where there is one. */
  blank?: (key: K) => D;
}

// Undo reaches this far back; older steps are dropped.
const HISTORY_LIMIT = 200;

export function emptyEditState<K, D>(): EditState<K, D> {
  return { pending: new Map(), history: new Map() };
}

/** Equality of JSON documents, ignoring the order of object members. */
export function sameDocument(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const other = b as unknown[];
    return a.length === other.length && a.every((v, i) => sameDocument(v, other[i]));
  }
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  const rb = b as Record<string, unknown>;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(rb, k) && sameDocument((a as Record<string, unknown>)[k], rb[k]));
}

/** The document a key shows now: pending, else stored, else blank. */
export function currentDocument<K, D>(pending: ReadonlyMap<K, D>, view: StoredView<K, D>, key: K): D | undefined {
  return pending.get(key) ?? view.stored.get(key) ?? view.blank?.(key);
}

function historyOf<K, D>(state: EditState<K, D>, tickerId: string): TickerHistory<K, D> {
  return state.history.get(tickerId) ?? { undo: [], redo: [] };
}

/** Sets each document as the key's current one; one equal to what is stored stops being pending. */
function settle<K, D>(
  state: EditState<K, D>,
  tickerId: string,
  view: StoredView<K, D>,
  docs: ReadonlyArray<readonly [K, D | undefined]>,
): PendingChanges<K, D> {
  const entries = new Map(pendingFor(state.pending, tickerId));
  for (const [key, doc] of docs) {
    if (doc === undefined || sameDocument(doc, view.stored.get(key) ?? view.blank?.(key))) entries.delete(key);
    else entries.set(key, doc);
  }
  const next = new Map(state.pending);
  if (entries.size === 0) next.delete(tickerId);
  else next.set(tickerId, entries);
  return next;
}

function withHistory<K, D>(
  state: EditState<K, D>,
  tickerId: string,
  pending: PendingChanges<K, D>,
  history: TickerHistory<K, D>,
): EditState<K, D> {
  const all = new Map(state.history);
  all.set(tickerId, history);
  return { pending, history: all };
}

/**
 * Records changed documents as one undo step. A document equal to the key's
 * current one is no change: nothing is recorded for it, and a step of no
 * changes leaves the state as it was (the same object).
 */
export function applyEdit<K, D>(
  state: EditState<K, D>,
  tickerId: string,
  view: StoredView<K, D>,
  docs: ReadonlyArray<readonly [K, D]>,
): EditState<K, D> {
  const pending = pendingFor(state.pending, tickerId);
  const step: DocChange<K, D>[] = [];
  const seen = new Map<K, number>();
  for (const [key, after] of docs) {
    const at = seen.get(key);
    // A later document of the same key within one step supersedes the earlier one.
    if (at !== undefined) {
      step[at] = { ...step[at]!, after };
      continue;
    }
    const before = currentDocument(pending, view, key);
    seen.set(key, step.length);
    step.push({ key, before, after });
  }
  const real = step.filter((c) => !sameDocument(c.before, c.after));
  if (real.length === 0) return state;
  const { undo } = historyOf(state, tickerId);
  const nextUndo = [...undo, real].slice(-HISTORY_LIMIT);
  const nextPending = settle(state, tickerId, view, real.map((c) => [c.key, c.after] as const));
  return withHistory(state, tickerId, nextPending, { undo: nextUndo, redo: [] });
}

/** Takes back the last step; nothing to undo leaves the state as it was. */
export function undoEdit<K, D>(state: EditState<K, D>, tickerId: string, view: StoredView<K, D>): EditState<K, D> {
  const { undo, redo } = historyOf(state, tickerId);
  const step = undo[undo.length - 1];
  if (!step) return state;
  const pending = settle(state, tickerId, view, step.map((c) => [c.key, c.before] as const));
  return withHistory(state, tickerId, pending, { undo: undo.slice(0, -1), redo: [...redo, step] });
}

/** Does again the last step undone; nothing to redo leaves the state as it was. */
export function redoEdit<K, D>(state: EditState<K, D>, tickerId: string, view: StoredView<K, D>): EditState<K, D> {
  const { undo, redo } = historyOf(state, tickerId);
  const step = redo[redo.length - 1];
  if (!step) return state;
  const pending = settle(state, tickerId, view, step.map((c) => [c.key, c.after] as const));
  return withHistory(state, tickerId, pending, { undo: [...undo, step], redo: redo.slice(0, -1) });
}

/** Drops every pending change of a ticker and its undo history. */
export function discardEdits<K, D>(state: EditState<K, D>, tickerId: string): EditState<K, D> {
  if (!state.pending.has(tickerId) && !state.history.has(tickerId)) return state;
  const pending = new Map(state.pending);
  pending.delete(tickerId);
  const history = new Map(state.history);
  history.delete(tickerId);
  return { pending, history };
}

export function canUndo<K, D>(state: EditState<K, D>, tickerId: string): boolean {
  return historyOf(state, tickerId).undo.length > 0;
}

export function canRedo<K, D>(state: EditState<K, D>, tickerId: string): boolean {
  return historyOf(state, tickerId).redo.length > 0;
}
