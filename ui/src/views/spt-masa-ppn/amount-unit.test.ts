import { describe, expect, it } from "vitest";
import { shownAmount } from "@/views/shared/compact-grid";
import { gridFits, unitWithoutChoice } from "./amount-unit";

describe("shownAmount", () => {
  it.each([
    [1_234_567_890, "rupiah", "1.234.567.890"],
    [1_234_567_890, "ribuan", "1.234.568"],
    [-1_234_567_890, "ribuan", "-1.234.568"],
    [1_499, "ribuan", "1"],
    [1_500, "ribuan", "2"],
    [-400, "ribuan", "0"],
    [0, "ribuan", "0"],
  ] as const)("%d in %s reads %s", (n, unit, text) => {
    expect(shownAmount(n, unit)).toBe(text);
  });
});

describe("gridFits", () => {
  // Label 176, twelve months of 60 and a total of 80: 176 + 720 + 80 + 8 (room for the scroll bar) + 2 (borders) = 986.
  const grid = { label: 176, column: 60, total: 80, columns: 13 };
  it.each([
    [986, true],
    [985, false],
    [0, true], // not laid out yet (or no layout at all): whole rupiah until the width is known
  ])("at %d px: %s", (width, fits) => {
    expect(gridFits(width, grid)).toBe(fits);
  });
});

describe("unitWithoutChoice", () => {
  const layout = { label: 176, columns: 13 };
  it.each([
    ["whole rupiah that fit", 986, { column: 60, total: 80 }, { column: 50, total: 70 }, "rupiah"],
    ["figures one pixel too wide, narrower in thousands", 985, { column: 60, total: 80 }, { column: 50, total: 70 }, "ribuan"],
    ["only the total narrower in thousands", 985, { column: 60, total: 80 }, { column: 60, total: 70 }, "ribuan"],
    // A wide text sets the width in both units: thousands would fit no better and hide small amounts.
    ["a text too wide in either unit", 985, { column: 60, total: 80 }, { column: 60, total: 80 }, "rupiah"],
  ] as const)("%s: %s", (_case, width, rupiah, ribuan, unit) => {
    expect(unitWithoutChoice(width, layout, { rupiah, ribuan })).toBe(unit);
  });
});
