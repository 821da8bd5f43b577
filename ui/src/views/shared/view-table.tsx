import type { CSSProperties, HTMLAttributes, ReactNode, TdHTMLAttributes, ThHTMLAttributes } from "react";
import { cn } from "@/shell/ui/cn";
import { ViewTitleBar, type ViewTitleBarProps } from "@/shell/view-title-bar";
import { useCompactLayout } from "./compact-grid";
import { indentLevel, type RowDefinition } from "./row-definition";

/** The bar above a table: the view's title and client at the left, the view's controls after it. */
export function ViewTableBar({ title, children, actions }: ViewTitleBarProps) {
  return (
    <ViewTitleBar title={title} actions={actions}>
      {children}
    </ViewTitleBar>
  );
}

export interface ViewTableProps extends HTMLAttributes<HTMLTableElement> {
  /** Minimum width of each value column in pixels (140 or 120 in the views). */
  minColumnWidth: number;
  /** Classes of the scrolling frame, for instance a height that a panel below never takes. */
  frameClassName?: string;
}

/**
 * The table frame. It takes the height its view leaves and scrolls in both directions inside it,
 * so the page has no second vertical scroll bar and the header row and the label column stay in
 * place. Value columns shrink to 7rem when the window is narrow (an amount in the billions still
 * fits), so a laptop screen shows as many months as it can.
 */
export function ViewTable({ minColumnWidth, frameClassName, className, style, children, ...props }: ViewTableProps) {
  const vars = { "--view-col-min": `min(${minColumnWidth}px, 7rem)` } as CSSProperties;
  return (
    <div className={cn("min-h-0 w-full flex-1 overflow-auto overscroll-contain", frameClassName)} style={vars} data-view-scroll>
      <table className={cn("w-full min-w-max border-separate border-spacing-0 text-sm", className)} style={style} {...props}>
        {children}
      </table>
    </div>
  );
}

export function ViewTableHead({ children }: { children: ReactNode }) {
  return (
    <thead className="sticky top-0 z-20 bg-card">
      <tr>{children}</tr>
    </thead>
  );
}

/** Header cell over the label column: sticky at the top left, 15rem wide (18rem on a wide screen). */
export function ViewLabelHeaderCell({
  wide = false,
  narrow = false,
  className,
  ...props
}: ThHTMLAttributes<HTMLTableCellElement> & { wide?: boolean; narrow?: boolean }) {
  const compact = useCompactLayout() !== null;
  return (
    <th
      className={cn(
        "sticky left-0 z-30 border-b border-r bg-card py-2 text-left font-bold",
        labelWidth(wide, compact, narrow),
        compact ? "px-3" : "px-4",
        className,
      )}
      {...props}
    />
  );
}

/** A frozen column (the year's total) carries `data-frozen`; compact, it keeps its figures clear of the overlaid scroll bar. */
type FrozenMark = { "data-frozen"?: string };

export function ViewValueHeaderCell({ className, ...props }: ThHTMLAttributes<HTMLTableCellElement> & FrozenMark) {
  const compact = useCompactLayout() !== null;
  return (
    <th
      className={cn(
        "min-w-[var(--view-col-min)] border-b bg-card py-2 text-right font-bold",
        // Compact headers wrap at their spaces ("Jan" over "2026") instead of widening the column.
        compact ? "px-1 text-xs leading-4 whitespace-normal" : "px-3 whitespace-nowrap",
        compact && props["data-frozen"] !== undefined && "pr-2",
        className,
      )}
      {...props}
    />
  );
}

export function ViewRow({
  isHeader = false,
  className,
  ...props
}: HTMLAttributes<HTMLTableRowElement> & { isHeader?: boolean }) {
  return <tr className={cn("group hover:bg-accent/50", isHeader && "bg-muted", className)} {...props} />;
}

const INDENT = ["", "pl-8", "pl-12"] as const;
const COMPACT_INDENT = ["", "pl-6", "pl-9"] as const;

