// Undo and redo of an editing view, kept per ticker like the pending changes.
// A step records, for each document it touched, the whole document before and
// after; undoing puts the "before" documents back. Whole documents make undo
// exact (derived items included) and cost no more than the change itself.
// After every step a document that equals its stored form (or, for a key
// with nothing stored, the blank document) is no longer pending, so undoing
// back to the stored value leaves nothing to save.
import { pendingFor } from "./pending-changes";
// Undo reaches this far back; older steps are dropped.
const HISTORY_LIMIT = 200;
export function emptyEditState() {
    return { pending: new Map(), history: new Map() };
}
/** Equality of JSON documents, ignoring the order of object members. */
export function sameDocument(a, b) {
    if (a === b)
        return true;
    if (typeof a !== "object" || typeof b !== "object" || a === null || b === null)
        return false;
    if (Array.isArray(a) !== Array.isArray(b))
        return false;
    if (Array.isArray(a)) {
        const other = b;
        return a.length === other.length && a.every((v, i) => sameDocument(v, other[i]));
    }
    const ka = Object.keys(a);
    const kb = Object.keys(b);
    if (ka.length !== kb.length)
        return false;
    const rb = b;
    return ka.every((k) => Object.prototype.hasOwnProperty.call(rb, k) && sameDocument(a[k], rb[k]));
}
/** The document a key shows now: pending, else stored, else blank. */
export function currentDocument(pending, view, key) {
    return pending.get(key) ?? view.stored.get(key) ?? view.blank?.(key);
}
function historyOf(state, tickerId) {
    return state.history.get(tickerId) ?? { undo: [], redo: [] };
}
/** Sets each document as the key's current one; one equal to what is stored stops being pending. */
function settle(state, tickerId, view, docs) {
    const entries = new Map(pendingFor(state.pending, tickerId));
    for (const [key, doc] of docs) {
        if (doc === undefined || sameDocument(doc, view.stored.get(key) ?? view.blank?.(key)))
            entries.delete(key);
        else
            entries.set(key, doc);
    }
    const next = new Map(state.pending);
    if (entries.size === 0)
        next.delete(tickerId);
    else
        next.set(tickerId, entries);
    return next;
}
function withHistory(state, tickerId, pending, history) {
    const all = new Map(state.history);
    all.set(tickerId, history);
    return { pending, history: all };
}
/**
 * Records changed documents as one undo step. A document equal to the key's
 * current one is no change: nothing is recorded for it, and a step of no
 * changes leaves the state as it was (the same object).
 */
export function applyEdit(state, tickerId, view, docs) {
    const pending = pendingFor(state.pending, tickerId);
    const step = [];
    const seen = new Map();
    for (const [key, after] of docs) {
        const at = seen.get(key);
        // A later document of the same key within one step supersedes the earlier one.
        if (at !== undefined) {
            step[at] = { ...step[at], after };
            continue;
        }
        const before = currentDocument(pending, view, key);
        seen.set(key, step.length);
        step.push({ key, before, after });
    }
    const real = step.filter((c) => !sameDocument(c.before, c.after));
    if (real.length === 0)
        return state;
    const { undo } = historyOf(state, tickerId);
    const nextUndo = [...undo, real].slice(-HISTORY_LIMIT);
    const nextPending = settle(state, tickerId, view, real.map((c) => [c.key, c.after]));
    return withHistory(state, tickerId, nextPending, { undo: nextUndo, redo: [] });
}
/** Takes back the last step; nothing to undo leaves the state as it was. */
export function undoEdit(state, tickerId, view) {
    const { undo, redo } = historyOf(state, tickerId);
    const step = undo[undo.length - 1];
    if (!step)
        return state;
    const pending = settle(state, tickerId, view, step.map((c) => [c.key, c.before]));
    return withHistory(state, tickerId, pending, { undo: undo.slice(0, -1), redo: [...redo, step] });
}
/** Does again the last step undone; nothing to redo leaves the state as it was. */
export function redoEdit(state, tickerId, view) {
    const { undo, redo } = historyOf(state, tickerId);
    const step = redo[redo.length - 1];
    if (!step)
        return state;
    const pending = settle(state, tickerId, view, step.map((c) => [c.key, c.after]));
    return withHistory(state, tickerId, pending, { undo: [...undo, step], redo: redo.slice(0, -1) });
}
/** Drops every pending change of a ticker and its undo history. */
export function discardEdits(state, tickerId) {
    if (!state.pending.has(tickerId) && !state.history.has(tickerId))
        return state;
    const pending = new Map(state.pending);
    pending.delete(tickerId);
    const history = new Map(state.history);
    history.delete(tickerId);
    return { pending, history };
}
export function canUndo(state, tickerId) {
    return historyOf(state, tickerId).undo.length > 0;
}
export function canRedo(state, tickerId) {
    return historyOf(state, tickerId).redo.length > 0;
}
