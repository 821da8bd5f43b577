// The table of an editing view with spreadsheet habits: a selected cell,
// keys that move, open, commit and move on, and block paste.

import { memo, useCallback, useEffect, useMemo, useRef, useState, type ClipboardEvent, type KeyboardEvent, type ReactNode } from "react";
import { toast } from "sonner";
import type { RowDefinition } from "@/views/shared/row-definition";
import { AMOUNT_FORMAT_HINT, AMOUNT_FORMAT_WARNING } from "@/views/shared/editable-cell";
import { ViewLabelHeaderCell, ViewTable, ViewTableHead, ViewValueHeaderCell } from "@/views/shared/view-table";
import { readTypedAmount } from "./amount-text";
import { GridRow, HeaderRow, RowSpecCache, type CellSpec } from "./grid-row";
import { move, selectionKey, type CellPosition, type Direction } from "./grid-keys";
import { parseBlock, placeBlock } from "./paste";

/** A committed value, already read by the typed-amount rule for amount cells. */
export interface CellChange {
  row: RowDefinition;
  col: number;
  value: number | string;
}

export type { CellSpec };

export interface EditingGridProps {
  rows: readonly RowDefinition[];
  columns: readonly ReactNode[];
  minColumnWidth: number;
  isEditing: boolean;
  /** The cell of a row and column; null for a row whose cells stay empty. */
  cell: (row: RowDefinition, col: number) => CellSpec | null;
  onChanges: (changes: CellChange[]) => void;
  /** Heading of the label column ("Uraian" by default). */
  labelHeader?: ReactNode;
  /** Extra content in a row's label cell, for instance a remove button. */
  rowAdornment?: (row: RowDefinition) => ReactNode;
}

interface OpenBox {
  at: CellPosition;
  text?: string;
}

