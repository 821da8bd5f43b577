// The cells of the SPT Tahunan table and their checks. A change of one figure
// touches one year (and the trend markers of the year after it): the other
// years keep their cell objects, so the grid finds their rows unchanged by
// identity and draws nothing for them, and no check is computed twice.

import { useMemo, useState } from "react";
import type { CellContent } from "@/views/shared/editing/editing-grid";
import type { CellCheck } from "@/views/shared/check-marker";
import { gridFindings, type Finding } from "@/views/shared/findings/findings";
import { shownStatement, type StatementFigures } from "@/views/shared/financial-statement";
import { incomeTaxMarker, type TaxSettings } from "@/views/shared/checks/income-tax";
import { excessText, lossSchedule } from "@/views/shared/checks/loss-carry-forward";
import { annualPaymentMarker } from "@/views/shared/checks/annual-markers";
import type { PembayaranPajak } from "@/data/schemas";
import type { RowDefinition } from "@/views/shared/row-definition";
import { YEARS } from "@/data/periods";
import { tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";

export const KOMPENSASI_ROW = "laporan_keuangan.kompensasi_kerugian_fiskal";
const COLUMNS = YEARS.map(String);
const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });

export function statementsOf(docs: ReadonlyMap<number, unknown>): Map<number, StatementFigures> {
  const byYear = new Map<number, StatementFigures>();
  for (const [year, doc] of docs) {
    const figures = shownStatement(doc);
    if (figures) byYear.set(year, figures);
  }
  return byYear;
}

/** The loss schedule of a year on its "Kompensasi Kerugian Fiskal" cell: flagged when it claims more than is left. */
function lossMarker(rowId: string, year: number, figuresByYear: ReadonlyMap<number, StatementFigures>): CellCheck | undefined {
  if (rowId !== KOMPENSASI_ROW || !figuresByYear.has(year)) return undefined;
  const schedule = lossSchedule(figuresByYear, year);
  if (schedule.claimed === 0 && schedule.lines.length === 0) return undefined;
  const lines = schedule.lines.map(
    (l) =>
      `Rugi ${l.tahun}: ${rupiah.format(l.rugi)}, dipakai sebelumnya ${rupiah.format(l.dipakaiSebelumnya)}, ` +
      `tahun ini ${rupiah.format(l.dipakai)}, sisa ${rupiah.format(l.sisa)} (batas ${l.batasTahun})`,
  );
  const excess = excessText(schedule);
  return { text: [excess ?? `Sisa kerugian lima tahun sebelumnya: ${rupiah.format(schedule.available)}`, ...lines].join("\n"), ok: excess === null };
}

interface CheckInputs {
  working: ReadonlyMap<number, TahunanDocument>;
  taxSettings: TaxSettings;
  payments: readonly PembayaranPajak[];
}

/** The checks of every cell of one year, by row id. */
function yearChecks(year: number, { taxSettings, payments }: CheckInputs, figuresByYear: ReadonlyMap<number, StatementFigures>) {
  const figures = figuresByYear.get(year);
  const checks = new Map<string, CellCheck>();
  for (const row of TAHUNAN_ROWS) {
    if (row.isHeader) continue;
    const check =
      incomeTaxMarker(row.id, year, figures, taxSettings) ??
      lossMarker(row.id, year, figuresByYear) ??
      annualPaymentMarker(row.id, year, figures, payments);
    if (check) checks.set(row.id, check);
  }
  return checks;
}

/** What a year's checks are computed from: the settings, the payments, and the figures of that year and every year before it. */
function checkInputs({ taxSettings, payments }: CheckInputs, figuresByYear: ReadonlyMap<number, StatementFigures>, year: number): unknown[] {
  const inputs: unknown[] = [taxSettings, payments];
  for (const [y, figures] of figuresByYear) if (y <= year) inputs.push(y, figures);
  return inputs;
}

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

function sameChecks(a: ReadonlyMap<string, CellCheck>, b: ReadonlyMap<string, CellCheck>): boolean {
  if (a.size !== b.size) return false;
  for (const [rowId, check] of a) {
    const other = b.get(rowId);
    if (!other || other.text !== check.text || other.ok !== check.ok) return false;
  }
  return true;
}

/**
 * Each year's checks, the previous ones again while the figures they read stay
 * the same, or when computed again to the same outcome.
 */
class ChecksCache {
  private readonly years = new Map<number, { inputs: unknown[]; checks: ReadonlyMap<string, CellCheck> }>();
  // The list as last handed out: the same again while every year's checks stay (the findings stay too).
  private last: readonly ReadonlyMap<string, CellCheck>[] = [];

  get(input: CheckInputs): readonly ReadonlyMap<string, CellCheck>[] {
    const list = this.compute(input);
    if (!sameList(list, this.last)) this.last = list;
    return this.last;
  }

