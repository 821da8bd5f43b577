// A grid drawn compact, so that a year of months and its total fit a laptop screen beside the
// module panel: figures at 12px with little padding, a narrower label column below 1536px, and
// value columns as wide as the widest figure actually shown. The grid keeps its fixed layout;
// the width is worked out here from the cells, generously, so that no figure is ever cut.
//
// Figures in the billions do not fit thirteen columns beside the panel in whole rupiah. Such a
// grid can show them in thousands of rupiah instead: the label heading then says so, a cell's
// title and the note below the grid give the exact amount, the edit box and the clipboard carry
// it, and prints keep whole rupiah. The table parts (view-table.tsx, the editing grid) read the
// layout from CompactGrid.
import { createContext, useContext, type ReactNode } from "react";
import type { CellContent } from "@/views/shared/editing/editing-grid";
import { formatAmount } from "./formats";

/** How a compact grid shows its amounts: whole rupiah, or rounded to thousands of rupiah. */
export type AmountUnit = "rupiah" | "ribuan";

export interface CompactLayout {
  /** Width of each value column but the last, in pixels. */
  columnWidth: number;
  /** Width of the last value column (the frozen total, whose sums are the longest figures). */
  totalWidth: number;
  unit: AmountUnit;
  /**
   * Shorter words for texts that would run into the next column ("kompensasi" as "Komp."); the
   * cell's title, the edit box and the clipboard keep the whole text.
   */
  shortTexts?: Readonly<Record<string, string>>;
}

const CompactContext = createContext<CompactLayout | null>(null);

/** The layout of the compact grid around a table part; null in an ordinary grid. */
export function useCompactLayout(): CompactLayout | null {
  return useContext(CompactContext);
}

/** An amount as the grid shows it: "1.234.567.890", or "1.234.568" in thousands. */
export function shownAmount(n: number, unit: AmountUnit = "rupiah"): string {
  if (unit === "rupiah") return formatAmount(n);
  // `|| 0`: a small negative amount rounds to -0, which would read "-0".
  return formatAmount(Math.round(n / 1000) || 0);
}

/** The label heading of a rupiah table in the given unit. */
export function unitLabelHeader(unit: AmountUnit): string {
  return unit === "ribuan" ? "Uraian (dalam ribuan Rupiah)" : "Uraian (dalam Rupiah)";
}

// As measured in the window, with a little to spare: a tabular digit of the figures at 12px
// (wider in the semi-bold subtotals), a dot or comma, and the cell's padding; an upper-case
// letter (the status texts) and any other character of a text at 11px set tight.
// The check marker lies in the cell's corner and takes no width.
const DIGIT_PX = 7;
const BOLD_DIGIT_PX = 8.2;
const SEPARATOR_PX = 2.6;
const PADDING_PX = 5;
const UPPER_CHAR_PX = 7.8;
const TEXT_CHAR_PX = 6;

// Never narrower than "Jumlah" in the header, at 12px bold with its padding.
const NARROWEST_PX = 52;

type Shown = Pick<CellContent, "value" | "kind" | "calculated">;

/** A text as the compact grid shows it: its short word where there is one. */
export function shownText(text: string, layout: Pick<CompactLayout, "shortTexts"> | null): string {
  return layout?.shortTexts?.[text] ?? text;
}

/** How wide a cell's content is drawn in a compact grid, in pixels. */
export function compactCellPx(cell: Shown, unit: AmountUnit = "rupiah", shortTexts?: CompactLayout["shortTexts"]): number {
  if (cell.kind === "text" || typeof cell.value === "string") {
    const text = shownText(String(cell.value), { shortTexts });
    const upper = text.replace(/[^A-Z]/g, "").length;
    return upper * UPPER_CHAR_PX + (text.length - upper) * TEXT_CHAR_PX + PADDING_PX;
  }
  const text = shownAmount(cell.value, unit);
  const digits = text.replace(/\D/g, "").length;
  return digits * (cell.calculated ? BOLD_DIGIT_PX : DIGIT_PX) + (text.length - digits) * SEPARATOR_PX + PADDING_PX;
}

/** The width of a value column: its widest cell, in whole pixels. */
export function compactColumnWidth(
  cells: Iterable<Shown | null>,
  unit: AmountUnit = "rupiah",
  shortTexts?: CompactLayout["shortTexts"],
): number {
  let widest = NARROWEST_PX;
  for (const cell of cells) if (cell) widest = Math.max(widest, compactCellPx(cell, unit, shortTexts));
  return Math.ceil(widest);
}

/** Draws the grid inside it compact, in the given column widths and unit. */
export function CompactGrid({ layout, children }: { layout: CompactLayout; children: ReactNode }) {
  return <CompactContext.Provider value={layout}>{children}</CompactContext.Provider>;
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
