// What the parts of the editing grid read when an event arrives: the grid's
// latest props and state (each part publishes its own while drawing), and the
// questions every part asks of a position.

import { useEffect, useRef, useState, type MutableRefObject, type ReactNode, type RefObject } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import { blockOf, type Block } from "./block";
import type { CellHistoryPage } from "./cell-history";
import type { CellContent } from "./grid-row";
import type { CellPosition } from "./grid-keys";

/** A committed value, already read by the amount reader for amount cells. */
export interface CellChange {
  row: RowDefinition;
  col: number;
  value: number | string;
}

/** The cell whose box is open, and the text it opened with when a typed character opened it. */
export interface OpenBox {
  at: CellPosition;
  text?: string;
}

export interface GridLatest {
  cell: (row: RowDefinition, col: number) => CellContent | null;
  onChanges: (changes: CellChange[]) => void;
  loadHistory?: (row: RowDefinition, col: number) => Promise<CellHistoryPage | string>;
  isEditing: boolean;
  /** The rows that carry cells (no section headers), as the grid's positions count them. */
  gridRows: readonly RowDefinition[];
  columns: readonly ReactNode[];
  selected: CellPosition | null;
  anchor: CellPosition | null;
  box: OpenBox | null;
}

export type GridProps = Omit<GridLatest, "selected" | "anchor" | "box">;

export interface GridAccess {
  latest: MutableRefObject<GridLatest>;
  /** Sets a part's own state for the handlers to read. */
  publish: (state: Partial<Pick<GridLatest, "selected" | "anchor" | "box">>) => void;
  container: RefObject<HTMLDivElement | null>;
  cellAt: (at: CellPosition) => CellContent | null;
  /** A cell that takes a typed value now: one that takes input, in edit mode. */
  takesInput: (content: CellContent | null) => content is CellContent;
  /** The selected block (a single cell is a block of one), or null without a selection. */
  currentBlock: () => Block | null;
  /** Gives the table the focus again once React has drawn the result. */
  refocus: () => void;
  /**
   * Gives the table the focus at once, while the page is still as the browser last laid it
   * out: for a key that closes a box, before the box goes and the changed cells are drawn.
   */
  focusNow: () => void;
}

export function useGridAccess(props: GridProps): GridAccess {
  const latest = useRef<GridLatest>({ ...props, selected: null, anchor: null, box: null });
  latest.current = { ...latest.current, ...props };
  const container = useRef<HTMLDivElement>(null);
  const refocusRef = useRef(false);
  const [access] = useState<GridAccess>(() => ({
    latest,
    publish: (state) => Object.assign(latest.current, state),
    container,
    cellAt: (at) => {
      const row = latest.current.gridRows[at.row];
      return row ? latest.current.cell(row, at.col) : null;
    },
    takesInput: (content): content is CellContent => content !== null && content.inputs && latest.current.isEditing,
    currentBlock: () => {
      const { selected: focus, anchor: from } = latest.current;
      if (!focus) return null;
      return blockOf(from ?? focus, focus);
    },
    refocus: () => {
      refocusRef.current = true;
    },
    focusNow: () => {
      container.current?.focus({ preventScroll: true });
    },
  }));

  // Focus goes back to the table after a key closed a box, once React has
  // drawn the result: focusing earlier would lay out the old table first.
  useEffect(() => {
    if (!refocusRef.current) return;
    refocusRef.current = false;
    container.current?.focus({ preventScroll: true });
  });
  return access;
}
