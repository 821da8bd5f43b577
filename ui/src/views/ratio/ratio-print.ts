// The ratio working paper for print: the figures with their benchmarks, the
// years outside them marked, and the consultant's notes.
import { YEARS } from "@/data/periods";
import type { SptTahunanMap } from "@/views/shared/loaders";
import type { Finding } from "@/views/shared/findings/findings";
import type { PrintModel, PrintRow } from "@/views/shared/print/print-model";
import { printRow, YEAR_COLUMNS, YEAR_SPAN } from "@/views/shared/print/print-row";
import { benchmarkForYear, benchmarkStatus, type Benchmark, type YearBenchmarks } from "./benchmarks";
import { formatBenchmark } from "./benchmark-format";
import { formatRatio, RATIO_DIRECTION, ratioAverage, ratioSeries, type RatioDirection, type RatioValue } from "./ratio-formulas";
import { RATIO_ROWS } from "./ratio-rows";

export interface RatioPrintNotes {
  /** Benchmarks per ratio id, with the years that have a value of their own. */
  benchmarks: ReadonlyMap<string, YearBenchmarks>;
  /** Note per ratio id and year. */
  note: (rasio: string, tahun: number) => string | undefined;
}

const NO_NOTES: RatioPrintNotes = { benchmarks: new Map(), note: () => undefined };

/**
 * "↓ 12,00%": a year below its benchmark, "↑" above; unmarked within it. A year outside on the
 * side that is a risk for the ratio (below for a margin, above for a cost share) gets a "!" too,
 * as the screen shades it.
 */
export function markedRatio(
  value: RatioValue,
  benchmark: Benchmark | undefined,
  percent: boolean,
  direction: RatioDirection = "higher_is_better",
): string {
  const text = formatRatio(value, percent);
  const status = benchmarkStatus(value, benchmark, direction);
  if (!status?.outside) return text;
  return `${status.risk ? "! " : ""}${status.direction === "below" ? "↓" : "↑"} ${text}`;
}

/** The years outside their benchmark, ratio by ratio. */
export function ratioFindings(tahunan: SptTahunanMap, benchmarks: ReadonlyMap<string, YearBenchmarks>): Finding[] {
  const found: Finding[] = [];
  for (const row of RATIO_ROWS) {
    const benchmarkSet = benchmarks.get(row.id);
    if (row.isHeader || !row.formula || !benchmarkSet) continue;
    const percent = row.isPercentage === true;
    const direction = RATIO_DIRECTION[row.formula];
    ratioSeries(row.formula, tahunan, YEARS).forEach((value, i) => {
      const benchmark = benchmarkForYear(benchmarkSet, YEARS[i]!);
      if (!benchmark) return;
      const status = benchmarkStatus(value, benchmark, direction);
      if (!status?.outside) return;
      found.push({
        where: `${YEARS[i]} · ${row.uraian}`,
        text: `${formatRatio(value, percent)} ${status.direction === "below" ? "di bawah" : "di atas"} benchmark ${formatBenchmark(benchmark, percent)}${status.risk ? " (berisiko)" : ""}`,
        rowId: row.id,
        col: i,
      });
    });
  }
  return found;
}

export function ratioPrint(tahunan: SptTahunanMap, notes: RatioPrintNotes = NO_NOTES): PrintModel {
  const noteRows: PrintRow[] = [];
  for (const row of RATIO_ROWS) {
    if (row.isHeader) continue;
    for (const year of YEARS) {
      const text = notes.note(row.id, year)?.trim();
      if (text) noteRows.push({ label: `${year} · ${row.uraian}`, level: 0, kind: "row", note: true, cells: [text.replace(/\s+/g, " ")] });
    }
  }
  return {
    title: "Rasio Keuangan",
    period: YEAR_SPAN,
    labelHeader: "Indikator Rasio",
    labelWidth: 240,
    blocks: [
      {
        caption: "↓ di bawah benchmark · ↑ di atas benchmark · ! di sisi yang berisiko",
        columns: ["Rata-rata", "Benchmark", ...YEAR_COLUMNS],
        rows: RATIO_ROWS.map((row) => {
          if (row.isHeader || !row.formula) return printRow(row, []);
          const values = ratioSeries(row.formula, tahunan, YEARS);
          const percent = row.isPercentage === true;
          const direction = RATIO_DIRECTION[row.formula];
          const benchmark = notes.benchmarks.get(row.id);
          return printRow(row, [
            formatRatio(ratioAverage(values), percent),
            benchmark ? formatBenchmark(benchmark, percent) : "-",
            ...values.map((v, i) => markedRatio(v, benchmarkForYear(benchmark, YEARS[i]!), percent, direction)),
          ]);
        }),
      },
      ...(noteRows.length > 0 ? [{ caption: "Catatan", labelHeader: "Letak", columns: ["Catatan"], rows: noteRows }] : []),
    ],
    findings: ratioFindings(tahunan, notes.benchmarks),
  };
}
