import { History } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { formatAmount } from "@/views/shared/formats";
import type { CellHistoryPage, CellVersion } from "./cell-history";

/** What the dialog shows: the versions, still loading, or why there are none. */
export type HistoryState =
  | { status: "loading" }
  | {
      status: "ready";
      versions: CellVersion[];
      /** Reads the next older page, while there is one. */
      more?: () => Promise<CellHistoryPage>;
      loadingMore?: boolean;
      moreError?: string;
    }
  | { status: "none"; reason: string };

export interface CellHistoryDialogProps {
  open: boolean;
  /** Row label and column header of the cell. */
  label: ReactNode;
  column: ReactNode;
  state: HistoryState;
  /** Loads the next older page of the history. */
  onMore: () => void;
  /** The value the cell shows now; a version with this value has nothing to put back. */
  current: number | string;
  /** Set while a version can be put back (edit mode, a cell that takes input). */
  onRestore?: (value: number | string) => void;
  onClose: () => void;
}

const WHEN = new Intl.DateTimeFormat("id-ID", { dateStyle: "medium", timeStyle: "short" });

function when(at: string): string {
  const t = Date.parse(at);
  return Number.isNaN(t) ? at : WHEN.format(t);
}

function shown(value: number | string): string {
  return typeof value === "number" ? formatAmount(value) : value;
}

/** "Riwayat": the earlier values of one cell, each with its time and who wrote it. */
export function CellHistoryDialog({ open, label, column, state, onMore, current, onRestore, onClose }: CellHistoryDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent aria-describedby="cell-history-text" className="max-w-xl">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <History className="size-5" />
            Riwayat
          </DialogTitle>
          <DialogDescription id="cell-history-text">
            {label} — {column}
          </DialogDescription>
        </DialogHeader>
        {state.status === "loading" && <p className="text-sm text-muted-foreground">Memuat riwayat...</p>}
        {state.status === "none" && <p className="text-sm text-muted-foreground">{state.reason}</p>}
        {state.status === "ready" && state.versions.length > 0 && (
          <ol className="max-h-80 divide-y overflow-auto rounded-md border" aria-label="Nilai sebelumnya">
            {state.versions.map((v, i) => (
              <li key={`${v.at}-${i}`} className="flex items-center gap-3 px-3 py-2 text-sm" data-history-value={String(v.value)}>
                <div className="min-w-0 flex-1">
                  <div className="font-mono tabular-nums">{shown(v.value)}</div>
                  <div className="text-xs text-muted-foreground">
                    {when(v.at)} · {v.who || "tanpa nama"} · {v.origin === "cli" ? "baris perintah" : "aplikasi"}
                    {i === 0 && " · tersimpan sekarang"}
                  </div>
                </div>
                {onRestore && v.value !== current && (
                  <Button size="sm" variant="outline" onClick={() => onRestore(v.value)}>
                    Pulihkan
                  </Button>
                )}
              </li>
            ))}
          </ol>
        )}
        {state.status === "ready" && state.versions.length === 0 && (
          <p className="text-sm text-muted-foreground">Nilai sel ini tidak berubah pada riwayat yang sudah dimuat.</p>
        )}
        {state.status === "ready" && state.moreError && (
          <p role="alert" className="text-sm text-destructive">
            {state.moreError}
          </p>
        )}
        {state.status === "ready" && state.more && (
          <Button variant="outline" size="sm" className="self-start" disabled={state.loadingMore} onClick={onMore}>
            {state.loadingMore ? "Memuat riwayat..." : "Muat riwayat lebih lama"}
          </Button>
        )}
        {!onRestore && state.status === "ready" && (
          <p className="text-xs text-muted-foreground">Pilih “Ubah” (Ctrl+E) untuk memulihkan nilai lama.</p>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Tutup
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
