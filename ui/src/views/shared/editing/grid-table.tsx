// The table of the editing grid: each row's cells (kept while they stay the
// same, so unchanged rows skip drawing), value columns as wide as the longest
// value needs, the header row and one row component per row of the view.

import { useRef, type ReactNode } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import { ViewLabelHeaderCell, ViewTable, ViewTableHead, ViewValueHeaderCell } from "@/views/shared/view-table";
import { useCompactLayout } from "@/views/shared/compact-grid";
import { blockOf } from "./block";
import { columnWidth, displayLength } from "./column-width";
import { GridRow, HeaderRow, RowCellsCache, type CellContent, type GridRowProps } from "./grid-row";
import type { CellPosition } from "./grid-keys";
import type { OpenBox } from "./grid-access";

type RowCells = ReadonlyMap<string, readonly (CellContent | null)[]>;

// The longest value of a row's cells, kept with the cell array (which stays while the row is unchanged).
const longestOfRow = new WeakMap<readonly (CellContent | null)[], number>();

function rowLongest(cells: readonly (CellContent | null)[]): number {
  let longest = longestOfRow.get(cells);
  if (longest === undefined) {
    longest = 0;
    for (const c of cells) if (c) longest = Math.max(longest, displayLength(c));
    longestOfRow.set(cells, longest);
  }
  return longest;
}

/** Each row's cells, and the CSS width of the value columns (from the longest value a column has to fit). */
export function useRowCells(
  gridRows: readonly RowDefinition[],
  columns: readonly ReactNode[],
  cell: (row: RowDefinition, col: number) => CellContent | null,
  minColumnWidth: number,
): { rowCells: RowCells; valueWidth: string } {
  const cellsCache = useRef(new RowCellsCache());
  let longest = 0;
  const rowCells = new Map<string, readonly (CellContent | null)[]>();
  for (const row of gridRows) {
    const cells = cellsCache.current.get(
      row.id,
      columns.map((_, c) => cell(row, c)),
    );
    longest = Math.max(longest, rowLongest(cells));
    rowCells.set(row.id, cells);
  }
  return { rowCells, valueWidth: columnWidth(longest, minColumnWidth) };
}

type CellHandlers = Pick<GridRowProps, "onClick" | "onCommit" | "onCancel" | "onPasteBlock">;

export interface GridTableProps extends CellHandlers {
  /** The view's rows, section headers included. */
  rows: readonly RowDefinition[];
  /** A row's position among the rows that carry cells. */
  gridIndex: ReadonlyMap<string, number>;
  rowCells: RowCells;
  columns: readonly ReactNode[];
  valueWidth: string;
  minColumnWidth: number;
  labelHeader: ReactNode;
  rowAdornment?: (row: RowDefinition) => ReactNode;
  frozenCol: number | null;
  isEditing: boolean;
  selected: CellPosition | null;
  anchor: CellPosition | null;
  box: OpenBox | null;
}

export function GridTable(props: GridTableProps) {
  const { rows, gridIndex, rowCells, columns, valueWidth, frozenCol, selected, anchor, box } = props;
  const frozenProps = (i: number) =>
    i === frozenCol ? { "data-frozen": "", className: "sticky right-0 z-30 border-l" } : {};
  const block = selected ? blockOf(anchor ?? selected, selected) : null;
  // A compact grid gives its own widths: the months', and the last column's with room for the scroll bar.
  const compact = useCompactLayout();
  const colWidth = (i: number) =>
    compact === null ? valueWidth : i === columns.length - 1 ? `calc(${compact.totalWidth}px + 0.5rem)` : `${compact.columnWidth}px`;
  const isBlock = block !== null && (block.top !== block.bottom || block.left !== block.right);
  return (
    // Fixed column widths: a changed figure lays out its own cell, not the whole table.
    <ViewTable minColumnWidth={props.minColumnWidth} className="table-fixed">
      <colgroup>
        {/* The label column takes the width of its header cell. */}
        <col />
        {columns.map((_, i) => (
          <col key={i} style={{ width: colWidth(i) }} />
        ))}
      </colgroup>
      <ViewTableHead>
        <ViewLabelHeaderCell>{props.labelHeader}</ViewLabelHeaderCell>
        {columns.map((header, i) => (
          <ViewValueHeaderCell key={i} {...frozenProps(i)}>
            {header}
          </ViewValueHeaderCell>
        ))}
      </ViewTableHead>
      <tbody>
        {rows.map((row) => {
          if (row.isHeader) return <HeaderRow key={row.id} row={row} colSpan={columns.length} />;
          const r = gridIndex.get(row.id)!;
          const inBlock = isBlock && r >= block.top && r <= block.bottom;
          return (
            <GridRow
              key={row.id}
              row={row}
              adornment={props.rowAdornment?.(row)}
              index={r}
              cells={rowCells.get(row.id)!}
              isEditing={props.isEditing}
              selectedCol={selected?.row === r ? selected.col : null}
              blockFrom={inBlock ? block.left : null}
              blockTo={inBlock ? block.right : null}
              openCol={box?.at.row === r ? box.at.col : null}
              openText={box?.at.row === r ? box.text : undefined}
              onClick={props.onClick}
              onCommit={props.onCommit}
              onCancel={props.onCancel}
              onPasteBlock={props.onPasteBlock}
              frozenCol={frozenCol}
            />
          );
        })}
      </tbody>
    </ViewTable>
  );
}
