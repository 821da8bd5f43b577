import { describe, expect, it } from "vitest";
import { initialUpdateState, openDialog, updateReducer, } from "./update-state";
const release = { version: "0.0.2", body: null, date: "2026-12-01" };
function run(actions, from = initialUpdateState) {
    return actions.reduce(updateReducer, from);
}
describe("update state machine", () => {
    it.each([
        { name: "idle", actions: [], dialog: null },
        { name: "checking", actions: [{ type: "check-started" }], dialog: null },
        {
            name: "offered",
            actions: [{ type: "check-started" }, { type: "check-found", update: release }],
            dialog: "update",
        },
        {
            name: "nothing found",
            actions: [{ type: "check-started" }, { type: "check-ended" }],
            dialog: null,
        },
        {
            name: "dismissed with Nanti Saja",
            actions: [
                { type: "check-found", update: release },
                { type: "dismissed" },
            ],
            dialog: null,
        },
        {
            name: "a new check after dismissing offers again",
            actions: [
                { type: "check-found", update: release },
                { type: "dismissed" },
                { type: "check-started" },
                { type: "check-found", update: release },
            ],
            dialog: "update",
        },
        {
            name: "downloading",
            actions: [
                { type: "check-found", update: release },
                { type: "download-started" },
            ],
            dialog: "download",
        },
        {
            name: "a failed download offers the update again",
            actions: [
                { type: "check-found", update: release },
                { type: "download-started" },
                { type: "download-failed" },
            ],
            dialog: "update",
        },
        {
            name: "finished",
            actions: [
                { type: "check-found", update: release },
                { type: "download-started" },
                { type: "download-finished" },
            ],
            dialog: "finished",
        },
        {
            name: "an install failing after the download finished offers again",
            actions: [
                { type: "check-found", update: release },
                { type: "download-started" },
                { type: "download-finished" },
                { type: "download-failed" },
            ],
            dialog: "update",
        },
        {
            name: "no download without an offer",
            actions: [{ type: "download-started" }],
            dialog: null,
        },
    ])("$name", ({ actions, dialog }) => {
        expect(openDialog(run(actions))).toBe(dialog);
    });
    it("a check clears the previous offer, the finished flag and the progress", () => {
        const done = run([
            { type: "check-found", update: release },
            { type: "download-started" },
            { type: "progress", percent: 67 },
            { type: "download-finished" },
        ]);
        expect(done.progress).toBe(67);
        const next = updateReducer(done, { type: "check-started" });
        expect(next).toEqual({ ...initialUpdateState, checking: true });
    });
    it("a retried download starts from 0% and late progress is ignored", () => {
        const failed = run([
            { type: "check-found", update: release },
            { type: "download-started" },
            { type: "progress", percent: 40 },
            { type: "download-failed" },
        ]);
        expect(updateReducer(failed, { type: "progress", percent: 90 }).progress).toBe(40);
        expect(updateReducer(failed, { type: "download-started" }).progress).toBe(0);
    });
});
