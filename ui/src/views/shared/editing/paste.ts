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

/** Nothing on the clipboard (or only line breaks): a paste of it changes nothing. */
export function isEmptyPaste(text: string): boolean {
  return text.replace(/[\r\n]/g, "") === "";
}

/** Rows become columns: a spreadsheet's months-as-rows block laid along a row. */
export function transpose(block: readonly (readonly string[])[]): string[][] {
  const width = Math.max(0, ...block.map((line) => line.length));
  return Array.from({ length: width }, (_, c) => block.map((line) => line[c] ?? ""));
}

/** Cells of the block that find no input: outside the grid, or on a cell that takes none. */
export function missedCells(
  start: CellPosition,
  block: readonly (readonly string[])[],
  rowCount: number,
  colCount: number,
  takesInput: (at: CellPosition) => boolean,
): number {
  const total = block.reduce((n, line) => n + line.length, 0);
  return total - placeBlock(start, block, rowCount, colCount).filter((p) => takesInput(p)).length;
}

/**
 * Whether to offer the block turned: it is taller than wide (months as rows,
 * the usual spreadsheet layout), some of it finds no input as it is, and all
 * of it does when turned.
 */
export function offerTransposed(
  start: CellPosition,
  block: readonly (readonly string[])[],
  rowCount: number,
  colCount: number,
  takesInput: (at: CellPosition) => boolean,
): boolean {
  const width = Math.max(0, ...block.map((line) => line.length));
  if (block.length <= width) return false;
  return (
    missedCells(start, block, rowCount, colCount, takesInput) > 0 &&
    missedCells(start, transpose(block), rowCount, colCount, takesInput) === 0
  );
}
