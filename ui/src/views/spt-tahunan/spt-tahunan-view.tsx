import { useCallback, useMemo, useRef } from "react";
import { toast } from "sonner";
import { sptTahunanKey } from "@/data/query-keys";
import { EditingGrid, type CellChange, type EditingGridHandle } from "@/views/shared/editing/editing-grid";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { loadCellHistory } from "@/views/shared/editing/cell-history";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { buildSptTahunanMap, useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import type { RowDefinition } from "@/views/shared/row-definition";
import { applyTahunanChange, blankTahunanDocument, tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";
import { tahunanSavePlan } from "./tahunan-save";
import { sptTahunanPrint } from "./tahunan-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { excessText, lossSchedule } from "@/views/shared/checks/loss-carry-forward";
import { KOMPENSASI_ROW, statementsOf, useTahunanCells } from "./tahunan-cells";
import { usePayments } from "@/views/shared/payments";
import { TaxCheckStrip, useTaxSettings } from "./tax-settings";
import { TrialBalanceImport } from "./trial-balance-import";
import type { SptTahunan } from "@/data/schemas";
import { RUPIAH_LABEL_HEADER } from "@/views/shared/formats";

const COLUMNS = YEARS.map(String);
/**
 * A compensation above the losses left is refused when every one of the five preceding years has a
 * return, so the losses are all known; with a year missing it is only flagged, since its loss may
 * be outside the store.
 */
function refusedCompensation(
  rowId: string,
  year: number,
  docs: ReadonlyMap<number, unknown>,
  doc: unknown,
): string | null {
  if (rowId !== KOMPENSASI_ROW) return null;
  const byYear = statementsOf(new Map([...docs, [year, doc]]));
  const schedule = lossSchedule(byYear, year);
  if (schedule.missingYears.length > 0) return null;
  return excessText(schedule);
}

export function SptTahunanView({ tickerId }: { tickerId: string }) {
  const read = useSptTahunanMap(tickerId);
  const { data: stored, ids } = read;
  const tax = useTaxSettings(tickerId);
  const session = useEditingSession<number, TahunanDocument>({
    tickerId,
    stored,
    ids,
    readable: !read.isError && !tax.read.isError,
    blank: blankTahunanDocument,
    build: buildSptTahunanMap,
    queryKey: sptTahunanKey,
    planSave: tahunanSavePlan,
  });
  const { working, pending, commitDocs } = session;

  const isEditing = session.isEditing;
  const taxSettings = tax.settings;
  const { payments } = usePayments(tickerId);
  const { cell, findings } = useTahunanCells({ working, stored, pending, isEditing, taxSettings, payments });

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const next = new Map(working);
      const docs: Array<[number, TahunanDocument]> = [];
      for (const change of changes) {
        const year = YEARS[change.col]!;
        const result = applyTahunanChange(next.get(year), year, change.row.id, Number(change.value));
        const refused = result.ok ? refusedCompensation(change.row.id, year, next, result.doc) : null;
        if (refused) {
          toast.error(`Kompensasi kerugian ${year} tidak diterapkan`, { description: refused });
          continue;
        }
        if (!result.ok) {
          toast.warning(`Perubahan tahun ${year} tidak diterapkan`, {
            description: `Data tersimpan tahun itu tidak terbaca pada: ${result.reason}. Perbaiki sel tersebut terlebih dahulu.`,
          });
          continue;
        }
        next.set(year, result.doc);
        docs.push([year, result.doc]);
      }
      commitDocs(docs);
    },
    [working, commitDocs],
  );

  const loadHistory = useCallback(
    (row: RowDefinition, col: number) => loadCellHistory(ids.get(YEARS[col]!), (doc) => tahunanCellValue(doc as TahunanDocument, row)),
    [ids],
  );

  const grid = useRef<EditingGridHandle | null>(null);
  const printModel = useMemo(() => ({ ...sptTahunanPrint(working), findings }), [working, findings]);
  const { save, toggleEdit } = session;
  // An imported year is one pending change, saved (and undone) as typed figures are.
  const applyImport = useCallback(
    (year: number, doc: SptTahunan) => {
      commitDocs([[year, doc]]);
      if (!isEditing) toggleEdit();
    },
    [commitDocs, isEditing, toggleEdit],
  );
  const unsaved = useMemo(() => ({ count: session.pending.size, save }), [session.pending.size, save]);

  return (
    <EditingViewFrame
      title="SPT Tahunan PPh Badan"
      session={session}
      // The tax settings belong to the load: read wrongly, the check would mark the wrong years
      // and "Pengaturan PPh" would store a second settings document.
      reads={[read, tax.read]}
      loading={read.isLoading && working.size === 0}
      loadingText="Memuat data SPT Tahunan..."
      failureText="Terjadi kesalahan saat mengambil data SPT Tahunan dari database."
      actions={
        <>
          <TrialBalanceImport tickerId={tickerId} stored={stored} working={working} onApply={applyImport} />
          <FindingsButton findings={findings} onJump={(f) => grid.current?.focusCell(f.rowId, f.col)} />
          <WorkingPaperActions tickerId={tickerId} print={printModel} pending={unsaved} />
        </>
      }
    >
      <TaxCheckStrip tickerId={tickerId} settings={taxSettings} id={tax.id} ready={!tax.read.isLoading} />
      <EditingGrid
        rows={TAHUNAN_ROWS}
        columns={COLUMNS}
        minColumnWidth={120}
        labelHeader={RUPIAH_LABEL_HEADER}
        isEditing={session.isEditing}
        cell={cell}
        onChanges={onChanges}
        loadHistory={loadHistory}
        handle={grid}
      />
    </EditingViewFrame>
  );
}