// Memoised: a change of the view's other state (the saving flag, the pending
// count) does not walk the table again.
export const EditingGrid = memo(function EditingGrid({
  rows,
  columns,
  minColumnWidth,
  isEditing,
  cell,
  onChanges,
  labelHeader = "Uraian",
  rowAdornment,
}: EditingGridProps) {
  // Section headers carry no cells and are not part of the grid's positions.
  const gridRows = useMemo(() => rows.filter((r) => !r.isHeader), [rows]);
  const gridIndex = useMemo(() => new Map(gridRows.map((r, i) => [r.id, i])), [gridRows]);
  const [selected, setSelected] = useState<CellPosition | null>(null);
  const [box, setBox] = useState<OpenBox | null>(null);
  const containerRef = useRef<HTMLDivElement>(null);
  const specCache = useRef(new RowSpecCache());
  const latest = useRef({ cell, onChanges, isEditing, gridRows, columns });
  latest.current = { cell, onChanges, isEditing, gridRows, columns };

  useEffect(() => {
    if (!isEditing) setBox(null);
  }, [isEditing]);

  const specAt = (at: CellPosition): CellSpec | null => {
    const row = latest.current.gridRows[at.row];
    return row ? latest.current.cell(row, at.col) : null;
  };
  const takesInput = (cellShape: CellSpec | null): cellShape is CellSpec =>
    cellShape !== null && cellShape.inputs && latest.current.isEditing;

  // Set by keyboard moves only: a clicked cell is in view already.
  const revealRef = useRef(false);
  // Moves past the empty cells of group labels; at the edge the selection stays.
  const moveTo = useCallback((at: CellPosition, direction: Direction) => {
    const { gridRows: all, columns: cols } = latest.current;
    let next = move(at, direction, all.length, cols.length);
    for (let prev = at; specAt(next) === null && (next.row !== prev.row || next.col !== prev.col); ) {
      prev = next;
      next = move(next, direction, all.length, cols.length);
    }
    revealRef.current = true;
    setSelected(specAt(next) === null ? at : next);
  }, []);

  // After the commit, so the one layout this needs is the one the frame needs anyway.
  useEffect(() => {
    if (!selected || !revealRef.current) return;
    revealRef.current = false;
    containerRef.current
      ?.querySelector(`[data-row="${selected.row}"][data-col="${selected.col}"]`)
      ?.scrollIntoView({ block: "nearest", inline: "nearest" });
  }, [selected]);

  // Focus goes back to the table after a key closed a box, once React has
  // drawn the result: focusing earlier would lay out the old table first.
  const refocusRef = useRef(false);
  const refocus = () => {
    refocusRef.current = true;
  };
  useEffect(() => {
    if (!refocusRef.current) return;
    refocusRef.current = false;
    containerRef.current?.focus({ preventScroll: true });
  });

  const onCellClick = useCallback((row: number, col: number) => {
    setSelected({ row, col });
    if (takesInput(specAt({ row, col }))) setBox({ at: { row, col } });
  }, []);

  const onCommit = useCallback((row: number, col: number, text: string, then?: Direction) => {
    setBox(null);
    const cellShape = specAt({ row, col });
    const target = latest.current.gridRows[row];
    if (takesInput(cellShape) && target) {
      if (cellShape.kind === "text") {
        latest.current.onChanges([{ row: target, col, value: text }]);
      } else {
        const amount = readTypedAmount(text);
        // A figure that does not read as an amount keeps the old value, as in the editable cell.
        if (amount === null) toast.warning(AMOUNT_FORMAT_WARNING, { description: AMOUNT_FORMAT_HINT });
        else latest.current.onChanges([{ row: target, col, value: amount }]);
      }
    }
    if (then) {
      moveTo({ row, col }, then);
      refocus();
    }
  }, []);

  const onCancel = useCallback(() => {
    setBox(null);
    refocus();
  }, []);

  const pasteAt = useCallback((start: CellPosition, text: string) => {
    setBox(null);
    const { gridRows: all, columns: cols } = latest.current;
    const changes: CellChange[] = [];
    let unreadable = 0;
    for (const p of placeBlock(start, parseBlock(text), all.length, cols.length)) {
      const cellShape = specAt(p);
      if (!takesInput(cellShape)) continue;
      if (cellShape.kind === "text") {
        changes.push({ row: all[p.row]!, col: p.col, value: p.text });
        continue;
      }
      const amount = readTypedAmount(p.text);
      if (amount === null) unreadable += 1;
      else changes.push({ row: all[p.row]!, col: p.col, value: amount });
    }
    if (changes.length > 0) latest.current.onChanges(changes);
    if (unreadable > 0) {
      toast.warning(AMOUNT_FORMAT_WARNING, {
        description: `${unreadable} sel dilewati. ${AMOUNT_FORMAT_HINT}`,
      });
    }
    refocus();
  }, []);

  const onPasteBlock = useCallback((row: number, col: number, text: string) => pasteAt({ row, col }, text), [pasteAt]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (box || !selected || e.target !== containerRef.current) return;
    const cellShape = specAt(selected);
    const action = selectionKey(e, cellShape?.kind ?? "number");
    if (action.kind === "none") return;
    if (action.kind === "move") {
      e.preventDefault();
      moveTo(selected, action.direction);
      return;
    }
    if (!takesInput(cellShape)) return;
    e.preventDefault();
    setBox({ at: selected, text: action.text });
  };

  const onPaste = (e: ClipboardEvent<HTMLDivElement>) => {
    if (box || !selected || !isEditing || e.target !== containerRef.current) return;
    e.preventDefault();
    pasteAt(selected, e.clipboardData.getData("text/plain"));
  };

  return (
    <div
      ref={containerRef}
      tabIndex={0}
      role="grid"
      aria-label="Tabel kertas kerja"
      onKeyDown={onKeyDown}
      onPaste={onPaste}
      onFocus={(e) => {
        // Reached with the Tab key: start at the first cell so the arrows work at once.
        if (e.target === containerRef.current && !selected) setSelected({ row: 0, col: 0 });
      }}
      className="flex min-h-0 flex-1 flex-col outline-none"
    >
      <ViewTable minColumnWidth={minColumnWidth}>
        <ViewTableHead>
          <ViewLabelHeaderCell>{labelHeader}</ViewLabelHeaderCell>
          {columns.map((header, i) => (
            <ViewValueHeaderCell key={i}>{header}</ViewValueHeaderCell>
          ))}
        </ViewTableHead>
        <tbody>
          {rows.map((row) => {
            if (row.isHeader) return <HeaderRow key={row.id} row={row} colSpan={columns.length} />;
            const r = gridIndex.get(row.id)!;
            const rowCells = specCache.current.get(
              row.id,
              columns.map((_, c) => cell(row, c)),
            );
            return (
              <GridRow
                key={row.id}
                row={row}
                adornment={rowAdornment?.(row)}
                index={r}
                cells={rowCells}
                isEditing={isEditing}
                selectedCol={selected?.row === r ? selected.col : null}
                openCol={box?.at.row === r ? box.at.col : null}
                openText={box?.at.row === r ? box.text : undefined}
                onClick={onCellClick}
                onCommit={onCommit}
                onCancel={onCancel}
                onPasteBlock={onPasteBlock}
              />
            );
          })}
        </tbody>
      </ViewTable>
    </div>
  );
});
