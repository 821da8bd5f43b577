import { describe, expect, it } from "vitest";
import { applyEdit, canRedo, canUndo, discardEdits, emptyEditState, redoEdit, sameDocument, undoEdit, } from "./edit-history";
import { pendingFor } from "./pending-changes";
const doc = (month, a, b = 0) => ({ month, a, b });
// March is stored with a = 5; the other months have nothing stored.
const view = {
    stored: new Map([["Mar", doc("Mar", 5)]]),
    blank: (month) => doc(month, 0),
};
const T = "ticker";
const pending = (s, ticker = T) => Object.fromEntries(pendingFor(s.pending, ticker));
describe("edit history", () => {
    it("undoes and redoes single changes and a pasted block as steps, back to nothing pending", () => {
        let s = emptyEditState();
        s = applyEdit(s, T, view, [["Jan", doc("Jan", 1)]]);
        // One paste over three months is one step.
        s = applyEdit(s, T, view, [["Jan", doc("Jan", 2)], ["Feb", doc("Feb", 3)], ["Mar", doc("Mar", 4)]]);
        expect(pending(s)).toEqual({ Jan: doc("Jan", 2), Feb: doc("Feb", 3), Mar: doc("Mar", 4) });
        s = undoEdit(s, T, view);
        expect(pending(s)).toEqual({ Jan: doc("Jan", 1) });
        s = undoEdit(s, T, view);
        expect(pending(s)).toEqual({});
        expect(canUndo(s, T)).toBe(false);
        expect(undoEdit(s, T, view)).toBe(s);
        s = redoEdit(s, T, view);
        s = redoEdit(s, T, view);
        expect(pending(s)).toEqual({ Jan: doc("Jan", 2), Feb: doc("Feb", 3), Mar: doc("Mar", 4) });
        expect(canRedo(s, T)).toBe(false);
        expect(redoEdit(s, T, view)).toBe(s);
        // A new change after an undo drops what could have been redone.
        s = undoEdit(s, T, view);
        s = applyEdit(s, T, view, [["Apr", doc("Apr", 9)]]);
        expect(canRedo(s, T)).toBe(false);
        expect(pending(s)).toEqual({ Jan: doc("Jan", 1), Apr: doc("Apr", 9) });
    });
    it.each([
        ["the stored document again", [["Mar", doc("Mar", 5)]]],
        ["the blank document of a month with nothing stored", [["Jan", doc("Jan", 0)]]],
        ["the same two documents with their members in another order", [["Mar", { b: 0, a: 5, month: "Mar" }], ["Feb", { b: 0, month: "Feb", a: 0 }]]],
    ])("records no change and no step for %s", (_name, docs) => {
        const s = emptyEditState();
        expect(applyEdit(s, T, view, docs)).toBe(s);
    });
    it("drops a pending month that a later change puts back to its stored value, and undo brings it back", () => {
        let s = applyEdit(emptyEditState(), T, view, [["Mar", doc("Mar", 8)]]);
        s = applyEdit(s, T, view, [["Mar", doc("Mar", 5)]]);
        expect(pending(s)).toEqual({});
        s = undoEdit(s, T, view);
        expect(pending(s)).toEqual({ Mar: doc("Mar", 8) });
    });
    it("undoes against what is stored now: after a save the old value becomes a change to save", () => {
        let s = applyEdit(emptyEditState(), T, view, [["Jan", doc("Jan", 7)]]);
        // The save wrote January; the map read afterwards holds it.
        s = { ...s, pending: new Map() };
        const saved = { ...view, stored: new Map([...view.stored, ["Jan", doc("Jan", 7)]]) };
        s = undoEdit(s, T, saved);
        expect(pending(s)).toEqual({ Jan: doc("Jan", 0) });
    });
    it("keeps pending changes and history apart per ticker, and discards one ticker's only", () => {
        let s = applyEdit(emptyEditState(), "A", view, [["Jan", doc("Jan", 1)]]);
        s = applyEdit(s, "B", view, [["Feb", doc("Feb", 2)]]);
        s = undoEdit(s, "A", view);
        expect(pending(s, "A")).toEqual({});
        expect(pending(s, "B")).toEqual({ Feb: doc("Feb", 2) });
        s = discardEdits(s, "B");
        expect(pending(s, "B")).toEqual({});
        expect(canUndo(s, "B")).toBe(false);
        expect(canRedo(s, "A")).toBe(true);
    });
    it("compares documents by value", () => {
        expect(sameDocument({ a: [1, { b: 2 }] }, { a: [1, { b: 2 }] })).toBe(true);
        expect(sameDocument({ a: [1, 2] }, { a: [2, 1] })).toBe(false);
        expect(sameDocument({ a: 1 }, { a: 1, b: undefined })).toBe(false);
        expect(sameDocument({ a: null }, { a: {} })).toBe(false);
        expect(sameDocument([], {})).toBe(false);
    });
});