// Narrower on a laptop screen; long labels wrap instead of being cut.
const LABEL_WIDTH = "w-[15rem] min-w-[15rem] max-w-[15rem] 2xl:w-[18rem] 2xl:min-w-[18rem] 2xl:max-w-[18rem]";
// A compact grid's labels (at 12px), and the short labels of a table with many columns (the
// ratio view), give the figures more room on a laptop screen.
const COMPACT_LABEL_WIDTH = "w-[11rem] min-w-[11rem] max-w-[11rem] 2xl:w-[18rem] 2xl:min-w-[18rem] 2xl:max-w-[18rem]";
const NARROW_LABEL_WIDTH = "w-[13rem] min-w-[13rem] max-w-[13rem] 2xl:w-[18rem] 2xl:min-w-[18rem] 2xl:max-w-[18rem]";
// For a table of few value columns and long labels (the six years of Equalisasi): room for
// every label in two lines, at 13px on a laptop screen, with six figures in the billions beside it.
const WIDE_LABEL_WIDTH =
  "w-[21rem] min-w-[21rem] max-w-[21rem] text-[13px] 2xl:w-[28rem] 2xl:min-w-[28rem] 2xl:max-w-[28rem] 2xl:text-sm";

function labelWidth(wide: boolean, compact: boolean, narrow: boolean): string {
  return wide ? WIDE_LABEL_WIDTH : compact ? COMPACT_LABEL_WIDTH : narrow ? NARROW_LABEL_WIDTH : LABEL_WIDTH;
}

export interface ViewLabelCellProps extends TdHTMLAttributes<HTMLTableCellElement> {
  row: Pick<RowDefinition, "uraian" | "kode" | "indent" | "isHeader" | "category">;
  /** The ratio view draws category labels medium instead of semi-bold. */
  categoryWeight?: "semibold" | "medium";
  /** Extra content after the label (for instance an info tooltip). */
  adornment?: ReactNode;
  /** Long labels wrap to at most two lines (the whole text is the cell's title). */
  clamp?: boolean;
  /** The wider label column of a table with few value columns. */
  wide?: boolean;
  /** The narrower label column of a table whose labels are short. */
  narrow?: boolean;
}

/** The sticky label cell: optional kode slot, then the label on one line. */
export function ViewLabelCell({
  row,
  categoryWeight = "semibold",
  adornment,
  clamp = false,
  wide = false,
  narrow = false,
  className,
  ...props
}: ViewLabelCellProps) {
  const compact = useCompactLayout() !== null;
  const weight = row.isHeader
    ? "font-bold text-foreground"
    : row.category
      ? categoryWeight === "medium"
        ? "font-medium text-foreground"
        : "font-semibold text-foreground"
      : "text-muted-foreground";
  return (
    <td
      className={cn(
        "sticky left-0 z-10 border-b border-r py-1.5",
        labelWidth(wide, compact, narrow),
        compact ? "px-3 text-xs 2xl:text-sm" : "px-4",
        row.isHeader ? "bg-muted" : "bg-card group-hover:bg-accent",
        (compact ? COMPACT_INDENT : INDENT)[indentLevel(row.indent)],
        className,
      )}
      {...props}
    >
      <div className={cn("flex items-center gap-2", weight)}>
        {row.kode && <span className="w-8 shrink-0 text-xs text-muted-foreground tabular-nums">{row.kode}</span>}
        <span className={cn("min-w-0 break-words", clamp && "line-clamp-2")}>{row.uraian}</span>
        {adornment}
      </div>
    </td>
  );
}

/** A value cell; `wrap` lets a text (not a figure) wrap within its column. */
export function ViewValueCell({ className, wrap = false, ...props }: TdHTMLAttributes<HTMLTableCellElement> & FrozenMark & { wrap?: boolean }) {
  const compact = useCompactLayout() !== null;
  return (
    <td
      className={cn(
        "min-w-[var(--view-col-min)] border-b py-0.5 text-right tabular-nums",
        wrap ? "whitespace-normal" : "whitespace-nowrap",
        compact ? (props["data-frozen"] !== undefined ? "pr-2 pl-0" : "px-0") : "px-1",
        className,
      )}
      {...props}
    />
  );
}
