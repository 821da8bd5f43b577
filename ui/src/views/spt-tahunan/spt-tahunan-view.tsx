import { memo, useCallback, useMemo, useRef, type MutableRefObject } from "react";
import { sptTahunanKey } from "@/data/query-keys";
import { EditingGrid, type EditingGridHandle } from "@/views/shared/editing/editing-grid";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import type { Finding } from "@/views/shared/findings/findings";
import { loadCellHistory } from "@/views/shared/editing/cell-history";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { serverChangeOf } from "@/views/shared/editing/server-change";
import { buildSptTahunanMap, useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import type { RowDefinition } from "@/views/shared/row-definition";
import { blankTahunanDocument, tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";
import { tahunanSavePlan } from "./tahunan-save";
import { SPT_TAHUNAN_TITLE, sptTahunanPrint } from "./tahunan-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { useTahunanCells } from "./tahunan-cells";
import { useTahunanChanges } from "./tahunan-changes";
import { usePayments } from "@/views/shared/payments";
import { TaxCheckStrip, useTaxSettings } from "./tax-settings";
import { TrialBalanceImport, type TahunanDocuments } from "./trial-balance-import";
import { useLiveValue, type LiveValue } from "@/views/shared/live-value";
import type { SptTahunan } from "@/data/schemas";
import { RUPIAH_LABEL_HEADER } from "@/views/shared/formats";

const COLUMNS = YEARS.map(String);

interface TahunanActionsProps {
  tickerId: string;
  documents: LiveValue<TahunanDocuments>;
  findings: Finding[];
  grid: MutableRefObject<EditingGridHandle | null>;
  pendingCount: number;
  save: () => Promise<boolean>;
  onApply: (year: number, doc: SptTahunan) => void;
}

/**
 * The title bar's actions: the trial balance import, the findings list, print and export. They read
 * the figures when they act, so a changed figure draws none of them again.
 */
const TahunanActions = memo(function TahunanActions({ tickerId, documents, findings, grid, pendingCount, save, onApply }: TahunanActionsProps) {
  const print = useMemo(
    () => ({ title: SPT_TAHUNAN_TITLE, build: () => ({ ...sptTahunanPrint(documents.get().working), findings }) }),
    [documents, findings],
  );
  const unsaved = useMemo(() => ({ count: pendingCount, save }), [pendingCount, save]);
  return (
    <>
      <TrialBalanceImport tickerId={tickerId} documents={documents} onApply={onApply} />
      <FindingsButton findings={findings} onJump={(f) => grid.current?.focusCell(f.rowId, f.col)} />
      <WorkingPaperActions tickerId={tickerId} print={print} pending={unsaved} />
    </>
  );
});

export function SptTahunanView({ tickerId }: { tickerId: string }) {
  const read = useSptTahunanMap(tickerId);
  const { data: stored, ids } = read;
  const tax = useTaxSettings(tickerId);
  const session = useEditingSession<number, TahunanDocument>({
    tickerId,
    stored,
    ids,
    bases: read.bases,
    readable: !read.isError && !tax.read.isError,
    blank: blankTahunanDocument,
    build: buildSptTahunanMap,
    queryKey: sptTahunanKey,
    planSave: tahunanSavePlan,
    keyLabel: (year) => `SPT Tahunan ${year}`,
  });
  const { working, pending, commitDocs, isEditing, save, toggleEdit } = session;
  const taxSettings = tax.settings;
  const { payments } = usePayments(tickerId);
  const { cell, findings } = useTahunanCells({ working, stored, pending, isEditing, taxSettings, payments });
  const onChanges = useTahunanChanges(working, commitDocs);
  const loadHistory = useCallback(
    (row: RowDefinition, col: number) => loadCellHistory(ids.get(YEARS[col]!), (doc) => tahunanCellValue(doc as TahunanDocument, row)),
    [ids],
  );
  const grid = useRef<EditingGridHandle | null>(null);
  const documents = useLiveValue(useMemo(() => ({ stored, working }), [stored, working]));
  // An imported year is one pending change, saved (and undone) as typed figures are.
  const applyImport = useCallback(
    (year: number, doc: SptTahunan) => {
      commitDocs([[year, doc]]);
      if (!isEditing) toggleEdit();
    },
    [commitDocs, isEditing, toggleEdit],
  );

  const pendingCount = pending.size;
  const actions = useMemo(
    () => <TahunanActions {...{ tickerId, documents, findings, grid, save, pendingCount }} onApply={applyImport} />,
    [tickerId, documents, findings, save, pendingCount, applyImport],
  );

  return (
    <EditingViewFrame
      title={SPT_TAHUNAN_TITLE}
      session={session}
      // The tax settings belong to the load: read wrongly, the check would mark the wrong years
      // and "Pengaturan PPh" would store a second settings document.
      reads={[read, tax.read]}
      loading={read.isLoading && working.size === 0}
      loadingText="Memuat data SPT Tahunan..."
      failureText="Terjadi kesalahan saat mengambil data SPT Tahunan dari database."
      actions={actions}
    >
      <TaxCheckStrip tickerId={tickerId} settings={taxSettings} id={tax.id} ready={!tax.read.isLoading} />
      <EditingGrid
        rows={TAHUNAN_ROWS}
        columns={COLUMNS}
        minColumnWidth={120}
        labelHeader={RUPIAH_LABEL_HEADER}
        isEditing={isEditing}
        cell={cell}
        onChanges={onChanges}
        loadHistory={loadHistory}
        handle={grid}
        serverChange={session.serverChanges.size === 0 ? undefined : (row, col) => serverChangeOf(session.serverChanges, YEARS[col]!, (doc) => tahunanCellValue(doc, row))}
      />
    </EditingViewFrame>
  );
}
