// The keys of the editing grid while a cell is selected and no box is open:
// moves, jumps and block selection, Tab and Escape out of the grid, Delete on
// a block, Ctrl+H for a cell's history, and typing or Enter to open a box.

import type { KeyboardEvent } from "react";
import { toast } from "@/shell/notify";
import { blockCells } from "./block";
import { selectionKey, type CellPosition, type SelectionAction } from "./grid-keys";
import type { CellChange, GridAccess } from "./grid-access";
import type { GridSelection } from "./grid-selection";
import type { GridEditBox } from "./grid-edit-box";
import type { GridHistory } from "./grid-history";

const FOCUSABLE =
  "a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex='-1'])";

/** The page's next control after (or before) the grid, for Tab at its edges and Escape. */
function focusBeside(container: HTMLElement, backwards: boolean): boolean {
  const all = [...document.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !container.contains(el) && el.getClientRects().length > 0 && !el.closest("[aria-hidden='true'], #print-root"),
  );
  const after = all.filter((el) => container.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING);
  const before = all.filter((el) => container.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_PRECEDING);
  const target = backwards ? before[before.length - 1] : after[0];
  if (!target) return false;
  target.focus();
  return true;
}

/** Every selected amount that takes input becomes 0, as one change. */
function clearBlock(access: GridAccess): void {
  const block = access.currentBlock();
  if (!block) return;
  const changes: CellChange[] = [];
  for (const at of blockCells(block)) {
    const content = access.cellAt(at);
    if (!access.takesInput(content) || content.kind !== "number" || content.value === 0) continue;
    changes.push({ row: access.latest.current.gridRows[at.row]!, col: at.col, value: 0 });
  }
  if (changes.length > 0) access.latest.current.onChanges(changes);
}

interface GridParts {
  access: GridAccess;
  selection: GridSelection;
  editBox: GridEditBox;
  history: GridHistory;
}

/** Tab moves along the row; at the grid's edge the focus goes on to the page's next control. */
function tab(e: KeyboardEvent<HTMLDivElement>, { access, selection }: GridParts, at: CellPosition, backwards: boolean): void {
  const container = access.container.current;
  const edge = backwards ? at.col === 0 : at.col === access.latest.current.columns.length - 1;
  e.preventDefault();
  if (edge && container && focusBeside(container, backwards)) return;
  selection.moveTo(at, backwards ? "left" : "right");
}

/** Typing or Enter opens the box of a cell that takes input; in view mode a hint says how to edit. */
function open(e: KeyboardEvent<HTMLDivElement>, { access, selection, editBox }: GridParts, at: CellPosition, text?: string): void {
  const content = access.cellAt(at);
  if (!access.takesInput(content)) {
    if (content !== null && !access.latest.current.isEditing && text === undefined) {
      e.preventDefault();
      toast.info("Mode Lihat", { description: "Tekan Ctrl+E atau tombol \u201cUbah\u201d untuk mengisi sel." });
    }
    return;
  }
  e.preventDefault();
  selection.setAnchor(at);
  editBox.open(at, text);
}

function act(e: KeyboardEvent<HTMLDivElement>, parts: GridParts, at: CellPosition, action: SelectionAction): void {
  const { access, selection } = parts;
  switch (action.kind) {
    case "none":
      return;
    case "move":
    case "extend":
      e.preventDefault();
      selection.moveTo(at, action.direction, action.kind === "extend");
      return;
    case "jump":
      e.preventDefault();
      selection.jumpTo(at, action.to, action.extend);
      return;
    case "tab":
      tab(e, parts, at, action.backwards);
      return;
    case "leave": {
      const container = access.container.current;
      if (container && focusBeside(container, true)) e.preventDefault();
      return;
    }
    case "clear":
      e.preventDefault();
      if (access.latest.current.isEditing) clearBlock(access);
      return;
    case "open":
      open(e, parts, at, action.text);
  }
}

/** The grid's key handler; keys in an open box are the box's own. */
export function gridKeyDown(parts: GridParts): (e: KeyboardEvent<HTMLDivElement>) => void {
  return (e) => {
    const { box, selected } = parts.access.latest.current;
    if (box || !selected || e.target !== parts.access.container.current) return;
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === "h") {
      e.preventDefault();
      parts.history.openHistory(selected);
      return;
    }
    act(e, parts, selected, selectionKey(e));
  };
}
