// What the month grid shows: a cell for each row and month with its checks and markers, the
// year's total, and the widths that fit them in whole rupiah or in thousands.
import { useCallback, useMemo } from "react";
import type { CellContent } from "@/views/shared/editing/editing-grid";
import { MONTH_NAMES, MONTH_SHORT_NAMES, periodKey } from "@/data/periods";
import type { PembayaranPajak } from "@/data/schemas";
import type { RowDefinition } from "@/views/shared/row-definition";
import { compactColumnWidth, MonthHeader, type AmountUnit } from "@/views/shared/compact-grid";
import { ppnCellValue, type PpnDocument } from "./ppn-document";
import { PPN_ROWS } from "./ppn-rows";
import { annualTotal, vatCellMarker } from "./vat-check";
import { unitWithoutChoice, useChosenUnit, useWidth } from "./amount-unit";

// Where the months are narrowest (thousands), the over-payment choice in short: its row's label
// spells both words out, and the whole word would run into the next month's.
const SHORT_TEXTS: Record<AmountUnit, Readonly<Record<string, string>> | undefined> = {
  rupiah: undefined,
  ribuan: { kompensasi: "Komp.", restitusi: "Rest." },
};

/** Cells the last import filled, by "masa|path", for the client they were imported into. */
export interface ImportedCells {
  tickerId: string;
  cells: ReadonlyMap<string, string>;
}

interface PpnCellsInput {
  tickerId: string;
  year: number;
  stored: ReadonlyMap<string, PpnDocument>;
  working: ReadonlyMap<string, PpnDocument>;
  pending: ReadonlyMap<string, PpnDocument>;
  payments: PembayaranPajak[];
  imported: ImportedCells | null;
}

/** The year's month keys, their headings, the checks of a month's cell and the cell itself. */
export function usePpnCells({ tickerId, year, stored, working, pending, payments, imported }: PpnCellsInput) {
  const keys = useMemo(() => MONTH_NAMES.map((_, i) => periodKey(i, year)), [year]);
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

  return { keys, columns, monthCheck, cell };
}

/**
 * The unit the grid shows (the one chosen, else whole rupiah where they fit the bar's width) and
 * the compact layout for it; `bar` is the ref of the element whose width the grid has.
 */
export function usePpnLayout(months: number, cell: (row: RowDefinition, col: number) => CellContent | null) {
  // The months share one width, the total its own; in whole rupiah and in thousands.
  const widths = useMemo(() => {
    const rows = PPN_ROWS.filter((row) => !row.isHeader);
    const cells = rows.flatMap((row) => Array.from({ length: months }, (_, col) => cell(row, col)));
    const totals = rows.map((row) => cell(row, months));
    const of = (unit: AmountUnit) => ({
      column: compactColumnWidth(cells, unit, SHORT_TEXTS[unit]),
      total: compactColumnWidth(totals, unit),
    });
    return { rupiah: of("rupiah"), ribuan: of("ribuan") };
  }, [months, cell]);
  const [bar, width] = useWidth();
  const [chosenUnit, chooseUnit] = useChosenUnit();
  // The compact label column: 11rem, 18rem from a 1536px window on.
  const labelPx = window.innerWidth >= 1536 ? 288 : 176;
  const unit: AmountUnit = chosenUnit ?? unitWithoutChoice(width, { label: labelPx, columns: months + 1 }, widths);
  const layout = useMemo(
    () => ({ columnWidth: widths[unit].column, totalWidth: widths[unit].total, unit, shortTexts: SHORT_TEXTS[unit] }),
    [widths, unit],
  );
  return { bar, unit, chosen: chosenUnit !== null, chooseUnit, layout };
}
