import type { CSSProperties, HTMLAttributes, ReactNode, TdHTMLAttributes, ThHTMLAttributes } from "react";
import { cn } from "@/shell/ui/cn";
import { ViewTitleBar, type ViewTitleBarProps } from "@/shell/view-title-bar";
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
}

/**
 * The table frame. It scrolls in both directions inside its own area so that the header row and
 * the label column can stay in place.
 */
export function ViewTable({ minColumnWidth, className, style, children, ...props }: ViewTableProps) {
  const vars = { "--view-col-min": `${minColumnWidth}px` } as CSSProperties;
  return (
    <div className="max-h-[calc(100vh-12rem)] w-full overflow-auto overscroll-contain" style={vars}>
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

/** Header cell over the label column: sticky at the top left, 18rem wide. */
export function ViewLabelHeaderCell({ className, ...props }: ThHTMLAttributes<HTMLTableCellElement>) {
  return (
    <th
      className={cn(
        "sticky left-0 z-30 w-[18rem] min-w-[18rem] max-w-[18rem] border-b border-r bg-card px-4 py-2 text-left font-bold",
        className,
      )}
      {...props}
    />
  );
}

export function ViewValueHeaderCell({ className, ...props }: ThHTMLAttributes<HTMLTableCellElement>) {
  return (
    <th
      className={cn("min-w-[var(--view-col-min)] border-b bg-card px-3 py-2 text-right font-bold", className)}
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

export interface ViewLabelCellProps extends TdHTMLAttributes<HTMLTableCellElement> {
  row: Pick<RowDefinition, "uraian" | "kode" | "indent" | "isHeader" | "category">;
  /** The ratio view draws category labels medium instead of semi-bold. */
  categoryWeight?: "semibold" | "medium";
  /** Extra content after the label (for instance an info tooltip). */
  adornment?: ReactNode;
}

/** The sticky label cell: optional kode slot, then the label on one line. */
export function ViewLabelCell({ row, categoryWeight = "semibold", adornment, className, ...props }: ViewLabelCellProps) {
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
        "sticky left-0 z-10 w-[18rem] min-w-[18rem] max-w-[18rem] border-b border-r px-4 py-1.5",
        row.isHeader ? "bg-muted" : "bg-card group-hover:bg-accent",
        INDENT[indentLevel(row.indent)],
        className,
      )}
      {...props}
    >
      <div className={cn("flex items-center gap-2 whitespace-nowrap", weight)}>
        {row.kode && <span className="w-8 shrink-0 font-mono text-xs text-muted-foreground">{row.kode}</span>}
        <span className="truncate">{row.uraian}</span>
        {adornment}
      </div>
    </td>
  );
}

export function ViewValueCell({ className, ...props }: TdHTMLAttributes<HTMLTableCellElement>) {
  return <td className={cn("min-w-[var(--view-col-min)] border-b px-1 py-0.5 text-right", className)} {...props} />;
}
