import { describe, expect, it, vi } from "vitest";
import { writePending } from "./save-loop";
function plan(stored, entries, failOn) {
    const calls = [];
    const p = {
        tickerId: "T",
        entries,
        readStored: async () => {
            calls.push("read");
            return stored;
        },
        matches: (data, key) => data.key === key,
        prepare: (doc) => ({ ...doc, v: doc.v * 10 }),
        update: async (id, doc) => {
            if (doc.key === failOn)
                throw "disk I/O error";
            calls.push(`update ${id} ${doc.v}`);
        },
        create: async (doc) => {
            if (doc.key === failOn)
                throw new Error("broken bridge");
            calls.push(`create ${doc.key} ${doc.v}`);
        },
        heading: "Saving:",
        traceSteps: true,
    };
    return { p, calls };
}
describe("writePending", () => {
    vi.spyOn(console, "log").mockImplementation(() => { });
    vi.spyOn(console, "error").mockImplementation(() => { });
    const stored = [
        { id: "e-broken", data_json: "{not json" },
        { id: "e-b-new", data_json: JSON.stringify({ key: "b" }) },
        { id: "e-b-old", data_json: JSON.stringify({ key: "b" }) },
    ];
    const a = { key: "a", v: 1 };
    const b = { key: "b", v: 2 };
    it("updates the first stored match, creates the rest, in entry order, after one fresh read", async () => {
        const { p, calls } = plan(stored, [["b", b], ["a", a]]);
        const outcome = await writePending(p);
        expect(calls).toEqual(["read", "update e-b-new 20", "create a 10"]);
        expect(outcome).toEqual({ ok: true, written: new Map([["b", b], ["a", a]]) });
        // The written map holds the pending objects themselves, not the prepared copies.
        if (outcome.ok)
            expect(outcome.written.get("b")).toBe(b);
    });
    it.each([
        ["the core's plain text", "b", "disk I/O error", ["read"]],
        ["an error object's message", "a", "broken bridge", ["read", "update e-b-new 20"]],
    ])("stops at the first failure with %s", async (_, failOn, text, done) => {
        const { p, calls } = plan(stored, [["b", b], ["a", a]], failOn);
        expect(await writePending(p)).toEqual({ ok: false, error: text });
        expect(calls).toEqual(done);
    });
    it("fails before writing when the fresh read or the last check fails", async () => {
        const { p, calls } = plan(stored, [["a", a]]);
        p.readStored = async () => Promise.reject("database is locked");
        expect(await writePending(p)).toEqual({ ok: false, error: "database is locked" });
        const second = plan(stored, [["a", a]]);
        second.p.prepare = () => {
            throw new Error("invalid document");
        };
        expect(await writePending(second.p)).toEqual({ ok: false, error: "invalid document" });
        expect([...calls, ...second.calls]).toEqual(["read"]);
    });
});
