// Pending changes of an editing view, kept apart per ticker id so that a
// document edited for one ticker can never be written under another one.
// Within a ticker the entries keep the order in which their keys were first
// changed (a Map keeps a replaced key in its old place).
export function emptyPending() {
    return new Map();
}
export function pendingFor(state, tickerId) {
    return state.get(tickerId) ?? new Map();
}
/** Records `doc` as the pending document of `key`, replacing an earlier one in place. */
export function withPending(state, tickerId, key, doc) {
    const entries = new Map(pendingFor(state, tickerId));
    entries.set(key, doc);
    const next = new Map(state);
    next.set(tickerId, entries);
    return next;
}
/**
 * Drops what a save wrote. An entry edited again while the save ran holds a
 * newer document than the one written and therefore stays pending.
 */
export function withoutWritten(state, tickerId, written) {
    const current = state.get(tickerId);
    if (!current)
        return state;
    const entries = new Map(current);
    for (const [key, doc] of written) {
        if (entries.get(key) === doc)
            entries.delete(key);
    }
    const next = new Map(state);
    if (entries.size === 0)
        next.delete(tickerId);
    else
        next.set(tickerId, entries);
    return next;
}
/** The stored documents with the pending ones laid over them. */
export function overlay(stored, pending) {
    const copy = new Map(stored);
    for (const [key, doc] of pending)
        copy.set(key, doc);
    return copy;
}
