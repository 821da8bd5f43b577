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

/** What a key does while a cell is selected and no box is open. */
export type SelectionAction =
  | { kind: "move"; direction: Direction }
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

/** Characters that start an amount; a text cell opens on any printable character. */
function startsValue(key: string, kind: "number" | "text"): boolean {
  if (key.length !== 1) return false;
  // An amount may start with a sign, a bracket of a negative amount or a decimal mark.
  return kind === "number" ? /[0-9.,(\-]/.test(key) : key >= " ";
}

export function selectionKey(input: KeyInput, kind: "number" | "text"): SelectionAction {
  if (input.ctrlKey || input.metaKey || input.altKey) return { kind: "none" };
  const arrow = ARROWS[input.key];
  if (arrow) return { kind: input.shiftKey ? "extend" : "move", direction: arrow };
  if (input.key === "Delete" || input.key === "Backspace") return { kind: "clear" };
  if (input.key === "Tab") return { kind: "move", direction: input.shiftKey ? "left" : "right" };
  if (input.key === "Enter" || input.key === "F2") return { kind: "open" };
  if (startsValue(input.key, kind)) return { kind: "open", text: input.key };
  return { kind: "none" };
}

export function boxKey(input: KeyInput): BoxAction {
  if (input.key === "Enter") return { kind: "commit", then: input.shiftKey ? "up" : "down" };
  if (input.key === "Tab") return { kind: "commit", then: input.shiftKey ? "left" : "right" };
  if (input.key === "Escape") return { kind: "cancel" };
  return { kind: "type" };
}
