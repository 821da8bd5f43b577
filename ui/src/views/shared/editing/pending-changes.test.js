import { describe, expect, it } from "vitest";
import { emptyPending, overlay, pendingFor, withoutWritten, withPending } from "./pending-changes";
describe("pending changes", () => {
    it("keeps first-change order per ticker and replaces a key in place", () => {
        let s = emptyPending();
        s = withPending(s, "A", "Maret 2024", { v: 1 });
        s = withPending(s, "A", "Januari 2023", { v: 2 });
        s = withPending(s, "B", "Mei 2024", { v: 9 });
        s = withPending(s, "A", "Maret 2024", { v: 3 });
        expect([...pendingFor(s, "A")]).toEqual([
            ["Maret 2024", { v: 3 }],
            ["Januari 2023", { v: 2 }],
        ]);
        expect([...pendingFor(s, "B")]).toEqual([["Mei 2024", { v: 9 }]]);
        expect(pendingFor(s, "C").size).toBe(0);
    });
    it("removes after a save only the documents the save wrote", () => {
        const written = { v: 1 };
        const untouched = { v: 2 };
        let s = withPending(emptyPending(), "A", 2024, written);
        s = withPending(s, "A", 2023, untouched);
        s = withPending(s, "B", 2024, { v: 5 });
        const writtenBySave = new Map([[2024, written], [2023, untouched]]);
        // Edited again while the save ran: a newer document now stands under 2023.
        const newer = { v: 3 };
        s = withPending(s, "A", 2023, newer);
        s = withoutWritten(s, "A", writtenBySave);
        expect([...pendingFor(s, "A")]).toEqual([[2023, newer]]);
        expect(pendingFor(s, "B").get(2024)).toEqual({ v: 5 });
        // An equal but newer object counts as an edit too: identity decides.
        s = withoutWritten(s, "A", new Map([[2023, { v: 3 }]]));
        expect(pendingFor(s, "A").size).toBe(1);
        s = withoutWritten(s, "A", new Map([[2023, newer]]));
        expect(s.has("A")).toBe(false);
    });
    it("lays the pending documents over the stored ones", () => {
        const stored = new Map([[2024, { v: 1 }], [2023, { v: 2 }]]);
        const shown = overlay(stored, new Map([[2023, { v: 7 }], [2022, { v: 8 }]]));
        expect([...shown]).toEqual([[2024, { v: 1 }], [2023, { v: 7 }], [2022, { v: 8 }]]);
        expect(stored.get(2023)).toEqual({ v: 2 });
    });
});
