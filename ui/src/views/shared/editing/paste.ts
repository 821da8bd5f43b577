// Pasting a block copied from a spreadsheet: tab-separated cells,
// newline-separated rows, usually with a trailing newline.

import type { CellPosition } from "./grid-keys";

export interface PastedCell extends CellPosition {
  text: string;
}

export function parseBlock(text: string): string[][] {
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return lines.map((line) => line.split("\t"));
}

/** Lays the block out from `start` to the right and down; what falls outside the grid is left out. */
export function placeBlock(
  start: CellPosition,
  block: readonly (readonly string[])[],
  rowCount: number,
  colCount: number,
): PastedCell[] {
  const cells: PastedCell[] = [];
  block.forEach((line, r) => {
    const row = start.row + r;
    if (row >= rowCount) return;
    line.forEach((text, c) => {
      const col = start.col + c;
      if (col < colCount) cells.push({ row, col, text });
    });
  });
  return cells;
}
