import { describe, expect, it } from "vitest";
import { parseBlock, placeBlock } from "./paste";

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
});
