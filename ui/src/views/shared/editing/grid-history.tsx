// The earlier values of a cell ("Riwayat"): opened from the cell's context
// menu or with Ctrl+H, read page by page, and a version put back as a change.

import { useRef, useState, type MouseEvent } from "react";
import { errorText } from "@/data/error-text";
import type { CellHistoryPage } from "./cell-history";
import { CellHistoryDialog, type HistoryState } from "./cell-history-dialog";
import { CellMenu } from "./cell-menu";
import type { CellPosition } from "./grid-keys";
import type { GridAccess } from "./grid-access";
import type { GridSelection } from "./grid-selection";
import { sameValue } from "./cell-values";

interface OpenHistory {
  at: CellPosition;
  state: HistoryState;
}

interface OpenMenu {
  at: CellPosition;
  x: number;
  y: number;
}

export interface GridHistory {
  history: OpenHistory | null;
  menu: OpenMenu | null;
  openHistory: (at: CellPosition) => void;
  moreHistory: () => void;
  closeHistory: () => void;
  closeMenu: () => void;
  onContextMenu: (e: MouseEvent<HTMLDivElement>) => void;
}

/** The dialog's state for a page read: its versions, or why there are none. */
function pageState(page: CellHistoryPage | string): HistoryState {
  if (typeof page === "string") return { status: "none", reason: page };
  if (page.versions.length === 0 && !page.more) return { status: "none", reason: "Belum ada nilai tersimpan untuk sel ini." };
  return { status: "ready", versions: page.versions, ...(page.more ? { more: page.more } : {}) };
}

export function useGridHistory(access: GridAccess, selection: GridSelection): GridHistory {
  const [history, setHistory] = useState<OpenHistory | null>(null);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const { cellAt, latest, refocus } = access;
  // Each opening gets a number, so that a slow answer for an earlier cell is dropped.
  const historyRequest = useRef(0);
  const settleHistory = (request: number, update: (state: HistoryState) => HistoryState) => {
    if (historyRequest.current === request) setHistory((h) => (h ? { ...h, state: update(h.state) } : h));
  };
  const historyPage = (request: number, page: CellHistoryPage | string) => settleHistory(request, () => pageState(page));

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

  const onContextMenu = (e: MouseEvent<HTMLDivElement>) => {
    const target = e.target instanceof Element ? e.target.closest<HTMLElement>("[data-row][data-col]") : null;
    if (!target || !latest.current.loadHistory) return;
    const at = { row: Number(target.dataset.row), col: Number(target.dataset.col) };
    if (cellAt(at) === null) return;
    e.preventDefault();
    selection.setSelected(at);
    selection.setAnchor(at);
    setMenu({ at, x: e.clientX, y: e.clientY });
  };

  return { history, menu, openHistory, moreHistory, closeHistory, closeMenu: () => setMenu(null), onContextMenu };
}

/** The cell's context menu and its history dialog, while open. */
export function GridHistoryLayer({ access, history: h }: { access: GridAccess; history: GridHistory }) {
  const { cellAt, takesInput, refocus } = access;
  const { gridRows, columns, onChanges } = access.latest.current;
  const { menu, history } = h;
  return (
    <>
      {menu && (
        <CellMenu
          x={menu.x}
          y={menu.y}
          onHistory={() => {
            h.closeMenu();
            h.openHistory(menu.at);
          }}
          onClose={() => {
            h.closeMenu();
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
          onMore={h.moreHistory}
          current={cellAt(history.at)?.value ?? ""}
          onRestore={
            takesInput(cellAt(history.at))
              ? (value) => {
                  const row = gridRows[history.at.row]!;
                  if (!sameValue(value, cellAt(history.at)!.value)) onChanges([{ row, col: history.at.col, value }]);
                  h.closeHistory();
                }
              : undefined
          }
          onClose={h.closeHistory}
        />
      )}
    </>
  );
}
