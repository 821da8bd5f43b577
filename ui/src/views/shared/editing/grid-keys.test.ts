import { describe, expect, it } from "vitest";
import { boxKey, move, selectionKey } from "./grid-keys";

describe("move", () => {
  it.each([
    [{ row: 1, col: 1 }, "down", { row: 2, col: 1 }],
    [{ row: 1, col: 1 }, "up", { row: 0, col: 1 }],
    [{ row: 1, col: 1 }, "left", { row: 1, col: 0 }],
    [{ row: 1, col: 1 }, "right", { row: 1, col: 2 }],
    [{ row: 0, col: 0 }, "up", { row: 0, col: 0 }],
    [{ row: 0, col: 0 }, "left", { row: 0, col: 0 }],
    [{ row: 4, col: 2 }, "down", { row: 4, col: 2 }],
    [{ row: 4, col: 2 }, "right", { row: 4, col: 2 }],
  ] as const)("from %j %s → %j (5 rows, 3 columns)", (at, direction, expected) => {
    expect(move(at, direction, 5, 3)).toEqual(expected);
  });
});

describe("keys on a selected cell", () => {
  it.each([
    [{ key: "ArrowDown" }, "number", { kind: "move", direction: "down" }],
    [{ key: "ArrowLeft" }, "text", { kind: "move", direction: "left" }],
    [{ key: "ArrowDown", shiftKey: true }, "number", { kind: "extend", direction: "down" }],
    [{ key: "ArrowLeft", shiftKey: true }, "text", { kind: "extend", direction: "left" }],
    [{ key: "Delete" }, "number", { kind: "clear" }],
    [{ key: "Backspace" }, "text", { kind: "clear" }],
    [{ key: "Tab" }, "number", { kind: "move", direction: "right" }],
    [{ key: "Tab", shiftKey: true }, "number", { kind: "move", direction: "left" }],
    [{ key: "7" }, "number", { kind: "open", text: "7" }],
    [{ key: "-" }, "number", { kind: "open", text: "-" }],
    [{ key: "(" }, "number", { kind: "open", text: "(" }],
    [{ key: "," }, "number", { kind: "open", text: "," }],
    [{ key: "a" }, "number", { kind: "none" }],
    [{ key: "P" }, "text", { kind: "open", text: "P" }],
    [{ key: "Enter" }, "number", { kind: "open" }],
    [{ key: "F2" }, "text", { kind: "open" }],
    [{ key: "c", ctrlKey: true }, "text", { kind: "none" }],
    [{ key: "v", metaKey: true }, "number", { kind: "none" }],
    [{ key: "Shift", shiftKey: true }, "text", { kind: "none" }],
  ] as const)("%j on a %s cell", (input, kind, expected) => {
    expect(selectionKey(input, kind)).toEqual(expected);
  });
});

describe("keys in an open box", () => {
  it.each([
    [{ key: "Enter" }, { kind: "commit", then: "down" }],
    [{ key: "Enter", shiftKey: true }, { kind: "commit", then: "up" }],
    [{ key: "Tab" }, { kind: "commit", then: "right" }],
    [{ key: "Tab", shiftKey: true }, { kind: "commit", then: "left" }],
    [{ key: "Escape" }, { kind: "cancel" }],
    [{ key: "ArrowDown" }, { kind: "type" }],
    [{ key: "5" }, { kind: "type" }],
  ] as const)("%j", (input, expected) => {
    expect(boxKey(input)).toEqual(expected);
  });
});
