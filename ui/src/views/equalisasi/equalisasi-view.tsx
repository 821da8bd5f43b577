import { useMemo, useState } from "react";
import { EQUALISASI_ITEM_TYPE, EqualisasiItemSchema } from "@/data/analysis-schemas";
import { analysisKey, useAnalysisDocuments, type StoredDocument } from "@/views/shared/analysis-documents";
import { failedRead, LoadFailure } from "@/views/shared/load-failure";
import { SessionEditBar } from "@/views/shared/editing/session-edit-bar";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { useSptPpnMap, useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import { ViewLoading } from "@/views/shared/view-loading";
import {
  ViewLabelCell,
  ViewLabelHeaderCell,
  ViewRow,
  ViewTable,
  ViewTableHead,
  ViewValueCell,
  ViewValueHeaderCell,
} from "@/views/shared/view-table";
import { equalisasiValue, formatEqualisasiCell, type EqualisasiMaps } from "./equalisasi-formulas";
import { EQUALISASI_ROWS } from "./equalisasi-rows";
import { equalisasiPrint } from "./equalisasi-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import type { Finding } from "@/views/shared/findings/findings";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { formatCurrency, RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import { itemSavePlan } from "./item-save";
import { CATEGORIES, categoryLabel, NO_ANNUAL_RETURN, reconcileYear, type ItemDraft, type YearReconciliation } from "./reconciliation";
import { ReconciliationRows, YEAR_CELL } from "./reconciliation-rows";
import { ITEM_FIELD_LABELS, ReconcilingItems } from "./reconciling-items";

/** Display texts of every row with a formula, by row id and then in year-list order. */
function equalisasiCells(maps: EqualisasiMaps): Map<string, string[]> {
  const cells = new Map<string, string[]>();
  for (const row of EQUALISASI_ROWS) {
    const formula = row.formula;
    if (row.isHeader || !formula) continue;
    cells.set(
      row.id,
      YEARS.map((year) => formatEqualisasiCell(equalisasiValue(formula, year, maps), row.isPercentage === true)),
    );
  }
  return cells;
}

const itemsKey = (tickerId: string) => analysisKey(EQUALISASI_ITEM_TYPE, tickerId);
const CATEGORY_ORDER = new Map<string, number>(CATEGORIES.map((c, i) => [c.kode, i]));

/** The stored items by key with their entity ids; the list comes newest first and the newest document of a key wins. */
function itemsByKey(documents: ReadonlyArray<StoredDocument<ItemDraft>>) {
  const stored = new Map<string, ItemDraft>();
  const ids = new Map<string, string>();
  const bases = new Map<string, string>();
  for (const { id, doc, updatedAt } of documents) {
    if (stored.has(doc.kunci)) continue;
    stored.set(doc.kunci, doc);
    ids.set(doc.kunci, id);
    bases.set(doc.kunci, updatedAt);
  }
  return { stored, ids, bases };
}

/** The year whose items are shown first: the newest one with a difference left to explain. */
function firstOpenYear(reconciliations: ReadonlyMap<number, YearReconciliation>): number {
  return YEARS.find((y) => reconciliations.get(y)!.hasData && !reconciliations.get(y)!.reconciled) ?? YEARS[1];
}

const unexplainedRow = "rekonsiliasi.belum_dijelaskan";

/** Each year whose turnover difference is not explained by its reconciling items. */
export function unexplainedFindings(reconciliations: ReadonlyMap<number, YearReconciliation>): Finding[] {
  return YEARS.flatMap((year, col) => {
    const r = reconciliations.get(year);
    if (!r || !r.hasData || (r.reconciled && r.missing.length === 0)) return [];
    const missing = r.missing.length > 0 ? ` ${r.missing.join("; ")}: selisih belum final.` : "";
    const text = r.missing.includes(NO_ANNUAL_RETURN)
      ? `Omset SPT Masa PPN ${formatCurrency(r.difference)} belum dapat dibandingkan.${missing}`
      : r.reconciled
        ? `Selisih omset sudah dijelaskan.${missing}`
        : `Selisih omset ${formatCurrency(r.difference)}, pos rekonsiliasi ${formatCurrency(r.itemsTotal)}: ${formatCurrency(r.unexplained)} belum dijelaskan.${missing}`;
    return [
      {
        where: `${year} · Selisih yang belum dijelaskan`,
        text,
        rowId: unexplainedRow,
        col,
      },
    ];
  });
}

/** Turnover of the annual returns set against the monthly VAT returns, year by year, with the items that explain the gap. */
export function EqualisasiView({ tickerId }: { tickerId: string }) {
  const tahunan = useSptTahunanMap(tickerId);
  const ppn = useSptPpnMap(tickerId);
  const storedItems = useAnalysisDocuments(EQUALISASI_ITEM_TYPE, tickerId, EqualisasiItemSchema);
  const { stored, ids, bases } = useMemo(() => itemsByKey(storedItems.data), [storedItems.data]);
  const reads = [tahunan, ppn, storedItems];
  const session = useEditingSession<string, ItemDraft>({
    tickerId,
    stored,
    ids,
    bases,
    readable: failedRead(reads) === null,
    queryKey: itemsKey,
    planSave: itemSavePlan,
    keyLabel: (key) => {
      const item = stored.get(key);
      return item ? `pos ${item.tahun} ${categoryLabel(item.kategori)}${item.uraian ? `: ${item.uraian}` : ""}` : "pos baru";
    },
    cellLabel: (_key, path) => ITEM_FIELD_LABELS[path[0]!],
  });

  const maps = useMemo(() => ({ tahunan: tahunan.data, ppn: ppn.data }), [tahunan.data, ppn.data]);
  const cells = useMemo(() => equalisasiCells(maps), [maps]);
  const items = useMemo(
    () =>
      [...session.working.values()]
        .filter((item) => !item.dihapus)
        .sort((a, b) => b.tahun - a.tahun || (CATEGORY_ORDER.get(a.kategori) ?? 99) - (CATEGORY_ORDER.get(b.kategori) ?? 99)),
    [session.working],
  );
  const reconciliations = useMemo(
    () => new Map<number, YearReconciliation>(YEARS.map((year) => [year, reconcileYear(year, maps, items)])),
    [maps, items],
  );
  const [chosenYear, setChosenYear] = useState<number | null>(null);
  const itemYear = chosenYear ?? firstOpenYear(reconciliations);
  const findings = useMemo(() => unexplainedFindings(reconciliations), [reconciliations]);
  const printModel = useMemo(
    () => ({ ...equalisasiPrint(maps, items, reconciliations), findings }),
    [maps, items, reconciliations, findings],
  );
  const { save } = session;
  const pending = useMemo(() => ({ count: session.pending.size, save }), [session.pending.size, save]);

  if (failedRead(reads)) {
    return (
      <LoadFailure
        heading="Gagal Sinkronisasi Data"
        text="Terjadi kesalahan teknis saat mengambil data SPT Tahunan, Masa PPN atau pos rekonsiliasi dari database."
        reads={reads}
      />
    );
  }
  // With one map already cached the table is drawn at once with what is there.
  if ((tahunan.isLoading || ppn.isLoading) && tahunan.data.size === 0 && ppn.data.size === 0) {
    return <ViewLoading text="Memuat data equalisasi..." />;
  }

  return (
    <div className="flex h-full flex-col">
      <SessionEditBar
        title="Equalisasi PPh vs PPN (Omzet)"
        session={session}
        actions={
          <>
            <FindingsButton
              findings={findings}
              onJump={(f) => {
                // The year's reconciling items are where the difference gets explained.
                setChosenYear(YEARS[f.col]!);
                document.querySelector<HTMLElement>("section[aria-label='Pos rekonsiliasi'] button, section[aria-label='Pos rekonsiliasi'] [tabindex]")?.focus();
              }}
            />
            <WorkingPaperActions tickerId={tickerId} print={printModel} pending={pending} />
          </>
        }
      />
      {/* The reconciling items below never take the table's last rows of room. */}
      <ViewTable minColumnWidth={96} frameClassName="min-h-48">
        <ViewTableHead>
          <ViewLabelHeaderCell wide>{RUPIAH_LABEL_HEADER}</ViewLabelHeaderCell>
          {YEARS.map((year) => (
            <ViewValueHeaderCell key={year}>{year}</ViewValueHeaderCell>
          ))}
        </ViewTableHead>
        <tbody>
          {EQUALISASI_ROWS.map((row) => (
            <ViewRow key={row.id} isHeader={row.isHeader} data-row-id={row.id}>
              {/* The long labels wrap to two lines at most; the full text shows on hover. */}
              <ViewLabelCell row={row} title={row.uraian} clamp wide colSpan={row.isHeader ? YEARS.length + 1 : undefined} />
              {!row.isHeader &&
                cells.get(row.id)?.map((text, i) => (
                  <ViewValueCell key={YEARS[i]} className={YEAR_CELL}>
                    {text}
                  </ViewValueCell>
                ))}
            </ViewRow>
          ))}
        </tbody>
        <ReconciliationRows items={items} reconciliations={reconciliations} />
      </ViewTable>
      <ReconcilingItems
        session={session}
        year={itemYear}
        onYearChange={setChosenYear}
        reconciliation={reconciliations.get(itemYear)!}
      />
    </div>
  );
}
