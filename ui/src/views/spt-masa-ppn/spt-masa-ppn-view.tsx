import { useCallback, useMemo, useState } from "react";
import { toast } from "sonner";
import { sptPpnKey } from "@/data/query-keys";
import { YearSelect } from "@/views/shared/year-select";
import { EditingGrid, type CellChange, type CellContent } from "@/views/shared/editing/editing-grid";
import { loadCellHistory } from "@/views/shared/editing/cell-history";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { buildSptPpnMap, useSptPpnMap } from "@/views/shared/loaders";
import { MONTH_NAMES, periodKey, YEARS } from "@/data/periods";
import type { RowDefinition } from "@/views/shared/row-definition";
import { applyPpnChange, newPpnDocument, ppnCellValue, type PpnDocument } from "./ppn-document";
import { PPN_ROWS } from "./ppn-rows";
import { ppnSavePlan } from "./ppn-save";
import { sptMasaPpnPrint } from "./ppn-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { annualTotal, vatCheckMarker } from "./vat-check";

/**
 * The year shown first: the current one, or the nearest listed year when the
 * clock is outside the list, so that the drop-down and the columns agree.
 */
export function initialYear(now: Date = new Date()): number {
  const current = now.getFullYear();
  const newest = Math.max(...YEARS);
  const oldest = Math.min(...YEARS);
  return Math.min(newest, Math.max(oldest, current));
}

export function SptMasaPpnView({ tickerId }: { tickerId: string }) {
  const read = useSptPpnMap(tickerId);
  const { data: stored, ids } = read;
  const [year, setYear] = useState(() => initialYear());
  const blank = useCallback((key: string) => newPpnDocument(key, tickerId), [tickerId]);
  const session = useEditingSession<string, PpnDocument>({
    tickerId,
    stored,
    ids,
    readable: !read.isError,
    blank,
    build: buildSptPpnMap,
    queryKey: sptPpnKey,
    planSave: ppnSavePlan,
  });
  const { working, pending, commitDocs } = session;

  const keys = useMemo(() => MONTH_NAMES.map((_, i) => periodKey(i, year)), [year]);
  const columns = useMemo(() => [...keys, "Jumlah"], [keys]);

  const cell = useCallback(
    (row: RowDefinition, col: number): CellContent | null => {
      if (col === keys.length) {
        const total = annualTotal(keys.map((k) => working.get(k)), row);
        return total === null ? null : { value: total, kind: "number", inputs: false, calculated: true };
      }
      const key = keys[col]!;
      const doc = working.get(key);
      const value = ppnCellValue(doc, row);
      if (value === null) return null;
      const changed = pending.has(key) && value !== ppnCellValue(stored.get(key), row);
      const check = vatCheckMarker(row.id, doc);
      return { value, kind: row.type === "text" ? "text" : "number", inputs: true, changed, ...(check ? { check } : {}) };
    },
    [working, pending, stored, keys],
  );

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const next = new Map(working);
      const docs: Array<[string, PpnDocument]> = [];
      let refused = 0;
      for (const change of changes) {
        const key = keys[change.col]!;
        const doc = applyPpnChange(next.get(key), key, tickerId, change.row.id, change.value);
        if (doc === null) {
          refused += 1;
          continue;
        }
        next.set(key, doc);
        docs.push([key, doc]);
      }
      commitDocs(docs);
      if (refused > 0) {
        toast.warning("Perubahan tidak diterapkan", {
          description: "Dokumen bulan itu tersimpan tidak lengkap, sehingga isian ini tidak punya tempat.",
        });
      }
    },
    [working, keys, tickerId, commitDocs],
  );

  const loadHistory = useCallback(
    (row: RowDefinition, col: number) => {
      const key = keys[col];
      if (key === undefined) return Promise.resolve("Jumlah setahun dihitung dari bulan-bulannya dan tidak disimpan.");
      return loadCellHistory(ids.get(key), (doc) => ppnCellValue(doc as PpnDocument, row));
    },
    [keys, ids],
  );

  const printModel = useMemo(() => sptMasaPpnPrint(working, year), [working, year]);
  const { save } = session;
  const unsaved = useMemo(() => ({ count: session.pending.size, save }), [session.pending.size, save]);

  return (
    <EditingViewFrame
      title="SPT Masa PPN"
      session={session}
      reads={[read]}
      loading={read.isLoading && working.size === 0}
      loadingText="Memuat data SPT Masa PPN..."
      failureText="Terjadi kesalahan saat mengambil data SPT Masa PPN dari database."
      actions={<WorkingPaperActions tickerId={tickerId} print={printModel} pending={unsaved} />}
    >
      <div className="flex items-center gap-3 border-b px-4 py-2">
        <span className="text-sm text-muted-foreground">Tahun</span>
        <div className="w-32">
          <YearSelect year={year} onChange={setYear} label="Tahun" />
        </div>
      </div>
      <EditingGrid
        rows={PPN_ROWS}
        columns={columns}
        minColumnWidth={140}
        isEditing={session.isEditing}
        cell={cell}
        onChanges={onChanges}
        loadHistory={loadHistory}
      />
    </EditingViewFrame>
  );
}
