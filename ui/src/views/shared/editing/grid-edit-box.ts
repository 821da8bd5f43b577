// The editing box of a cell: opened by a click or a key, committed with its
// text as one change (then the selection moves on), or cancelled.

import { useCallback, useEffect, useState } from "react";
import type { CellPosition, Direction } from "./grid-keys";
import type { GridAccess, OpenBox } from "./grid-access";
import type { GridSelection } from "./grid-selection";
import { amountRefused, cellValueOf, sameValue } from "./cell-values";

export interface GridEditBox {
  box: OpenBox | null;
  /** Opens the box of a cell, with the typed character that opened it. */
  open: (at: CellPosition, text?: string) => void;
  close: () => void;
  onCellClick: (row: number, col: number, shift: boolean) => void;
  onCommit: (row: number, col: number, text: string, then?: Direction) => void;
  onCancel: () => void;
}

export function useGridEditBox(access: GridAccess, selection: GridSelection): GridEditBox {
  const [box, setBox] = useState<OpenBox | null>(null);
  access.publish({ box });
  const { cellAt, takesInput, refocus, focusNow, latest } = access;
  const { setSelected, setAnchor, moveTo } = selection;
  const isEditing = latest.current.isEditing;

  useEffect(() => {
    if (!isEditing) setBox(null);
  }, [isEditing]);

  const onCellClick = useCallback((row: number, col: number, shift: boolean) => {
    const at = { row, col };
    if (shift && latest.current.selected) {
      // Shift+click selects the block from the anchor; it opens nothing.
      if (!latest.current.anchor) setAnchor(latest.current.selected);
      setSelected(at);
      refocus();
      return;
    }
    setSelected(at);
    setAnchor(at);
    if (takesInput(cellAt(at))) setBox({ at });
    else refocus();
  }, [latest, setAnchor, setSelected, refocus, takesInput, cellAt]);

  const onCommit = useCallback((row: number, col: number, text: string, then?: Direction) => {
    // A key that commits keeps the focus in the table. Moved now, before anything is drawn, the
    // focus costs no layout of its own; after the redraw it would lay out the changed table a
    // second time, before the frame does. The box's blur that follows commits nothing more.
    if (then) focusNow();
    setBox(null);
    const content = cellAt({ row, col });
    const target = latest.current.gridRows[row];
    if (takesInput(content) && target) {
      const value = cellValueOf(content, text);
      if (value === null) amountRefused([text]);
      // The value it already has is no change: nothing becomes pending.
      else if (!sameValue(value, content.value)) latest.current.onChanges([{ row: target, col, value }]);
    }
    if (then) moveTo({ row, col }, then);
  }, [cellAt, latest, takesInput, moveTo, focusNow]);

  const onCancel = useCallback(() => {
    focusNow();
    setBox(null);
  }, [focusNow]);

  const open = useCallback((at: CellPosition, text?: string) => setBox({ at, text }), []);
  const close = useCallback(() => setBox(null), []);

  return { box, open, close, onCellClick, onCommit, onCancel };
}
