// The selected cell and the anchor of a selected block: moves and jumps past
// the empty cells of group labels, the selected cell brought into view after a
// keyboard move, and the handle that selects a cell from outside the grid.

import { useCallback, useEffect, useRef, useState, type FocusEvent, type MutableRefObject } from "react";
import { jumpTarget, move, type CellPosition, type Direction, type Jump } from "./grid-keys";
import { revealDelta } from "./grid-scroll";
import type { GridAccess } from "./grid-access";

export interface EditingGridHandle {
  /** Selects the cell of this row and column, brings it into view and gives the grid the focus. */
  focusCell: (rowId: string, col: number) => void;
}

export interface GridSelection {
  selected: CellPosition | null;
  anchor: CellPosition | null;
  setSelected: (at: CellPosition) => void;
  setAnchor: (at: CellPosition) => void;
  /** With `extend` the anchor stays where it is and the block grows or shrinks. */
  moveTo: (at: CellPosition, direction: Direction, extend?: boolean) => void;
  jumpTo: (at: CellPosition, to: Jump, extend: boolean) => void;
  onFocus: (e: FocusEvent<HTMLDivElement>) => void;
}

/**
 * Scrolls the cell into the part of the scrolling area that the sticky label
 * column, header row and frozen total leave free.
 */
function revealCell(container: HTMLElement | null, at: CellPosition): void {
  const cellBox = container?.querySelector(`[data-row="${at.row}"][data-col="${at.col}"]`)?.closest("td");
  const scroller = container?.querySelector<HTMLElement>("[data-view-scroll]");
  if (!cellBox || !scroller) return;
  const frame = scroller.getBoundingClientRect();
  const width = (el: Element | null | undefined) => el?.getBoundingClientRect().width ?? 0;
  const delta = revealDelta(
    cellBox.getBoundingClientRect(),
    { left: frame.left, top: frame.top, right: frame.left + scroller.clientWidth, bottom: frame.top + scroller.clientHeight },
    {
      left: width(scroller.querySelector("thead th")),
      top: scroller.querySelector("thead")?.getBoundingClientRect().height ?? 0,
      right: cellBox.hasAttribute("data-frozen") ? 0 : width(scroller.querySelector("thead th[data-frozen]")),
    },
  );
  if (delta.x !== 0 || delta.y !== 0) scroller.scrollBy({ left: delta.x, top: delta.y });
}

export function useGridSelection(access: GridAccess, handle?: MutableRefObject<EditingGridHandle | null>): GridSelection {
  const [selected, setSelected] = useState<CellPosition | null>(null);
  const [anchor, setAnchor] = useState<CellPosition | null>(null);
  access.publish({ selected, anchor });
  // Set by keyboard moves only: a clicked cell is in view already.
  const revealRef = useRef(false);
  const { cellAt, latest } = access;

  // Moves past the empty cells of group labels; at the edge the selection stays.
  const moveTo = useCallback((at: CellPosition, direction: Direction, extend = false) => {
    const { gridRows: all, columns: cols } = latest.current;
    let next = move(at, direction, all.length, cols.length);
    for (let prev = at; !extend && cellAt(next) === null && (next.row !== prev.row || next.col !== prev.col); ) {
      prev = next;
      next = move(next, direction, all.length, cols.length);
    }
    if (!extend && cellAt(next) === null) next = at;
    revealRef.current = true;
    setSelected(next);
    if (!extend) setAnchor(next);
  }, [cellAt, latest]);

  // A jump lands on the nearest cell with content on the way back towards where it started.
  const jumpTo = useCallback((at: CellPosition, to: Jump, extend: boolean) => {
    const { gridRows: all, columns: cols } = latest.current;
    let next = jumpTarget(at, to, all.length, cols.length);
    const back: Direction[] = [next.row > at.row ? "up" : "down", next.col > at.col ? "left" : "right"];
    for (const direction of back) {
      for (let prev = at; cellAt(next) === null && (next.row !== prev.row || next.col !== prev.col); ) {
        prev = next;
        next = move(next, direction, all.length, cols.length);
      }
    }
    if (cellAt(next) === null) next = at;
    revealRef.current = true;
    setSelected(next);
    if (!extend) setAnchor(next);
  }, [cellAt, latest]);

  // After the commit, so the one layout this needs is the one the frame needs anyway.
  useEffect(() => {
    if (!selected || !revealRef.current) return;
    revealRef.current = false;
    revealCell(access.container.current, selected);
  }, [selected, access]);

  useEffect(() => {
    if (!handle) return;
    handle.current = {
      focusCell: (rowId, col) => {
        const row = latest.current.gridRows.findIndex((r) => r.id === rowId);
        if (row < 0) return;
        revealRef.current = true;
        setSelected({ row, col });
        setAnchor({ row, col });
        access.container.current?.focus({ preventScroll: true });
      },
    };
    return () => {
      handle.current = null;
    };
  }, [handle, access, latest]);

  const onFocus = (e: FocusEvent<HTMLDivElement>) => {
    // Reached with the Tab key: start at the first cell so the arrows work at once. The
    // updates see any selection queued before the focus (a jump from "Temuan" sets one).
    if (e.target === access.container.current && !selected) {
      setSelected((cur) => cur ?? { row: 0, col: 0 });
      setAnchor((cur) => cur ?? { row: 0, col: 0 });
    }
  };

  return { selected, anchor, setSelected, setAnchor, moveTo, jumpTo, onFocus };
}
