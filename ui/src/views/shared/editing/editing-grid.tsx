// The table of an editing view with spreadsheet habits: a selected cell or
// block, keys that move, open, commit and move on, block clear, copy and paste.

import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { toast } from "sonner";
import type { RowDefinition } from "@/views/shared/row-definition";
import { ViewLabelHeaderCell, ViewTable, ViewTableHead, ViewValueHeaderCell } from "@/views/shared/view-table";
import { readAmountText } from "@/data/amount";
import { blockCells, blockOf, copyText, type Block, type CopiedValue } from "./block";
import type { CellHistoryPage } from "./cell-history";
import { CellHistoryDialog, type HistoryState } from "./cell-history-dialog";
import { CellMenu } from "./cell-menu";
import { columnWidth, displayLength } from "./column-width";
import { GridRow, HeaderRow, RowCellsCache, type CellContent } from "./grid-row";
import { move, selectionKey, type CellPosition, type Direction } from "./grid-keys";
import { parseBlock, placeBlock } from "./paste";
import { errorText } from "@/data/error-text";

/** A committed value, already read by the amount reader for amount cells. */
export interface CellChange {
  row: RowDefinition;
  col: number;
  value: number | string;
}

export type { CellContent };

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
}

interface OpenHistory {
  at: CellPosition;
  state: HistoryState;
}

interface OpenBox {
  at: CellPosition;
  text?: string;
}

export const AMOUNT_WARNING = "Jumlah tidak dikenali";

function amountRefused(texts: readonly string[]): void {
  const shown = texts.slice(0, 3).map((t) => `"${t}"`).join(", ");
  const more = texts.length > 3 ? ` dan ${texts.length - 3} lainnya` : "";
  toast.warning(AMOUNT_WARNING, {
    description: `${shown}${more} bukan jumlah yang terbaca. Nilai lama dipertahankan. Contoh: 1.250.000,50 atau 1250000,5.`,
  });
}

function sameValue(a: number | string, b: number | string): boolean {
  return a === b || (typeof a === "number" && typeof b === "number" && Number.isNaN(a) && Number.isNaN(b));
}

