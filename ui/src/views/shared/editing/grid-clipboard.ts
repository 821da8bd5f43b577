// Copy and paste in the editing grid: the selected block as text on the
// clipboard, a pasted block placed from the block's first cell (turned first
// when the user chooses to), as one change.

import { useCallback, useEffect, useState } from "react";
import { toast } from "@/shell/notify";
import { copyText, type CopiedValue } from "./block";
import type { CellPosition } from "./grid-keys";
import { isEmptyPaste, offerTransposed, parseBlock, placeBlock, transpose } from "./paste";
import type { CellChange, GridAccess } from "./grid-access";
import type { GridEditBox } from "./grid-edit-box";
import { amountRefused, cellValueOf, sameValue } from "./cell-values";

/** A pasted block that fits only turned, waiting for the user's answer. */
export interface PendingPaste {
  start: CellPosition;
  block: string[][];
}

export interface GridClipboard {
  /** A block pasted into an open box. */
  onPasteBlock: (row: number, col: number, text: string) => void;
  askTranspose: PendingPaste | null;
  /** Turn the block (true), paste it as it is (false), or cancel the paste (null). */
  answerTranspose: (turn: boolean | null) => void;
}

/** The grid that holds the page's focus (clipboard events of the page arrive at the document). */
function focusedGrid(container: HTMLElement | null): boolean {
  return container !== null && document.activeElement === container;
}

function warnLeftOut(outside: number, noInput: number): void {
  if (outside === 0 && noInput === 0) return;
  const parts = [
    outside > 0 ? `${outside} sel jatuh di luar tabel` : null,
    noInput > 0 ? `${noInput} sel jatuh pada baris judul atau angka hitungan` : null,
  ].filter(Boolean);
  toast.warning("Sebagian tempelan tidak ditempel", {
    description: `${parts.join(" dan ")}, sehingga tidak diisikan. Periksa letak sel awal tempelan.`,
  });
}

/** The selected block's values as clipboard text. */
function blockText(access: GridAccess): string | null {
  const block = access.currentBlock();
  if (!block) return null;
  const lines: CopiedValue[][] = [];
  for (let row = block.top; row <= block.bottom; row++) {
    const line: CopiedValue[] = [];
    for (let col = block.left; col <= block.right; col++) line.push(access.cellAt({ row, col })?.value ?? null);
    lines.push(line);
  }
  return copyText(lines);
}

/**
 * WebKit runs its copy and paste commands on a focused table only when the
 * "before" events are cancelled, and sends the events to the document when
 * nothing is selected, so they are taken there.
 */
function useDocumentClipboard(access: GridAccess, pasteAt: (start: CellPosition, text: string) => void): void {
  useEffect(() => {
    const { latest } = access;
    const container = access.container.current;
    const mine = () => focusedGrid(container) && !latest.current.box && latest.current.selected !== null;
    const onBeforeCopy = (e: Event) => {
      if (mine()) e.preventDefault();
    };
    const onCopy = (e: ClipboardEvent) => {
      if (!mine() || !e.clipboardData) return;
      const text = blockText(access);
      if (text === null) return;
      e.clipboardData.setData("text/plain", text);
      e.preventDefault();
    };
    const onBeforePaste = (e: Event) => {
      if (mine() && latest.current.isEditing) e.preventDefault();
    };
    const onPaste = (e: ClipboardEvent) => {
      if (!mine() || !latest.current.isEditing || !e.clipboardData) return;
      e.preventDefault();
      const block = access.currentBlock()!;
      pasteAt({ row: block.top, col: block.left }, e.clipboardData.getData("text/plain"));
    };
    document.addEventListener("beforecopy", onBeforeCopy);
    document.addEventListener("copy", onCopy);
    document.addEventListener("beforepaste", onBeforePaste);
    document.addEventListener("paste", onPaste);
    return () => {
      document.removeEventListener("beforecopy", onBeforeCopy);
      document.removeEventListener("copy", onCopy);
      document.removeEventListener("beforepaste", onBeforePaste);
      document.removeEventListener("paste", onPaste);
    };
  }, [access, pasteAt]);
}

export function useGridClipboard(access: GridAccess, editBox: GridEditBox): GridClipboard {
  const [askTranspose, setAskTranspose] = useState<PendingPaste | null>(null);
  const { cellAt, takesInput, refocus, latest } = access;
  const closeBox = editBox.close;

  const placePaste = useCallback((start: CellPosition, block: string[][]) => {
    const { gridRows: all, columns: cols } = latest.current;
    const placed = placeBlock(start, block, all.length, cols.length);
    const outside = block.reduce((n, line) => n + line.length, 0) - placed.length;
    const changes: CellChange[] = [];
    const unreadable: string[] = [];
    let noInput = 0;
    for (const p of placed) {
      const content = cellAt(p);
      if (!takesInput(content)) {
        // A blank landing on a label or a computed figure loses nothing.
        if (p.text.trim() !== "") noInput += 1;
        continue;
      }
      const value = cellValueOf(content, p.text);
      if (value === null) unreadable.push(p.text.trim());
      else if (!sameValue(value, content.value)) changes.push({ row: all[p.row]!, col: p.col, value });
    }
    if (changes.length > 0) latest.current.onChanges(changes);
    if (unreadable.length > 0) amountRefused(unreadable);
    warnLeftOut(outside, noInput);
    refocus();
  }, [cellAt, latest, refocus, takesInput]);

  const pasteAt = useCallback((start: CellPosition, text: string) => {
    closeBox();
    if (isEmptyPaste(text)) {
      toast.info("Papan klip kosong", { description: "Tidak ada yang ditempel." });
      refocus();
      return;
    }
    const { gridRows: all, columns: cols } = latest.current;
    const block = parseBlock(text);
    if (offerTransposed(start, block, all.length, cols.length, (at) => takesInput(cellAt(at)))) {
      setAskTranspose({ start, block });
      return;
    }
    placePaste(start, block);
  }, [placePaste, closeBox, refocus, latest, takesInput, cellAt]);

  const onPasteBlock = useCallback((row: number, col: number, text: string) => pasteAt({ row, col }, text), [pasteAt]);
  useDocumentClipboard(access, pasteAt);

  const answerTranspose = (turn: boolean | null) => {
    if (!askTranspose) return;
    const { start, block: pasted } = askTranspose;
    setAskTranspose(null);
    if (turn === null) refocus();
    else placePaste(start, turn ? transpose(pasted) : pasted);
  };

  return { onPasteBlock, askTranspose, answerTranspose };
}
