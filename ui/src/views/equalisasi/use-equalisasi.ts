// The equalisasi view's reads, its session over the reconciling items, and the figures worked
// out from them year by year.
import { useMemo, useState } from "react";
import { EQUALISASI_ITEM_TYPE, EqualisasiItemSchema } from "@/data/analysis-schemas";
import { analysisKey, useAnalysisDocuments, type StoredDocument } from "@/views/shared/analysis-documents";
import { failedRead } from "@/views/shared/load-failure";
import { useEditingSession } from "@/views/shared/editing/use-editing-session";
import { useSptPpnMap, useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import type { Finding } from "@/views/shared/findings/findings";
import { formatCurrency } from "@/views/shared/formats";
import { equalisasiValue, formatEqualisasiCell, type EqualisasiMaps } from "./equalisasi-formulas";
import { EQUALISASI_ROWS } from "./equalisasi-rows";
import { equalisasiPrint } from "./equalisasi-print";
import { itemSavePlan } from "./item-save";
import { CATEGORIES, categoryLabel, NO_ANNUAL_RETURN, reconcileYear, type ItemDraft, type YearReconciliation } from "./reconciliation";
import { ITEM_FIELD_LABELS } from "./reconciling-items";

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

/** The annual returns, the monthly VAT returns and the reconciling items read, the items in an editing session. */
export function useEqualisasiReads(tickerId: string) {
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
  return { tahunan, ppn, reads, session };
}

type EqualisasiReads = ReturnType<typeof useEqualisasiReads>;

/**
 * The table's texts, the items not removed (newest year first, then in category order), each
 * year's reconciliation, the year whose items are shown, the findings and the working paper.
 */
export function useEqualisasiFigures({ tahunan, ppn, session }: EqualisasiReads) {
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
  return { cells, items, reconciliations, itemYear, setItemYear: setChosenYear, findings, printModel, pending };
}
