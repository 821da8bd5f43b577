import { useCallback, useMemo, useRef } from "react";
import { toast } from "sonner";
import { sptTahunanKey } from "@/data/query-keys";
import { EditingGrid, type CellChange, type CellContent, type EditingGridHandle } from "@/views/shared/editing/editing-grid";
import { gridFindings } from "@/views/shared/findings/findings";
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
import { incomeTaxMarker } from "@/views/shared/checks/income-tax";
import { excessText, lossSchedule } from "@/views/shared/checks/loss-carry-forward";
import { annualPaymentMarker } from "@/views/shared/checks/annual-markers";
import { usePayments } from "@/views/shared/payments";
import type { StatementFigures } from "@/views/shared/financial-statement";
import { TaxCheckStrip, useTaxSettings } from "./tax-settings";
import { shownStatement } from "@/views/shared/financial-statement";

const COLUMNS = YEARS.map(String);
const KOMPENSASI_ROW = "laporan_keuangan.kompensasi_kerugian_fiskal";

function statementsOf(docs: ReadonlyMap<number, unknown>): Map<number, StatementFigures> {
  const byYear = new Map<number, StatementFigures>();
  for (const [year, doc] of docs) {
    const figures = shownStatement(doc);
    if (figures) byYear.set(year, figures);
  }
  return byYear;
}

/** The loss schedule of a year on its "Kompensasi Kerugian Fiskal" cell: flagged when it claims more than is left. */
function lossMarker(rowId: string, year: number, figuresByYear: ReadonlyMap<number, StatementFigures>) {
  if (rowId !== KOMPENSASI_ROW || !figuresByYear.has(year)) return undefined;
  const schedule = lossSchedule(figuresByYear, year);
  if (schedule.claimed === 0 && schedule.lines.length === 0) return undefined;
  const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
  const lines = schedule.lines.map(
    (l) =>
      `Rugi ${l.tahun}: ${rupiah.format(l.rugi)}, dipakai sebelumnya ${rupiah.format(l.dipakaiSebelumnya)}, ` +
      `tahun ini ${rupiah.format(l.dipakai)}, sisa ${rupiah.format(l.sisa)} (batas ${l.batasTahun})`,
  );
  const excess = excessText(schedule);
  return { text: [excess ?? `Sisa kerugian lima tahun sebelumnya: ${rupiah.format(schedule.available)}`, ...lines].join("\n"), ok: excess === null };
}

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
  const figuresByYear = useMemo(() => statementsOf(working), [working]);
  // The checks of one year's cell; the grid and the findings list read the same ones.
  const yearCheck = useCallback(
    (row: RowDefinition, col: number) => {
      const year = YEARS[col]!;
      const figures = shownStatement(working.get(year));
      return (
        incomeTaxMarker(row.id, year, figures, taxSettings) ??
        lossMarker(row.id, year, figuresByYear) ??
        annualPaymentMarker(row.id, year, figures, payments)
      );
    },
    [working, taxSettings, figuresByYear, payments],
  );
  const cell = useCallback(
    (row: RowDefinition, col: number): CellContent => {
      const year = YEARS[col]!;
      const doc = working.get(year);
      // A year without a return reads "-" outside edit mode; in edit mode its cells take input.
      if (doc === undefined && !isEditing) {
        return { value: "-", kind: "text", inputs: false, calculated: row.isCalculated ?? false };
      }
      const value = tahunanCellValue(doc, row);
      const older = YEARS[col + 1];
      const olderDoc = older === undefined ? undefined : working.get(older);
      // A marker compares two years that both have a return; none in the oldest column.
      const trendPrevious =
        doc === undefined || olderDoc === undefined ? undefined : tahunanCellValue(olderDoc, row);
      const check = yearCheck(row, col);
      return {
        value,
        kind: "number",
        inputs: !row.isCalculated,
        calculated: row.isCalculated ?? false,
        changed: pending.has(year) && value !== tahunanCellValue(stored.get(year), row),
        trendPrevious,
        invertPolarity: row.invertPolarity ?? false,
        ...(check ? { check } : {}),
      };
    },
    [working, pending, stored, isEditing, yearCheck],
  );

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

  const findings = useMemo(
    () =>
      gridFindings(TAHUNAN_ROWS, COLUMNS, yearCheck),
    [yearCheck],
  );
  const grid = useRef<EditingGridHandle | null>(null);
  const printModel = useMemo(() => ({ ...sptTahunanPrint(working), findings }), [working, findings]);
  const { save } = session;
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
        isEditing={session.isEditing}
        cell={cell}
        onChanges={onChanges}
        loadHistory={loadHistory}
        handle={grid}
      />
    </EditingViewFrame>
  );
}
