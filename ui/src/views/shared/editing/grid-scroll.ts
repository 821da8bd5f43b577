// Scrolling a table so that a cell is wholly visible: the sticky label column
// (and header row, and a column frozen at the right) cover part of the
// scrolling area, so the browser's own "scroll into view" leaves a cell under them.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Frozen {
  left: number;
  top: number;
  right: number;
}

/** The scroll (x, y) to add so that `cell` lies inside the part of `view` the frozen parts leave free. */
export function revealDelta(cell: Box, view: Box, frozen: Frozen): { x: number; y: number } {
  const axis = (start: number, end: number, freeStart: number, freeEnd: number) => {
    if (start < freeStart) return start - freeStart;
    // Too wide to fit: its start is what counts.
    if (end > freeEnd) return Math.min(end - freeEnd, start - freeStart);
    return 0;
  };
  return {
    x: axis(cell.left, cell.right, view.left + frozen.left, view.right - frozen.right),
    y: axis(cell.top, cell.bottom, view.top + frozen.top, view.bottom),
  };
}
