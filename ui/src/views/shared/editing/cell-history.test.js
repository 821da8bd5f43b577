import { describe, expect, it } from "vitest";
import { cellVersions } from "./cell-history";
const row = (at, dpp, who = "ana", origin = "app") => ({
    changed_at: at,
    changed_by: who,
    origin,
    after: dpp === null ? null : { data_json: JSON.stringify({ dpp, other: at }) },
});
const readDpp = (doc) => {
    const v = doc.dpp;
    return typeof v === "number" ? v : null;
};
describe("cellVersions", () => {
    it("keeps the write that gave each value, newest first, and drops those that changed only other cells", () => {
        const rows = [
            row("t6", null), // hard delete: no document after it
            row("t5", 30), // another cell of the document changed
            row("t4", 30, "budi", "cli"),
            row("t3", 20),
            row("t2", 10),
            row("t1", 10),
        ];
        expect(cellVersions(rows, readDpp)).toEqual([
            { at: "t4", who: "budi", origin: "cli", value: 30 },
            { at: "t3", who: "ana", origin: "app", value: 20 },
            { at: "t1", who: "ana", origin: "app", value: 10 },
        ]);
    });
    it("skips rows whose document cannot be read or holds no value for the cell", () => {
        const broken = { changed_at: "t3", changed_by: "", origin: "app", after: { data_json: "{oops" } };
        expect(cellVersions([broken, row("t2", 5), { ...row("t1", 0), after: { data_json: "{}" } }], readDpp)).toEqual([
            { at: "t2", who: "ana", origin: "app", value: 5 },
        ]);
        expect(cellVersions([], readDpp)).toEqual([]);
    });
});
