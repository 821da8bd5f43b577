// The table of an editing view with spreadsheet habits: a selected cell or
// block, keys that move, open, commit and move on, block clear, copy and paste.
// Each habit is a part of its own (selection, editing box, clipboard, keys,
// history); this component puts them together around the table.

import { memo, useMemo, type MutableRefObject, type ReactNode } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import type { CellHistoryPage } from "./cell-history";
import { useGridAccess, type CellChange } from "./grid-access";
import { useGridSelection, type EditingGridHandle } from "./grid-selection";
import { useGridEditBox } from "./grid-edit-box";
import { useGridClipboard } from "./grid-clipboard";
import { GridHistoryLayer, useGridHistory } from "./grid-history";
import { gridKeyDown } from "./grid-keyboard";
import { GridTable, useRowCells } from "./grid-table";
import type { CellContent } from "./grid-row";
import { SelectedCellNote } from "./selected-cell-note";
import { TransposeQuestion } from "./transpose-question";
import { useRegisterGridRows } from "./grid-rows-context";

export type { CellChange, CellContent, EditingGridHandle };
export { AMOUNT_WARNING } from "./cell-values";

export interface EditingGridProps {
  rows: readonly RowDefinition[];
  columns: readonly ReactNode[];
  minColumnWidth: number;
  isEditing: boolean;
  /** The cell of a row and column; null for a row whose cells stay empty. */
  cell: (row: RowDefinition, col: number) => CellContent | null;
  /** One call is one change for undo: a typed value, a pasted block, a cleared block. */
  onChanges: (changes: CellChange[]) => void;
  /** Heading of the label column ("Uraian" by default). */
  labelHeader?: ReactNode;
  /** Extra content in a row's label cell, for instance a remove button. */
  rowAdornment?: (row: RowDefinition) => ReactNode;
  /** The earlier values of a cell ("Riwayat"), or the reason it has none. */
  loadHistory?: (row: RowDefinition, col: number) => Promise<CellHistoryPage | string>;
  /** Set to the grid's handle, for the view's "Temuan" list. */
  handle?: MutableRefObject<EditingGridHandle | null>;
  /** The last value column stays at the right edge while the others scroll (the year's total). */
  freezeLastColumn?: boolean;
  /**
   * What someone else saved in a cell under the user's pending change of it (undefined: nothing);
   * given only while there is such a change.
   */
  serverChange?: (row: RowDefinition, col: number) => string | undefined;
}

/** The view's cells with the marks of what others saved under the pending changes. */
function useMarkedCells(cell: EditingGridProps["cell"], serverChange: EditingGridProps["serverChange"]): EditingGridProps["cell"] {
  return useMemo(() => {
    if (!serverChange) return cell;
    return (row, col) => {
      const content = cell(row, col);
      const text = content ? serverChange(row, col) : undefined;
      return text === undefined ? content : { ...content!, serverChange: text };
    };
  }, [cell, serverChange]);
}

// Memoised: a change of the view's other state (the saving flag, the pending
// count) does not walk the table again.
export const EditingGrid = memo(function EditingGrid(props: EditingGridProps) {
  const { rows, columns, isEditing, onChanges, loadHistory, labelHeader = "Uraian" } = props;
  const cell = useMarkedCells(props.cell, props.serverChange);
  useRegisterGridRows(rows);
  // Section headers carry no cells and are not part of the grid's positions.
  const gridRows = useMemo(() => rows.filter((r) => !r.isHeader), [rows]);
  const gridIndex = useMemo(() => new Map(gridRows.map((r, i) => [r.id, i])), [gridRows]);
  const access = useGridAccess({ cell, onChanges, loadHistory, isEditing, gridRows, columns });
  const selection = useGridSelection(access, props.handle);
  const editBox = useGridEditBox(access, selection);
  const clipboard = useGridClipboard(access, editBox);
  const history = useGridHistory(access, selection);
  const onKeyDown = gridKeyDown({ access, selection, editBox, history });
  const { rowCells, valueWidth } = useRowCells(gridRows, columns, cell, props.minColumnWidth);
  const { selected, anchor } = selection;
  const pasted = clipboard.askTranspose;

  return (
    <div
      ref={access.container}
      tabIndex={0}
      role="grid"
      aria-label="Tabel kertas kerja"
      aria-multiselectable={true}
      onKeyDown={onKeyDown}
      onContextMenu={history.onContextMenu}
      onFocus={selection.onFocus}
      className="flex min-h-0 flex-1 flex-col outline-none"
    >
      <GridTable
        rows={rows}
        gridIndex={gridIndex}
        rowCells={rowCells}
        columns={columns}
        valueWidth={valueWidth}
        minColumnWidth={props.minColumnWidth}
        labelHeader={labelHeader}
        rowAdornment={props.rowAdornment}
        frozenCol={props.freezeLastColumn ? columns.length - 1 : null}
        isEditing={isEditing}
        selected={selected}
        anchor={anchor}
        box={editBox.box}
        onClick={editBox.onCellClick}
        onCommit={editBox.onCommit}
        onCancel={editBox.onCancel}
        onPasteBlock={clipboard.onPasteBlock}
      />
      <SelectedCellNote
        label={selected ? gridRows[selected.row]?.uraian : undefined}
        column={selected ? columns[selected.col] : undefined}
        content={selected ? access.cellAt(selected) : null}
      />
      {pasted && (
        <TransposeQuestion
          rows={pasted.block.length}
          columns={Math.max(...pasted.block.map((l) => l.length))}
          onAnswer={clipboard.answerTranspose}
        />
      )}
      <GridHistoryLayer access={access} history={history} />
    </div>
  );
});
