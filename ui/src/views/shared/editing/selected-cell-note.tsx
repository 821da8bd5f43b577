import type { ReactNode } from "react";
import { useCompactLayout } from "@/views/shared/compact-grid";
import { formatCurrency } from "@/views/shared/formats";
import type { CellContent } from "./grid-row";

/**
 * Below the table: the selected cell's check, so what a marker says is read
 * from the keyboard too (the marker's tooltip needs a pointer), and its exact
 * amount when the grid shows thousands.
 */
export function SelectedCellNote({ label, column, content }: { label?: string; column?: ReactNode; content: CellContent | null }) {
  const check = content?.check;
  const scaled = useCompactLayout()?.unit === "ribuan" && content?.kind === "number" && typeof content.value === "number";
  return (
    <div className="min-h-8 border-t px-4 py-1.5 text-xs text-muted-foreground" role="status" data-testid="cell-note">
      {label !== undefined && scaled && (
        <p data-exact>
          <span className="font-semibold">
            {column} · {label}:
          </span>{" "}
          <span className="tabular-nums text-foreground">{formatCurrency(content.value as number)}</span>
        </p>
      )}
      {label !== undefined && content?.serverChange && (
        <p className="text-sky-700 dark:text-sky-300" data-server-change>
          <span className="font-semibold">
            {column} · {label}:
          </span>{" "}
          {content.serverChange}
        </p>
      )}
      {label !== undefined && check && (
        <p className={check.ok ? undefined : "text-amber-700 dark:text-amber-300"}>
          <span className="font-semibold">
            {column} · {label}:
          </span>{" "}
          <span className="whitespace-pre-line">{check.text}</span>
        </p>
      )}
    </div>
  );
}
