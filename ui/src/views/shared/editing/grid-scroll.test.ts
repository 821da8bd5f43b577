import { describe, expect, it } from "vitest";
import { revealDelta } from "./grid-scroll";

// A view of 1000 x 500 at (0, 0) with a 240 px label column, a 36 px header and a 120 px frozen total.
const view = { left: 0, top: 0, right: 1000, bottom: 500 };
const frozen = { left: 240, top: 36, right: 120 };
const cell = (left: number, top: number, width = 112, height = 28) => ({ left, top, right: left + width, bottom: top + height });

describe("revealing a cell beside the frozen parts", () => {
  it.each([
    ["wholly free", cell(300, 100), { x: 0, y: 0 }],
    ["exactly at the label column's edge", cell(240, 36), { x: 0, y: 0 }],
    ["one pixel under the label column", cell(239, 100), { x: -1, y: 0 }],
    ["wholly under the label column (January after moving left)", cell(20, 100), { x: -220, y: 0 }],
    ["under the frozen total at the right", cell(800, 100), { x: 32, y: 0 }],
    ["exactly at the frozen total's edge", cell(768, 100), { x: 0, y: 0 }],
    ["under the header row", cell(300, 20), { x: 0, y: -16 }],
    ["below the view", cell(300, 490), { x: 0, y: 18 }],
    ["wider than the free part keeps its start in view", cell(250, 100, 900), { x: 10, y: 0 }],
  ] as const)("%s", (_, box, expected) => {
    expect(revealDelta(box, view, frozen)).toEqual(expected);
  });
});
