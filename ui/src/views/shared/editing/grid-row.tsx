import { memo, type ReactNode } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import { ViewLabelCell, ViewRow, ViewValueCell } from "@/views/shared/view-table";
import { cn } from "@/shell/ui/cn";
import type { CellCheck } from "@/views/shared/check-marker";
import { GridCell, type GridCellProps } from "./grid-cell";

/** What one cell shows and whether it takes input (in edit mode). */
export interface CellContent {
  value: string | number;
  kind: "number" | "text";
  /** Takes input in edit mode. */
  inputs: boolean;
  calculated?: boolean;
  /** Differs from the stored document (a change not saved yet). */
  changed?: boolean;
  trendPrevious?: number;
  invertPolarity?: boolean;
  /** The outcome of a check on the cell's figure, shown as a marker beside it. */
  check?: CellCheck;
  /** Someone else saved another value of this cell while the user's change of it is pending: what it is now. */
  serverChange?: string;
}

type CellHandlers = Pick<GridCellProps, "onClick" | "onCommit" | "onCancel" | "onPasteBlock">;

export interface GridRowProps extends CellHandlers {
  row: RowDefinition;
  /** Extra content after the row's label. */
  adornment?: ReactNode;
  /** Position among the rows that carry cells. */
  index: number;
  /** Same array as before while nothing in the row changed, so unchanged rows skip drawing. */
  cells: readonly (CellContent | null)[];
  isEditing: boolean;
  selectedCol: number | null;
  /** The columns of a selected block that cross this row (null: none). */
  blockFrom: number | null;
  blockTo: number | null;
  openCol: number | null;
  openText: string | undefined;
  /** The column that stays at the right edge while the others scroll; null: none. */
  frozenCol?: number | null;
}

const FROZEN = "sticky right-0 z-10 border-l bg-card group-hover:bg-accent";

// The label cell stays as it is while its row does: a change of a figure redraws the row's
// changed cells only.
const GridLabelCell = memo(ViewLabelCell);

interface ValueCellProps extends CellHandlers {
  index: number;
  col: number;
  cell: CellContent | null;
  isEditing: boolean;
  selected: boolean;
  inBlock: boolean;
  open: boolean;
  openText: string | undefined;
  frozen: boolean;
}

/** One value cell of a row; skipped on a redraw of its row while its own content and state stay. */
const GridValueCell = memo(function GridValueCell({ index, col: c, cell, frozen, isEditing, ...props }: ValueCellProps) {
  const frozenProps = frozen ? { "data-frozen": "" } : {};
  if (!cell) return <ViewValueCell data-row={index} data-col={c} className={cn(frozen && FROZEN)} {...frozenProps} />;
  return (
    // The frozen total is opaque: the months scroll under it.
    <ViewValueCell className={cn(frozen && FROZEN, cell.calculated && (frozen ? "bg-muted" : "bg-muted/60"))} {...frozenProps}>
      <GridCell
        row={index}
        col={c}
        value={cell.value}
        kind={cell.kind}
        editable={cell.inputs && isEditing}
        calculated={cell.calculated ?? false}
        changed={cell.changed ?? false}
        trendPrevious={cell.trendPrevious}
        invertPolarity={cell.invertPolarity}
        check={cell.check}
        serverChange={cell.serverChange}
        {...props}
      />
    </ViewValueCell>
  );
});

export const GridRow = memo(function GridRow(props: GridRowProps) {
  const { row, index, cells, isEditing, selectedCol, blockFrom, blockTo, openCol, openText } = props;
  const handlers = { onClick: props.onClick, onCommit: props.onCommit, onCancel: props.onCancel, onPasteBlock: props.onPasteBlock };
  return (
    <ViewRow>
      <GridLabelCell row={row} adornment={props.adornment} />
      {cells.map((cell, c) => {
        const isOpen = cell !== null && openCol === c;
        return (
          <GridValueCell
            key={c}
            index={index}
            col={c}
            cell={cell}
            isEditing={isEditing}
            selected={selectedCol === c}
            inBlock={blockFrom !== null && blockTo !== null && c >= blockFrom && c <= blockTo}
            open={isOpen}
            openText={isOpen ? openText : undefined}
            frozen={props.frozenCol === c}
            {...handlers}
          />
        );
      })}
    </ViewRow>
  );
});

export const HeaderRow = memo(function HeaderRow({ row, colSpan }: { row: RowDefinition; colSpan: number }) {
  return (
    <ViewRow isHeader>
      <ViewLabelCell row={row} />
      <td colSpan={colSpan} className="border-b bg-muted" />
    </ViewRow>
  );
});

function cellKey(cell: CellContent | null): string {
  if (!cell) return "-";
  // Text values are quoted so that no text can pass for another cell's fields.
  const value = typeof cell.value === "string" ? JSON.stringify(cell.value) : String(cell.value);
  return `${value} ${cell.kind} ${cell.inputs} ${cell.calculated} ${cell.changed} ${cell.trendPrevious} ${cell.invertPolarity} ${JSON.stringify(cell.check ?? null)} ${JSON.stringify(cell.serverChange ?? null)}`;
}

function sameCells(a: readonly (CellContent | null)[], b: readonly (CellContent | null)[]): boolean {
  return a.length === b.length && a.every((c, i) => c === b[i]);
}

/**
 * Keeps each row's cell array while its content stays the same, so that a
 * change redraws only the rows it touches. A view that hands out the same cell
 * objects again for what did not change is answered without comparing contents.
 */
export class RowCellsCache {
  private readonly entries = new Map<string, { key: string; cells: readonly (CellContent | null)[]; seen: readonly (CellContent | null)[] }>();

  get(rowId: string, cells: readonly (CellContent | null)[]): readonly (CellContent | null)[] {
    const previous = this.entries.get(rowId);
    if (previous && sameCells(previous.seen, cells)) return previous.cells;
    const key = cells.map(cellKey).join("|");
    if (previous && previous.key === key) {
      previous.seen = cells;
      return previous.cells;
    }
    this.entries.set(rowId, { key, cells, seen: cells });
    return cells;
  }
}
