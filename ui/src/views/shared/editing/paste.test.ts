import { describe, expect, it } from "vitest";
import { isEmptyPaste, missedCells, offerTransposed, parseBlock, placeBlock, transpose } from "./paste";

describe("paste", () => {
  it.each([
    ["a spreadsheet block with a trailing newline", "1\t2\n3\t4\n", [["1", "2"], ["3", "4"]]],
    ["Windows line ends", "1\t2\r\n3\t4\r\n", [["1", "2"], ["3", "4"]]],
    ["a single value", "1500.5", [["1500.5"]]],
    ["blank cells kept in place", "1\t\t3\n\t5\t", [["1", "", "3"], ["", "5", ""]]],
    ["an inner empty line kept", "1\n\n3", [["1"], [""], ["3"]]],
  ])("parses %s", (_, text, expected) => {
    expect(parseBlock(text)).toEqual(expected);
  });

  it("lays a block right and down from the start and drops what falls outside", () => {
    const cells = placeBlock({ row: 3, col: 1 }, [["a", "b", "c"], ["d", "e", "f"]], 5, 3);
    expect(cells).toEqual([
      { row: 3, col: 1, text: "a" },
      { row: 3, col: 2, text: "b" },
      { row: 4, col: 1, text: "d" },
      { row: 4, col: 2, text: "e" },
    ]);
    expect(placeBlock({ row: 4, col: 2 }, [["x"], ["y"]], 5, 3)).toEqual([{ row: 4, col: 2, text: "x" }]);
  });

  it.each([
    ["nothing", "", true],
    ["a line break only", "\r\n", true],
    ["one blank cell between tabs", "\t", false],
    ["a zero", "0", false],
  ])("an empty clipboard: %s", (_, text, empty) => {
    expect(isEmptyPaste(text)).toBe(empty);
  });

  // A grid of 4 input rows (row 1 a group label without input) and 13 columns, the last a total.
  const takes = ({ row, col }: { row: number; col: number }) => row !== 1 && col < 12;
  const months = (n: number, width = 2) => Array.from({ length: n }, (_, m) => Array.from({ length: width }, (_, c) => `${m}${c}`));

  it("turns a block", () => {
    expect(transpose([["a", "b"], ["c", "d"], ["e", "f"]])).toEqual([["a", "c", "e"], ["b", "d", "f"]]);
    expect(transpose([["a"], ["b", "c"]])).toEqual([["a", "b"], ["", "c"]]);
  });

  it.each([
    ["twelve months of two rows at January, which would run off the grid", { row: 2, col: 0 }, months(12), true],
    ["twelve months at February: turned it reaches the total column", { row: 2, col: 1 }, months(12), false],
    ["a month's column of three that fits as it is", { row: 2, col: 3 }, months(2, 1), false],
    ["one month down over the group label is offered turned", { row: 0, col: 0 }, months(3, 1), true],
    ["a wide block is never turned", { row: 0, col: 0 }, [["1", "2", "3"]], false],
    ["a square block is never turned", { row: 2, col: 0 }, months(2), false],
  ] as const)("offers turned: %s", (_, start, block, offered) => {
    expect(offerTransposed(start, block, 5, 13, takes)).toBe(offered);
  });

  it("counts the cells outside the grid and on cells without input", () => {
    // Row 1 is a group label, column 12 the total, row 5 is past the end.
    // Of 12 cells only column 11 of rows 0, 2, 3 and 4 takes input.
    expect(missedCells({ row: 0, col: 11 }, months(6, 2), 5, 13, takes)).toBe(12 - 4);
  });
});
