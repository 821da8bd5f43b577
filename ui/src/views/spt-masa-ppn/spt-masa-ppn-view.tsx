import { useCallback, useMemo, useRef, useState } from "react";
import { useRememberedYear } from "@/views/shared/remembered-year";
import { toast } from "@/shell/notify";
import { sptPpnKey } from "@/data/query-keys";
import { YearSelect } from "@/views/shared/year-select";
import { EditingGrid, type CellChange, type CellContent, type EditingGridHandle } from "@/views/shared/editing/editing-grid";
import { gridFindings } from "@/views/shared/findings/findings";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { loadCellHistory } from "@/views/shared/editing/cell-history";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { buildSptPpnMap, useSptPpnMap } from "@/views/shared/loaders";
import { MONTH_NAMES, MONTH_SHORT_NAMES, periodKey, YEARS } from "@/data/periods";
import type { RowDefinition } from "@/views/shared/row-definition";
import { applyPpnChange, CHOICE_ERROR, newPpnDocument, ppnCellValue, readLebihBayarChoice, type PpnDocument } from "./ppn-document";
import { LEBIH_BAYAR_DIMINTA_ROW, PPN_ROWS } from "./ppn-rows";
import { usePayments } from "@/views/shared/payments";
import { ppnSavePlan } from "./ppn-save";
import { sptMasaPpnPrint } from "./ppn-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { annualTotal, vatCellMarker } from "./vat-check";
import { InvoiceImport } from "./invoice-import";
import { compactColumnWidth, CompactGrid, MonthHeader, unitLabelHeader, type AmountUnit } from "@/views/shared/compact-grid";
import { AmountUnitChoice, gridFits, useChosenUnit, useWidth } from "./amount-unit";

// Where the months are narrowest (thousands), the over-payment choice in short: its row's label
// spells both words out, and the whole word would run into the next month's.
const SHORT_TEXTS: Record<AmountUnit, Readonly<Record<string, string>> | undefined> = {
  rupiah: undefined,
  ribuan: { kompensasi: "Komp.", restitusi: "Rest." },
};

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
  const [year, setYear] = useRememberedYear(tickerId, "spt-masa-ppn", initialYear());
  const blank = useCallback((key: string) => newPpnDocument(key, tickerId), [tickerId]);
  const session = useEditingSession<string, PpnDocument>({
    tickerId,
    stored,
    ids,
    bases: read.bases,
    readable: !read.isError,
    blank,
    build: buildSptPpnMap,
    queryKey: sptPpnKey,
    planSave: ppnSavePlan,
  });
  const { working, pending, commitDocs } = session;
  // Cells the last import filled, by "masa|path", shown with a marker until the next import or undo.
  const [imported, setImported] = useState<{ tickerId: string; cells: ReadonlyMap<string, string> } | null>(null);

  const keys = useMemo(() => MONTH_NAMES.map((_, i) => periodKey(i, year)), [year]);
  const { payments } = usePayments(tickerId);
  // Short month headers, so that the year and its total fit beside the module panel.
  const columns = useMemo(
    () => [...keys.map((key, i) => <MonthHeader key={key} full={key} short={`${MONTH_SHORT_NAMES[i]} ${year}`} />), "Jumlah"],
    [keys, year],
  );

  // The checks of one month's cell; the grid and the findings list read the same ones.
  const monthCheck = useCallback(
    (row: RowDefinition, col: number) => {
      const key = keys[col]!;
      const previousKey = col === 0 ? periodKey(11, year - 1) : keys[col - 1]!;
      return vatCellMarker(row.id, {
        document: working.get(key),
        previous: working.get(previousKey),
        periodKey: key,
        previousKey,
        year,
        monthIndex: col,
        payments,
      });
    },
    [working, keys, year, payments],
  );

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
      const source = imported?.tickerId === tickerId ? imported.cells.get(`${key}|${row.id}`) : undefined;
      const check = monthCheck(row, col) ?? (source !== undefined ? { text: source, ok: true } : undefined);
      return { value, kind: row.type === "text" ? "text" : "number", inputs: true, changed, ...(check ? { check } : {}) };
    },
    [working, pending, stored, keys, monthCheck, imported, tickerId],
  );

  // The months share one width, the total its own; in whole rupiah and in thousands.
  const widths = useMemo(() => {
    const rows = PPN_ROWS.filter((row) => !row.isHeader);
    const months = rows.flatMap((row) => keys.map((_, col) => cell(row, col)));
    const totals = rows.map((row) => cell(row, keys.length));
    const of = (unit: AmountUnit) => ({
      column: compactColumnWidth(months, unit, SHORT_TEXTS[unit]),
      total: compactColumnWidth(totals, unit),
    });
    return { rupiah: of("rupiah"), ribuan: of("ribuan") };
  }, [keys, cell]);
  const [bar, width] = useWidth();
  const [chosenUnit, chooseUnit] = useChosenUnit();
  // The compact label column: 11rem, 18rem from a 1536px window on.
  const labelPx = window.innerWidth >= 1536 ? 288 : 176;
  const unit: AmountUnit =
    chosenUnit ?? (gridFits(width, { label: labelPx, columns: keys.length + 1, ...widths.rupiah }) ? "rupiah" : "ribuan");
  const layout = useMemo(
    () => ({ columnWidth: widths[unit].column, totalWidth: widths[unit].total, unit, shortTexts: SHORT_TEXTS[unit] }),
    [widths, unit],
  );

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const next = new Map(working);
      const docs: Array<[string, PpnDocument]> = [];
      let refused = 0;
      let badChoice = 0;
      for (const change of changes) {
        const key = keys[change.col]!;
        let value = change.value;
        if (change.row.id === LEBIH_BAYAR_DIMINTA_ROW) {
          const choice = readLebihBayarChoice(value);
          if (choice === null) {
            badChoice += 1;
            continue;
          }
          value = choice;
        }
        const doc = applyPpnChange(next.get(key), key, tickerId, change.row.id, value);
        if (doc === null) {
          refused += 1;
          continue;
        }
        next.set(key, doc);
        docs.push([key, doc]);
      }
      commitDocs(docs);
      if (badChoice > 0) toast.error("Lebih Bayar Diminta tidak diterapkan", { description: CHOICE_ERROR });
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

  const findings = useMemo(
    () => gridFindings(PPN_ROWS, keys, monthCheck),
    [keys, monthCheck],
  );
  const grid = useRef<EditingGridHandle | null>(null);
  const printModel = useMemo(() => ({ ...sptMasaPpnPrint(working, year), findings }), [working, year, findings]);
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
      actions={
        <>
          <InvoiceImport
            tickerId={tickerId}
            pendingCount={session.pending.size}
            onImported={(cells) => setImported({ tickerId, cells })}
          />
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
        <AmountUnitChoice unit={unit} chosen={chosenUnit !== null} onChoose={chooseUnit} />
      </div>
      <CompactGrid layout={layout}>
        <EditingGrid
          rows={PPN_ROWS}
          columns={columns}
          minColumnWidth={52}
          labelHeader={unitLabelHeader(unit)}
          isEditing={session.isEditing}
          cell={cell}
          onChanges={onChanges}
          loadHistory={loadHistory}
          handle={grid}
          freezeLastColumn
        />
      </CompactGrid>
    </EditingViewFrame>
  );
}
