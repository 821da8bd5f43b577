import { describe, expect, it } from "vitest";
import { boxKey, jumpTarget, move, selectionKey } from "./grid-keys";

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
    [{ key: "ArrowDown" }, { kind: "move", direction: "down" }],
    [{ key: "ArrowLeft", shiftKey: true }, { kind: "extend", direction: "left" }],
    [{ key: "Delete" }, { kind: "clear" }],
    [{ key: "Backspace" }, { kind: "clear" }],
    [{ key: "Tab" }, { kind: "tab", backwards: false }],
    [{ key: "Tab", shiftKey: true }, { kind: "tab", backwards: true }],
    [{ key: "Escape" }, { kind: "leave" }],
    [{ key: "Home" }, { kind: "jump", to: "home", extend: false }],
    [{ key: "End", shiftKey: true }, { kind: "jump", to: "end", extend: true }],
    [{ key: "Home", ctrlKey: true }, { kind: "jump", to: "first", extend: false }],
    [{ key: "End", ctrlKey: true, shiftKey: true }, { kind: "jump", to: "last", extend: true }],
    [{ key: "ArrowRight", ctrlKey: true }, { kind: "jump", to: "right", extend: false }],
    [{ key: "ArrowUp", ctrlKey: true, shiftKey: true }, { kind: "jump", to: "up", extend: true }],
    // Any printable character starts the text, letters of "Rp." included.
    [{ key: "7" }, { kind: "open", text: "7" }],
    [{ key: "(" }, { kind: "open", text: "(" }],
    [{ key: "R" }, { kind: "open", text: "R" }],
    [{ key: "p" }, { kind: "open", text: "p" }],
    [{ key: "é" }, { kind: "open", text: "é" }],
    [{ key: " " }, { kind: "none" }],
    [{ key: "Enter" }, { kind: "open" }],
    [{ key: "F2" }, { kind: "open" }],
    [{ key: "c", ctrlKey: true }, { kind: "none" }],
    [{ key: "v", metaKey: true }, { kind: "none" }],
    [{ key: "r", altKey: true }, { kind: "none" }],
    [{ key: "Shift", shiftKey: true }, { kind: "none" }],
  ] as const)("%j", (input, expected) => {
    expect(selectionKey(input)).toEqual(expected);
  });
});

describe("jumps", () => {
  const at = { row: 2, col: 3 };
  it.each([
    ["home", { row: 2, col: 0 }],
    ["end", { row: 2, col: 12 }],
    ["first", { row: 0, col: 0 }],
    ["last", { row: 9, col: 12 }],
    ["up", { row: 0, col: 3 }],
    ["down", { row: 9, col: 3 }],
    ["left", { row: 2, col: 0 }],
    ["right", { row: 2, col: 12 }],
  ] as const)("%s from row 2, column 3 of 10 x 13", (to, expected) => {
    expect(jumpTarget(at, to, 10, 13)).toEqual(expected);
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
