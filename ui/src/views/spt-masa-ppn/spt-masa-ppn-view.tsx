import { useCallback, useMemo, useRef, useState } from "react";
import { useRememberedYear } from "@/views/shared/remembered-year";
import { sptPpnKey } from "@/data/query-keys";
import { YearSelect } from "@/views/shared/year-select";
import { EditingGrid, type EditingGridHandle } from "@/views/shared/editing/editing-grid";
import { gridFindings } from "@/views/shared/findings/findings";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { loadCellHistory } from "@/views/shared/editing/cell-history";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { serverChangeOf } from "@/views/shared/editing/server-change";
import { buildSptPpnMap, useSptPpnMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import type { RowDefinition } from "@/views/shared/row-definition";
import { newPpnDocument, ppnCellValue, type PpnDocument } from "./ppn-document";
import { PPN_ROWS } from "./ppn-rows";
import { usePayments } from "@/views/shared/payments";
import { ppnSavePlan } from "./ppn-save";
import { sptMasaPpnPrint } from "./ppn-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { InvoiceImport } from "./invoice-import";
import { CompactGrid, unitLabelHeader } from "@/views/shared/compact-grid";
import { AmountUnitChoice } from "./amount-unit";
import { usePpnCells, usePpnLayout, type ImportedCells } from "./ppn-grid";
import { usePpnChanges } from "./ppn-changes";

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

/** The months' documents of one client, read and edited in one session. */
function usePpnSession(tickerId: string) {
  const read = useSptPpnMap(tickerId);
  const blank = useCallback((key: string) => newPpnDocument(key, tickerId), [tickerId]);
  const session = useEditingSession<string, PpnDocument>({
    tickerId,
    stored: read.data,
    ids: read.ids,
    bases: read.bases,
    readable: !read.isError,
    blank,
    build: buildSptPpnMap,
    queryKey: sptPpnKey,
    planSave: ppnSavePlan,
  });
  return { read, session };
}

/** A cell's history; the year's total is worked out, never stored. */
function usePpnHistory(keys: readonly string[], ids: ReadonlyMap<string, string>) {
  return useCallback(
    (row: RowDefinition, col: number) => {
      const key = keys[col];
      if (key === undefined) return Promise.resolve("Jumlah setahun dihitung dari bulan-bulannya dan tidak disimpan.");
      return loadCellHistory(ids.get(key), (doc) => ppnCellValue(doc as PpnDocument, row));
    },
    [keys, ids],
  );
}

export function SptMasaPpnView({ tickerId }: { tickerId: string }) {
  const { read, session } = usePpnSession(tickerId);
  const { working, pending, commitDocs, save } = session;
  const [year, setYear] = useRememberedYear(tickerId, "spt-masa-ppn", initialYear());
  // Cells the last import filled, shown with a marker until the next import or undo.
  const [imported, setImported] = useState<ImportedCells | null>(null);
  const { payments } = usePayments(tickerId);
  const { keys, columns, monthCheck, cell } = usePpnCells({ tickerId, year, stored: read.data, working, pending, payments, imported });
  const { bar, unit, chosen, chooseUnit, layout } = usePpnLayout(keys.length, cell);
  const onChanges = usePpnChanges(working, keys, tickerId, commitDocs);
  const loadHistory = usePpnHistory(keys, read.ids);

  const findings = useMemo(() => gridFindings(PPN_ROWS, keys, monthCheck), [keys, monthCheck]);
  const grid = useRef<EditingGridHandle | null>(null);
  // A month someone else saved under a pending edit: its cells are marked with what they changed.
  const { serverChanges } = session;
  const serverChange = useMemo(
    () =>
      serverChanges.size === 0
        ? undefined
        : (row: RowDefinition, col: number) =>
            col < keys.length ? serverChangeOf(serverChanges, keys[col]!, (doc) => ppnCellValue(doc, row)) : undefined,
    [serverChanges, keys],
  );
  const printModel = useMemo(() => ({ ...sptMasaPpnPrint(working, year), findings }), [working, year, findings]);
  const unsaved = useMemo(() => ({ count: pending.size, save }), [pending.size, save]);

  return (
    <EditingViewFrame
      title="SPT Masa PPN"
      session={session}
      reads={[read]}
      loading={read.isLoading && working.size === 0}
      loadingText="Memuat data SPT Masa PPN..."
      failureText="Terjadi kesalahan saat mengambil data SPT Masa PPN dari database."
      actions={
        <>
          <InvoiceImport tickerId={tickerId} pendingCount={pending.size} onImported={(cells) => setImported({ tickerId, cells })} />
          <FindingsButton findings={findings} onJump={(f) => grid.current?.focusCell(f.rowId, f.col)} />
          <WorkingPaperActions tickerId={tickerId} print={printModel} pending={unsaved} year={year} />
        </>
      }
    >
      <div ref={bar} className="flex flex-wrap items-center gap-x-6 gap-y-2 border-b px-4 py-2">
        <div className="flex items-center gap-3">
          <span className="text-sm text-muted-foreground">Tahun</span>
          <div className="w-32">
            <YearSelect year={year} onChange={setYear} label="Tahun" />
          </div>
        </div>
        <AmountUnitChoice unit={unit} chosen={chosen} onChoose={chooseUnit} />
      </div>
      <CompactGrid layout={layout}>
        <EditingGrid
          rows={PPN_ROWS}
          columns={columns}
          minColumnWidth={52}
          labelHeader={unitLabelHeader(unit)}
          isEditing={session.isEditing}
          cell={cell}
          serverChange={serverChange}
          onChanges={onChanges}
          loadHistory={loadHistory}
          handle={grid}
          freezeLastColumn
        />
      </CompactGrid>
    </EditingViewFrame>
  );
}
