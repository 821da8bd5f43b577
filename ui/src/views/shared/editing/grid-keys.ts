// Spreadsheet-style keyboard handling of an editing table, as pure decisions.
// Positions count only the rows that carry cells (section headers have none)
// and the value columns.

export interface CellPosition {
  row: number;
  col: number;
}

export type Direction = "up" | "down" | "left" | "right";

export interface KeyInput {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
}

/**
 * A jump as in a spreadsheet: Home/End to the row's first/last cell, Ctrl+Home/End
 * to the grid's first/last cell, Ctrl+arrow to the grid's edge in that direction.
 */
export type Jump = "home" | "end" | "first" | "last" | Direction;

/** What a key does while a cell is selected and no box is open. */
export type SelectionAction =
  | { kind: "move"; direction: Direction }
  | { kind: "jump"; to: Jump; extend: boolean }
  /** Tab: the next cell in the row, or out of the grid at its edge. */
  | { kind: "tab"; backwards: boolean }
  /** Escape: the focus goes back to the page's controls above the grid. */
  | { kind: "leave" }
  /** Shift+arrow: the selection grows or shrinks towards `direction`, the anchor stays. */
  | { kind: "extend"; direction: Direction }
  /** Delete or Backspace: the selected amounts become 0. */
  | { kind: "clear" }
  | { kind: "open"; text?: string }
  | { kind: "none" };

/** What a key does inside an open box. */
export type BoxAction =
  | { kind: "commit"; then?: Direction }
  | { kind: "cancel" }
  | { kind: "type" };

const ARROWS: Record<string, Direction> = {
  ArrowUp: "up",
  ArrowDown: "down",
  ArrowLeft: "left",
  ArrowRight: "right",
};

export function move(
  at: CellPosition,
  direction: Direction,
  rowCount: number,
  colCount: number,
): CellPosition {
  const clamp = (n: number, size: number) => Math.max(0, Math.min(size - 1, n));
  switch (direction) {
    case "up":
      return { row: clamp(at.row - 1, rowCount), col: at.col };
    case "down":
      return { row: clamp(at.row + 1, rowCount), col: at.col };
    case "left":
      return { row: at.row, col: clamp(at.col - 1, colCount) };
    case "right":
      return { row: at.row, col: clamp(at.col + 1, colCount) };
  }
}

/**
 * Any printable character starts a cell's text, as in a spreadsheet: an amount
 * typed as "Rp. 5.000.000" keeps its "R", and the amount reader decides.
 */
function startsValue(key: string): boolean {
  return [...key].length === 1 && key > " ";
}

export function selectionKey(input: KeyInput): SelectionAction {
  if (input.altKey || input.metaKey) return { kind: "none" };
  const arrow = ARROWS[input.key];
  if (input.ctrlKey) {
    if (arrow) return { kind: "jump", to: arrow, extend: input.shiftKey === true };
    if (input.key === "Home") return { kind: "jump", to: "first", extend: input.shiftKey === true };
    if (input.key === "End") return { kind: "jump", to: "last", extend: input.shiftKey === true };
    return { kind: "none" };
  }
  if (arrow) return { kind: input.shiftKey ? "extend" : "move", direction: arrow };
  if (input.key === "Home") return { kind: "jump", to: "home", extend: input.shiftKey === true };
  if (input.key === "End") return { kind: "jump", to: "end", extend: input.shiftKey === true };
  if (input.key === "Delete" || input.key === "Backspace") return { kind: "clear" };
  if (input.key === "Tab") return { kind: "tab", backwards: input.shiftKey === true };
  if (input.key === "Escape") return { kind: "leave" };
  if (input.key === "Enter" || input.key === "F2") return { kind: "open" };
  if (startsValue(input.key)) return { kind: "open", text: input.key };
  return { kind: "none" };
}

/** Where a jump lands, before cells without content are skipped. */
export function jumpTarget(at: CellPosition, to: Jump, rowCount: number, colCount: number): CellPosition {
  const lastRow = Math.max(0, rowCount - 1);
  const lastCol = Math.max(0, colCount - 1);
  switch (to) {
    case "home":
    case "left":
      return { row: at.row, col: 0 };
    case "end":
    case "right":
      return { row: at.row, col: lastCol };
    case "first":
      return { row: 0, col: 0 };
    case "last":
      return { row: lastRow, col: lastCol };
    case "up":
      return { row: 0, col: at.col };
    case "down":
      return { row: lastRow, col: at.col };
  }
}

export function boxKey(input: KeyInput): BoxAction {
  if (input.key === "Enter") return { kind: "commit", then: input.shiftKey ? "up" : "down" };
  if (input.key === "Tab") return { kind: "commit", then: input.shiftKey ? "left" : "right" };
  if (input.key === "Escape") return { kind: "cancel" };
  return { kind: "type" };
}
