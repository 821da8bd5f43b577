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
  type MutableRefObject,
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
import { jumpTarget, move, selectionKey, type CellPosition, type Direction, type Jump } from "./grid-keys";
import { revealDelta } from "./grid-scroll";
import { isEmptyPaste, offerTransposed, parseBlock, placeBlock, transpose } from "./paste";
import { TransposeQuestion } from "./transpose-question";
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
  /** Set to the grid's handle, for the view's "Temuan" list. */
  handle?: MutableRefObject<EditingGridHandle | null>;
  /** The last value column stays at the right edge while the others scroll (the year's total). */
  freezeLastColumn?: boolean;
}

export interface EditingGridHandle {
  /** Selects the cell of this row and column, brings it into view and gives the grid the focus. */
  focusCell: (rowId: string, col: number) => void;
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

/**
 * Below the table: the selected cell's check, so what a marker says is read
 * from the keyboard too (the marker's tooltip needs a pointer).
 */
function SelectedCellNote({ label, column, content }: { label?: string; column?: ReactNode; content: CellContent | null }) {
  const check = content?.check;
  return (
    <div className="min-h-8 border-t px-4 py-1.5 text-xs text-muted-foreground" role="status" data-testid="cell-note">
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

/** The grid that holds the page's focus (clipboard events of the page arrive at the document). */
function focusedGrid(container: HTMLElement | null): boolean {
  return container !== null && document.activeElement === container;
}

const FOCUSABLE =
  "a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex='-1'])";

/** The page's next control after (or before) the grid, for Tab at its edges and Escape. */
function focusBeside(container: HTMLElement, backwards: boolean): boolean {
  const all = [...document.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !container.contains(el) && el.getClientRects().length > 0 && !el.closest("[aria-hidden='true'], #print-root"),
  );
  const after = all.filter((el) => container.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING);
  const before = all.filter((el) => container.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_PRECEDING);
  const target = backwards ? before[before.length - 1] : after[0];
  if (!target) return false;
  target.focus();
  return true;
}

interface PendingPaste {
  start: CellPosition;
  block: string[][];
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
  handle,
  freezeLastColumn = false,
}: EditingGridProps) {
  // Section headers carry no cells and are not part of the grid's positions.
  const gridRows = useMemo(() => rows.filter((r) => !r.isHeader), [rows]);
  const gridIndex = useMemo(() => new Map(gridRows.map((r, i) => [r.id, i])), [gridRows]);
  const [selected, setSelected] = useState<CellPosition | null>(null);
  const [anchor, setAnchor] = useState<CellPosition | null>(null);
  const [box, setBox] = useState<OpenBox | null>(null);
  const [history, setHistory] = useState<OpenHistory | null>(null);
  const [menu, setMenu] = useState<{ at: CellPosition; x: number; y: number } | null>(null);
  const [askTranspose, setAskTranspose] = useState<PendingPaste | null>(null);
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

  // A jump lands on the nearest cell with content on the way back towards where it started.
  const jumpTo = useCallback((at: CellPosition, to: Jump, extend: boolean) => {
    const { gridRows: all, columns: cols } = latest.current;
    let next = jumpTarget(at, to, all.length, cols.length);
    const back: Direction[] = [next.row > at.row ? "up" : "down", next.col > at.col ? "left" : "right"];
    for (const direction of back) {
      for (let prev = at; cellAt(next) === null && (next.row !== prev.row || next.col !== prev.col); ) {
        prev = next;
        next = move(next, direction, all.length, cols.length);
      }
    }
    if (cellAt(next) === null) next = at;
    revealRef.current = true;
    setSelected(next);
    if (!extend) setAnchor(next);
  }, []);

  // After the commit, so the one layout this needs is the one the frame needs anyway. The
  // sticky label column, header row and frozen total cover part of the scrolling area, so
  // the cell is brought into the part they leave free.
  useEffect(() => {
    if (!selected || !revealRef.current) return;
    revealRef.current = false;
    const container = containerRef.current;
    const cellBox = container?.querySelector(`[data-row="${selected.row}"][data-col="${selected.col}"]`)?.closest("td");
    const scroller = container?.querySelector<HTMLElement>("[data-view-scroll]");
    if (!cellBox || !scroller) return;
    const frame = scroller.getBoundingClientRect();
    const width = (el: Element | null | undefined) => el?.getBoundingClientRect().width ?? 0;
    const delta = revealDelta(
      cellBox.getBoundingClientRect(),
      { left: frame.left, top: frame.top, right: frame.left + scroller.clientWidth, bottom: frame.top + scroller.clientHeight },
      {
        left: width(scroller.querySelector("thead th")),
        top: scroller.querySelector("thead")?.getBoundingClientRect().height ?? 0,
        right: cellBox.hasAttribute("data-frozen") ? 0 : width(scroller.querySelector("thead th[data-frozen]")),
      },
    );
    if (delta.x !== 0 || delta.y !== 0) scroller.scrollBy({ left: delta.x, top: delta.y });
  }, [selected]);

  useEffect(() => {
    if (!handle) return;
    handle.current = {
      focusCell: (rowId, col) => {
        const row = latest.current.gridRows.findIndex((r) => r.id === rowId);
        if (row < 0) return;
        revealRef.current = true;
        setSelected({ row, col });
        setAnchor({ row, col });
        containerRef.current?.focus({ preventScroll: true });
      },
    };
    return () => {
      handle.current = null;
    };
  }, [handle]);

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
      const value = content.kind === "text" ? p.text : readAmountText(p.text);
      if (value === null) unreadable.push(p.text.trim());
      else if (!sameValue(value, content.value)) changes.push({ row: all[p.row]!, col: p.col, value });
    }
    if (changes.length > 0) latest.current.onChanges(changes);
    if (unreadable.length > 0) amountRefused(unreadable);
    if (outside > 0 || noInput > 0) {
      const parts = [
        outside > 0 ? `${outside} sel jatuh di luar tabel` : null,
        noInput > 0 ? `${noInput} sel jatuh pada baris judul atau angka hitungan` : null,
      ].filter(Boolean);
      toast.warning("Sebagian tempelan tidak ditempel", {
        description: `${parts.join(" dan ")}, sehingga tidak diisikan. Periksa letak sel awal tempelan.`,
      });
    }
    refocus();
  }, []);

  const pasteAt = useCallback((start: CellPosition, text: string) => {
    setBox(null);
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
  }, [placePaste]);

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
    const action = selectionKey(e);
    switch (action.kind) {
      case "none":
        return;
      case "move":
      case "extend":
        e.preventDefault();
        moveTo(selected, action.direction, action.kind === "extend");
        return;
      case "jump":
        e.preventDefault();
        jumpTo(selected, action.to, action.extend);
        return;
      case "tab": {
        const edge = action.backwards ? selected.col === 0 : selected.col === columns.length - 1;
        // At the grid's edge the focus goes on to the page's next control.
        if (edge && containerRef.current && focusBeside(containerRef.current, action.backwards)) {
          e.preventDefault();
          return;
        }
        e.preventDefault();
        moveTo(selected, action.backwards ? "left" : "right");
        return;
      }
      case "leave":
        if (containerRef.current && focusBeside(containerRef.current, true)) e.preventDefault();
        return;
      case "clear":
        e.preventDefault();
        if (isEditing) clearBlock();
        return;
      case "open":
        if (!takesInput(content)) {
          if (content !== null && !isEditing && action.text === undefined) {
            e.preventDefault();
            toast.info("Mode Lihat", { description: "Tekan Ctrl+E atau tombol \u201cUbah\u201d untuk mengisi sel." });
          }
          return;
        }
        e.preventDefault();
        setAnchor(selected);
        setBox({ at: selected, text: action.text });
    }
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

  const frozenCol = freezeLastColumn ? columns.length - 1 : null;
  const frozenProps = (i: number) =>
    i === frozenCol ? { "data-frozen": "", className: "sticky right-0 z-30 border-l" } : {};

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
        // Reached with the Tab key: start at the first cell so the arrows work at once. The
        // updates see any selection queued before the focus (a jump from "Temuan" sets one).
        if (e.target === containerRef.current && !selected) {
          setSelected((cur) => cur ?? { row: 0, col: 0 });
          setAnchor((cur) => cur ?? { row: 0, col: 0 });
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
                frozenCol={frozenCol}
              />
            );
          })}
        </tbody>
      </ViewTable>
      <SelectedCellNote
        label={selected ? gridRows[selected.row]?.uraian : undefined}
        column={selected ? columns[selected.col] : undefined}
        content={selected ? cellAt(selected) : null}
      />
      {askTranspose && (
        <TransposeQuestion
          rows={askTranspose.block.length}
          columns={Math.max(...askTranspose.block.map((l) => l.length))}
          onAnswer={(turn) => {
            const { start, block: pasted } = askTranspose;
            setAskTranspose(null);
            if (turn === null) refocus();
            else placePaste(start, turn ? transpose(pasted) : pasted);
          }}
        />
      )}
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