  private compute(input: CheckInputs): ReadonlyMap<string, CellCheck>[] {
    const figuresByYear = statementsOf(input.working);
    return YEARS.map((year) => {
      const inputs = checkInputs(input, figuresByYear, year);
      const previous = this.years.get(year);
      if (previous && sameList(previous.inputs, inputs)) return previous.checks;
      const computed = yearChecks(year, input, figuresByYear);
      const checks = previous && sameChecks(previous.checks, computed) ? previous.checks : computed;
      this.years.set(year, { inputs, checks });
      return checks;
    });
  }
}

interface ColumnInputs {
  doc: TahunanDocument | undefined;
  older: TahunanDocument | undefined;
  stored: TahunanDocument | undefined;
  pending: boolean;
  isEditing: boolean;
  checks: ReadonlyMap<string, CellCheck>;
}

interface Column {
  inputs: ColumnInputs;
  cells: Map<string, CellContent>;
}

function sameInputs(a: ColumnInputs, b: ColumnInputs): boolean {
  return (
    a.doc === b.doc &&
    a.older === b.older &&
    a.stored === b.stored &&
    a.pending === b.pending &&
    a.isEditing === b.isEditing &&
    a.checks === b.checks
  );
}

function buildCell(row: RowDefinition, inputs: ColumnInputs, check: CellCheck | undefined): CellContent {
  const { doc, older, stored } = inputs;
  // A year without a return reads "-" outside edit mode; in edit mode its cells take input.
  if (doc === undefined && !inputs.isEditing) {
    return { value: "-", kind: "text", inputs: false, calculated: row.isCalculated ?? false };
  }
  const value = tahunanCellValue(doc, row);
  // A marker compares two years that both have a return; none in the oldest column.
  const trendPrevious = doc === undefined || older === undefined ? undefined : tahunanCellValue(older, row);
  return {
    value,
    kind: "number",
    inputs: !row.isCalculated,
    calculated: row.isCalculated ?? false,
    changed: inputs.pending && value !== tahunanCellValue(stored, row),
    trendPrevious,
    invertPolarity: row.invertPolarity ?? false,
    ...(check ? { check } : {}),
  };
}

function sameCheck(a: CellCheck | undefined, b: CellCheck | undefined): boolean {
  return a === b || (a !== undefined && b !== undefined && a.text === b.text && a.ok === b.ok);
}

/** Cells that show the same; a rebuilt year keeps the cell objects of the rows the change did not reach. */
function sameCell(a: CellContent, b: CellContent): boolean {
  return (
    a.value === b.value &&
    a.kind === b.kind &&
    a.inputs === b.inputs &&
    a.calculated === b.calculated &&
    a.changed === b.changed &&
    a.trendPrevious === b.trendPrevious &&
    a.invertPolarity === b.invertPolarity &&
    sameCheck(a.check, b.check)
  );
}

/** A year's cells, the previous ones again while nothing they are built from has changed. */
class ColumnCache {
  private readonly columns = new Map<number, Column>();

  get(col: number, inputs: ColumnInputs): Column {
    const previous = this.columns.get(col);
    if (previous && sameInputs(previous.inputs, inputs)) return previous;
    const cells = new Map<string, CellContent>();
    for (const row of TAHUNAN_ROWS) {
      if (row.isHeader) continue;
      const built = buildCell(row, inputs, inputs.checks.get(row.id));
      const before = previous?.cells.get(row.id);
      cells.set(row.id, before && sameCell(before, built) ? before : built);
    }
    const column = { inputs, cells };
    this.columns.set(col, column);
    return column;
  }
}

interface TahunanCellsInput extends CheckInputs {
  stored: ReadonlyMap<number, TahunanDocument>;
  pending: ReadonlyMap<number, unknown>;
  isEditing: boolean;
}

/** The grid's cell reader and the findings list, from one computation of the checks per change. */
export function useTahunanCells(input: TahunanCellsInput): {
  cell: (row: RowDefinition, col: number) => CellContent;
  findings: Finding[];
} {
  const { working, stored, pending, isEditing, taxSettings, payments } = input;
  const [checksCache] = useState(() => new ChecksCache());
  const checks = useMemo(() => checksCache.get({ working, taxSettings, payments }), [checksCache, working, taxSettings, payments]);
  const findings = useMemo(() => gridFindings(TAHUNAN_ROWS, COLUMNS, (row, col) => checks[col]!.get(row.id)), [checks]);
  const [cache] = useState(() => new ColumnCache());
  const columns = useMemo(
    () =>
      YEARS.map((year, col) => {
        const older = YEARS[col + 1];
        const inputs: ColumnInputs = {
          doc: working.get(year),
          older: older === undefined ? undefined : working.get(older),
          stored: stored.get(year),
          pending: pending.has(year),
          isEditing,
          checks: checks[col]!,
        };
        return cache.get(col, inputs);
      }),
    [cache, working, stored, pending, isEditing, checks],
  );
  const cell = useMemo(
    () =>
      (row: RowDefinition, col: number): CellContent => {
        const column = columns[col]!;
        return column.cells.get(row.id) ?? buildCell(row, column.inputs, column.inputs.checks.get(row.id));
      },
    [columns],
  );
  return { cell, findings };
}
