import { useCallback, useMemo } from "react";
import { toast } from "sonner";
import { sptTahunanKey } from "@/data/query-keys";
import { EditingGrid, type CellChange, type CellContent } from "@/views/shared/editing/editing-grid";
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
import { incomeTaxMarker } from "./income-tax";
import { TaxCheckStrip, useTaxSettings } from "./tax-settings";
import { shownStatement } from "@/views/shared/financial-statement";

const COLUMNS = YEARS.map(String);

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
      const check = incomeTaxMarker(row.id, YEARS[col]!, shownStatement(doc), taxSettings);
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
    [working, pending, stored, isEditing, taxSettings],
  );

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const next = new Map(working);
      const docs: Array<[number, TahunanDocument]> = [];
      for (const change of changes) {
        const year = YEARS[change.col]!;
        const result = applyTahunanChange(next.get(year), year, change.row.id, Number(change.value));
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

  const printModel = useMemo(() => sptTahunanPrint(working), [working]);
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
      actions={<WorkingPaperActions tickerId={tickerId} print={printModel} pending={unsaved} />}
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
      />
    </EditingViewFrame>
  );
}