/** The grid that holds the page's focus (clipboard events of the page arrive at the document). */
function focusedGrid(container: HTMLElement | null): boolean {
  return container !== null && document.activeElement === container;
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
  loadHistory,
}: EditingGridProps) {
  // Section headers carry no cells and are not part of the grid's positions.
  const gridRows = useMemo(() => rows.filter((r) => !r.isHeader), [rows]);
  const gridIndex = useMemo(() => new Map(gridRows.map((r, i) => [r.id, i])), [gridRows]);
  const [selected, setSelected] = useState<CellPosition | null>(null);
  const [anchor, setAnchor] = useState<CellPosition | null>(null);
  const [box, setBox] = useState<OpenBox | null>(null);
  const [history, setHistory] = useState<OpenHistory | null>(null);
  const [menu, setMenu] = useState<{ at: CellPosition; x: number; y: number } | null>(null);
  const containerRef = useRef<HTMLDivElement>(null);
  const cellsCache = useRef(new RowCellsCache());
  const latest = useRef({ cell, onChanges, loadHistory, isEditing, gridRows, columns, selected, anchor, box });
  latest.current = { cell, onChanges, loadHistory, isEditing, gridRows, columns, selected, anchor, box };

  useEffect(() => {
    if (!isEditing) setBox(null);
  }, [isEditing]);

  const cellAt = (at: CellPosition): CellContent | null => {
    const row = latest.current.gridRows[at.row];
    return row ? latest.current.cell(row, at.col) : null;
  };
  const takesInput = (content: CellContent | null): content is CellContent => content !== null && content.inputs && latest.current.isEditing;
  const currentBlock = (): Block | null => {
    const { selected: focus, anchor: from } = latest.current;
    if (!focus) return null;
    return blockOf(from ?? focus, focus);
  };

  // Set by keyboard moves only: a clicked cell is in view already.
  const revealRef = useRef(false);
  // Moves past the empty cells of group labels; at the edge the selection stays.
  // With `extend` the anchor stays where it is and the block grows or shrinks.
  const moveTo = useCallback((at: CellPosition, direction: Direction, extend = false) => {
    const { gridRows: all, columns: cols } = latest.current;
    let next = move(at, direction, all.length, cols.length);
    for (let prev = at; !extend && cellAt(next) === null && (next.row !== prev.row || next.col !== prev.col); ) {
      prev = next;
      next = move(next, direction, all.length, cols.length);
    }
    if (!extend && cellAt(next) === null) next = at;
    revealRef.current = true;
    setSelected(next);
    if (!extend) setAnchor(next);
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
  }, []);

  const onCommit = useCallback((row: number, col: number, text: string, then?: Direction) => {
    setBox(null);
    const content = cellAt({ row, col });
    const target = latest.current.gridRows[row];
    if (takesInput(content) && target) {
      const value = content.kind === "text" ? text : readAmountText(text);
      if (value === null) amountRefused([text]);
      // The value it already has is no change: nothing becomes pending.
      else if (!sameValue(value, content.value)) latest.current.onChanges([{ row: target, col, value }]);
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
    const block = parseBlock(text);
    const placed = placeBlock(start, block, all.length, cols.length);
    const leftOut = block.reduce((n, line) => n + line.length, 0) - placed.length;
    const changes: CellChange[] = [];
    const unreadable: string[] = [];
    for (const p of placed) {
      const content = cellAt(p);
      if (!takesInput(content)) continue;
      const value = content.kind === "text" ? p.text : readAmountText(p.text);
      if (value === null) unreadable.push(p.text.trim());
      else if (!sameValue(value, content.value)) changes.push({ row: all[p.row]!, col: p.col, value });
    }
    if (changes.length > 0) latest.current.onChanges(changes);
    if (unreadable.length > 0) amountRefused(unreadable);
    if (leftOut > 0) {
      toast.info("Sebagian tempelan di luar tabel", {
        description: `${leftOut} sel tidak ditempel karena jatuh di luar tabel.`,
      });
    }
    refocus();
  }, []);

  const onPasteBlock = useCallback((row: number, col: number, text: string) => pasteAt({ row, col }, text), [pasteAt]);

  /** Every selected amount that takes input becomes 0, as one change. */
  const clearBlock = useCallback(() => {
    const block = currentBlock();
    if (!block) return;
    const changes: CellChange[] = [];
    for (const at of blockCells(block)) {
      const content = cellAt(at);
      if (!takesInput(content) || content.kind !== "number" || content.value === 0) continue;
      changes.push({ row: latest.current.gridRows[at.row]!, col: at.col, value: 0 });
    }
    if (changes.length > 0) latest.current.onChanges(changes);
  }, []);

  const blockText = (): string | null => {
    const block = currentBlock();
    if (!block) return null;
    const lines: CopiedValue[][] = [];
    for (let row = block.top; row <= block.bottom; row++) {
      const line: CopiedValue[] = [];
      for (let col = block.left; col <= block.right; col++) line.push(cellAt({ row, col })?.value ?? null);
      lines.push(line);
    }
    return copyText(lines);
  };

  // The clipboard: WebKit runs its copy and paste commands on a focused table
  // only when the "before" events are cancelled, and sends the events to the
  // document when nothing is selected, so they are taken there.
  useEffect(() => {
    const container = containerRef.current;
    const mine = () => focusedGrid(container) && !latest.current.box && latest.current.selected !== null;
    const onBeforeCopy = (e: Event) => {
      if (mine()) e.preventDefault();
    };
    const onCopy = (e: ClipboardEvent) => {
      if (!mine() || !e.clipboardData) return;
      const text = blockText();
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
      const block = currentBlock()!;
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
  }, [pasteAt]);

  // Each opening gets a number, so that a slow answer for an earlier cell is dropped.
  const historyRequest = useRef(0);
  const settleHistory = (request: number, update: (state: HistoryState) => HistoryState) => {
    if (historyRequest.current === request) setHistory((h) => (h ? { ...h, state: update(h.state) } : h));
  };
  const historyPage = (request: number, page: CellHistoryPage | string) =>
    settleHistory(request, () =>
      typeof page === "string"
        ? { status: "none", reason: page }
        : page.versions.length === 0 && !page.more
          ? { status: "none", reason: "Belum ada nilai tersimpan untuk sel ini." }
          : { status: "ready", versions: page.versions, ...(page.more ? { more: page.more } : {}) },
    );
  const openHistory = (at: CellPosition) => {
    const load = latest.current.loadHistory;
    const row = latest.current.gridRows[at.row];
    if (!load || !row || cellAt(at) === null) return;
    const request = ++historyRequest.current;
    setHistory({ at, state: { status: "loading" } });
    load(row, at.col).then(
      (page) => historyPage(request, page),
      (error: unknown) => settleHistory(request, () => ({ status: "none", reason: `Riwayat tidak dapat dimuat: ${errorText(error)}` })),
    );
  };
  // The next older page; the versions read so far stay while it loads, and after a failure.
  const moreHistory = () => {
    const state = history?.state;
    if (state?.status !== "ready" || !state.more || state.loadingMore) return;
    const request = historyRequest.current;
    settleHistory(request, (s) => (s.status === "ready" ? { ...s, loadingMore: true, moreError: undefined } : s));
    state.more().then(
      (page) => historyPage(request, page),
      (error: unknown) =>
        settleHistory(request, (s) =>
          s.status === "ready" ? { ...s, loadingMore: false, moreError: `Riwayat lebih lama tidak dapat dimuat: ${errorText(error)}` } : s,
        ),
    );
  };

  const closeHistory = () => {
    historyRequest.current += 1;
    setHistory(null);
    refocus();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (box || !selected || e.target !== containerRef.current) return;
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === "h") {
      e.preventDefault();
      openHistory(selected);
      return;
    }
    const content = cellAt(selected);
    const action = selectionKey(e, content?.kind ?? "number");
    if (action.kind === "none") return;
    if (action.kind === "move" || action.kind === "extend") {
      e.preventDefault();
      moveTo(selected, action.direction, action.kind === "extend");
      return;
    }
    if (action.kind === "clear") {
      e.preventDefault();
      if (isEditing) clearBlock();
      return;
    }
    if (!takesInput(content)) return;
    e.preventDefault();
    setAnchor(selected);
    setBox({ at: selected, text: action.text });
  };

  // Each row's cells, kept while their content stays the same, and the
  // longest value that a column has to fit.
  let longest = 0;
  const rowCells = new Map<string, readonly (CellContent | null)[]>();
  for (const row of gridRows) {
    const cells = cellsCache.current.get(
      row.id,
      columns.map((_, c) => cell(row, c)),
    );
    for (const c of cells) if (c) longest = Math.max(longest, displayLength(c));
    rowCells.set(row.id, cells);
  }
  const valueWidth = columnWidth(longest, minColumnWidth);

  const block = selected ? blockOf(anchor ?? selected, selected) : null;
  const isBlock = block !== null && (block.top !== block.bottom || block.left !== block.right);

  return (
    <div
      ref={containerRef}
      tabIndex={0}
      role="grid"
      aria-label="Tabel kertas kerja"
      aria-multiselectable={true}
      onKeyDown={onKeyDown}
      onContextMenu={(e) => {
        const target = e.target instanceof Element ? e.target.closest<HTMLElement>("[data-row][data-col]") : null;
        if (!target || !loadHistory) return;
        const at = { row: Number(target.dataset.row), col: Number(target.dataset.col) };
        if (cellAt(at) === null) return;
        e.preventDefault();
        setSelected(at);
        setAnchor(at);
        setMenu({ at, x: e.clientX, y: e.clientY });
      }}
      onFocus={(e) => {
        // Reached with the Tab key: start at the first cell so the arrows work at once.
        if (e.target === containerRef.current && !selected) {
          setSelected({ row: 0, col: 0 });
          setAnchor({ row: 0, col: 0 });
        }
      }}
      className="flex min-h-0 flex-1 flex-col outline-none"
    >
      {/* Fixed column widths: a changed figure lays out its own cell, not the whole table. */}
      <ViewTable minColumnWidth={minColumnWidth} className="table-fixed">
        <colgroup>
          {/* The label column takes the width of its header cell. */}
          <col />
          {columns.map((_, i) => (
            <col key={i} style={{ width: valueWidth }} />
          ))}
        </colgroup>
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
            const inBlock = isBlock && r >= block.top && r <= block.bottom;
            return (
              <GridRow
                key={row.id}
                row={row}
                adornment={rowAdornment?.(row)}
                index={r}
                cells={rowCells.get(row.id)!}
                isEditing={isEditing}
                selectedCol={selected?.row === r ? selected.col : null}
                blockFrom={inBlock ? block.left : null}
                blockTo={inBlock ? block.right : null}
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
      {menu && (
        <CellMenu
          x={menu.x}
          y={menu.y}
          onHistory={() => {
            setMenu(null);
            openHistory(menu.at);
          }}
          onClose={() => {
            setMenu(null);
            refocus();
          }}
        />
      )}
      {history && (
        <CellHistoryDialog
          open
          label={gridRows[history.at.row]?.uraian}
          column={columns[history.at.col]}
          state={history.state}
          onMore={moreHistory}
          current={cellAt(history.at)?.value ?? ""}
          onRestore={
            takesInput(cellAt(history.at))
              ? (value) => {
                  const row = gridRows[history.at.row]!;
                  if (!sameValue(value, cellAt(history.at)!.value)) onChanges([{ row, col: history.at.col, value }]);
                  closeHistory();
                }
              : undefined
          }
          onClose={closeHistory}
        />
      )}
    </div>
  );
});
