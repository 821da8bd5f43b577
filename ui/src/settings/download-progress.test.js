import { describe, expect, it } from "vitest";
import { applyDownloadEvent, initialDownloadProgress, parseDownloadEvent, } from "./download-progress";
const started = (contentLength) => ({
    event: "Started",
    data: contentLength === undefined ? {} : { contentLength },
});
const chunk = (chunkLength) => ({
    event: "Progress",
    data: { chunkLength },
});
const finished = { event: "Finished" };
function percents(events) {
    const seen = [];
    let state = initialDownloadProgress;
    for (const e of events) {
        state = applyDownloadEvent(state, e);
        seen.push(state.percent);
    }
    return seen;
}
describe("download progress", () => {
    it.each([
        {
            name: "three 1,000-byte chunks of 3,000",
            events: [started(3000), chunk(1000), chunk(1000), chunk(1000), finished],
            expected: [0, 33, 67, 100, 100],
        },
        {
            name: "no announced size stays at 0",
            events: [started(), chunk(1000), chunk(5000), finished],
            expected: [0, 0, 0, 0],
        },
        {
            name: "an announced size of 0 counts as none",
            events: [started(0), chunk(10)],
            expected: [0, 0],
        },
        {
            name: "halves round up",
            events: [started(200), chunk(1), chunk(100)],
            expected: [0, 1, 51],
        },
        {
            name: "more bytes than announced stop at 100",
            events: [started(1000), chunk(900), chunk(900)],
            expected: [0, 90, 100],
        },
    ])("$name", ({ events, expected }) => {
        expect(percents(events)).toEqual(expected);
    });
});
describe("channel messages", () => {
    it.each([
        [{ event: "Started", data: { contentLength: 3000 } }, started(3000)],
        [{ event: "Started", data: {} }, started()],
        [{ event: "Started", data: { contentLength: null } }, started()],
        [{ event: "Started" }, started()],
        [{ event: "Progress", data: { chunkLength: 512 } }, chunk(512)],
        [{ event: "Finished" }, finished],
    ])("reads %j", (message, expected) => {
        expect(parseDownloadEvent(message)).toEqual(expected);
    });
    it.each([
        null,
        "Progress",
        { event: "Progress", data: {} },
        { event: "Progress", data: { chunkLength: "10" } },
        { event: "Progress", data: { chunkLength: -1 } },
        { event: "Paused" },
    ])("ignores %j", (message) => {
        expect(parseDownloadEvent(message)).toBeNull();
    });
});
