// A grid drawn compact, so that a year of months and its total fit a laptop screen beside the
// module panel: figures at 12px with little padding, a narrower label column below 1536px, and
// value columns as wide as the widest figure actually shown. The grid keeps its fixed layout;
// the width is worked out here from the cells, generously, so that no figure is ever cut: a
// grid with wide figures simply scrolls, its total frozen at the right. The rules are in
// index.css under [data-density="compact"].
import type { CSSProperties, ReactNode } from "react";
import type { CellContent } from "@/views/shared/editing/editing-grid";
import { formatAmount } from "./formats";

// At 12px, as measured in the window: a tabular digit of the table's font (wider in the
// semi-bold subtotals), a dot or comma, an upper-case letter (the status texts) and any other
// character, the check marker beside a figure, and the cell's padding with a pixel to spare.
const DIGIT_PX = 7;
const BOLD_DIGIT_PX = 8.2;
const SEPARATOR_PX = 2.6;
const UPPER_CHAR_PX = 8.8;
const TEXT_CHAR_PX = 7.6;
const MARKER_PX = 18;
const PADDING_PX = 5;
// Never narrower than "Jumlah" in the header, at 12px bold with its padding.
const NARROWEST_PX = 52;

type Shown = Pick<CellContent, "value" | "kind" | "check" | "calculated">;

/** How wide a cell's content is drawn in a compact grid, in pixels. */
export function compactCellPx(cell: Shown): number {
  const marker = cell.check === undefined ? 0 : MARKER_PX;
  if (cell.kind === "text" || typeof cell.value === "string") {
    const text = String(cell.value);
    const upper = text.replace(/[^A-Z]/g, "").length;
    return upper * UPPER_CHAR_PX + (text.length - upper) * TEXT_CHAR_PX + marker + PADDING_PX;
  }
  const text = formatAmount(cell.value);
  const digits = text.replace(/\D/g, "").length;
  return digits * (cell.calculated ? BOLD_DIGIT_PX : DIGIT_PX) + (text.length - digits) * SEPARATOR_PX + marker + PADDING_PX;
}

/** The width of a value column: its widest cell, in whole pixels. */
export function compactColumnWidth(cells: Iterable<Shown | null>): number {
  let widest = NARROWEST_PX;
  for (const cell of cells) if (cell) widest = Math.max(widest, compactCellPx(cell));
  return Math.ceil(widest);
}

/**
 * Draws its grid compact: each value column `columnWidth` pixels wide, the last one (the frozen
 * total, whose sums are the longest figures) `totalWidth`.
 */
export function CompactGrid({ columnWidth, totalWidth, children }: { columnWidth: number; totalWidth: number; children: ReactNode }) {
  // `display: contents`: the wrapper adds no box, so the grid keeps its place in the view's layout.
  return (
    <div data-density="compact" className="contents" style={{ "--compact-col": `${columnWidth}px`, "--compact-total": `${totalWidth}px` } as CSSProperties}>
      {children}
    </div>
  );
}

/** A month's column header: short on screen ("Jan 2026", two lines when narrow), whole for readers and searches. */
export function MonthHeader({ full, short }: { full: string; short: string }) {
  return (
    <span title={full}>
      <span className="sr-only">{full}</span>
      <span aria-hidden="true">{short}</span>
    </span>
  );
}
