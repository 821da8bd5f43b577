import { Info, StickyNote } from "lucide-react";
import { useMemo, useState } from "react";
import { cn } from "@/shell/ui/cn";
import { Dialog } from "@/shell/ui/dialog";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/shell/ui/tooltip";
import { useSptTahunanMap, type SptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import { TrendMarker } from "@/views/shared/trend-marker";
import { trendChange } from "@/views/shared/trend";
import { ViewLoading } from "@/views/shared/view-loading";
import {
  ViewLabelCell,
  ViewLabelHeaderCell,
  ViewRow,
  ViewTable,
  ViewTableBar,
  ViewTableHead,
  ViewValueCell,
  ViewValueHeaderCell,
} from "@/views/shared/view-table";
import { countedValue, formatRatio, RATIO_DIRECTION, ratioAverage, ratioSeries, type RatioValue } from "./ratio-formulas";
import { failedRead, LoadFailure } from "@/views/shared/load-failure";
import { RATIO_ROWS, type RatioRow } from "./ratio-rows";
import { benchmarkForYear, benchmarkStatus, type Benchmark } from "./benchmarks";
import {
  BenchmarkButton,
  benchmarkOf,
  NoteDialog,
  noteKey,
  useRatioAnnotations,
  type NoteTarget,
  type RatioAnnotations,
} from "./ratio-annotations";
import { ratioFindings, ratioPrint } from "./ratio-print";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import type { Finding } from "@/views/shared/findings/findings";
import { formatBenchmark } from "./benchmark-format";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";

interface RatioLine {
  /** Per year of the list; null where the year has no return, "n/a" without a meaningful denominator. */
  values: RatioValue[];
  average: number | null;
}

function ratioLines(map: SptTahunanMap): Map<string, RatioLine> {
  const lines = new Map<string, RatioLine>();
  for (const row of RATIO_ROWS) {
    if (row.isHeader || !row.formula) continue;
    const values = ratioSeries(row.formula, map, YEARS);
    lines.set(row.id, { values, average: ratioAverage(values) });
  }
  return lines;
}

function RatioLabelCell({ row, colSpan }: { row: RatioRow; colSpan: number }) {
  if (row.isHeader) return <ViewLabelCell row={row} colSpan={colSpan} narrow />;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <ViewLabelCell
          row={row}
          narrow
          categoryWeight="medium"
          adornment={<Info className="size-3.5 shrink-0 text-muted-foreground" aria-hidden="true" />}
        />
      </TooltipTrigger>
      <TooltipContent side="right" style={{ maxWidth: 300 }}>
        <p className="font-semibold">{row.uraian}</p>
        <p>{row.description}</p>
      </TooltipContent>
    </Tooltip>
  );
}

function YearCell({
  row,
  year,
  value,
  previous,
  benchmark,
  note,
  onNote,
}: {
  row: RatioRow;
  year: number;
  value: RatioValue;
  previous: RatioValue | undefined;
  benchmark: Benchmark | undefined;
  note: string | undefined;
  onNote: () => void;
}) {
  const percent = row.isPercentage === true;
  const direction = row.formula ? RATIO_DIRECTION[row.formula] : "higher_is_better";
  const status = benchmarkStatus(value, benchmark, direction);
  const outside = status?.outside === true && benchmark !== undefined;
  const risk = status?.risk === true;
  const current = countedValue(value);
  const before = previous === undefined ? undefined : countedValue(previous);
  const trend = trendChange(current, before, direction === "lower_is_better");
  const hover = [
    trend && trend.text !== "-" ? `${trend.text} dari ${year - 1}` : null,
    outside
      ? `${status.direction === "below" ? "Di bawah" : "Di atas"} benchmark ${formatBenchmark(benchmark, percent)}`
      : null,
    note ? `Catatan: ${note}` : null,
  ]
    .filter(Boolean)
    .join("\n");
  return (
    // The note button lies over the cell's left padding and the change against the year before
    // is in the hover text, so a year's column is as narrow as its figure and triangle allow.
    <ViewValueCell
      className={cn(
        "relative py-1.5 pr-2 pl-5 tabular-nums",
        risk && "bg-amber-100 text-amber-950 dark:bg-amber-950/50 dark:text-amber-100",
      )}
      data-year={year}
      data-benchmark={status?.direction}
      data-risk={risk ? "" : undefined}
      title={hover || undefined}
    >
      <span className="inline-flex items-center justify-end gap-1">
        {value !== null && (
          // The note and the benchmark's verdict show on keyboard focus too, not only on hover.
          <Tooltip>
            <TooltipTrigger asChild>
              <button
                type="button"
                aria-label={`Catatan ${row.uraian} ${year}`}
                aria-description={hover || undefined}
                data-note={note ? "" : undefined}
                onClick={onNote}
                className={cn(
                  "absolute top-1/2 left-1 -translate-y-1/2 rounded-sm p-0.5 text-muted-foreground focus-visible:opacity-100 focus-visible:outline-2",
                  note ? "text-sky-600 dark:text-sky-400" : "opacity-0 group-hover:opacity-100",
                )}
              >
                <StickyNote className="size-3.5" aria-hidden="true" />
              </button>
            </TooltipTrigger>
            <TooltipContent side="top" className="max-w-80 whitespace-pre-line">
              {note ? hover : [hover, "Tambah catatan"].filter(Boolean).join("\n")}
            </TooltipContent>
          </Tooltip>
        )}
        <TrendMarker current={current} previous={before} invertPolarity={direction === "lower_is_better"} showChange={false} />
        <span>{formatRatio(value, percent)}</span>
      </span>
    </ViewValueCell>
  );
}

/** The returns and the consultant's benchmarks and notes, with the lines, findings and working paper made of them. */
function useRatioFigures(tickerId: string) {
  const tahunan = useSptTahunanMap(tickerId);
  const lines = useMemo(() => ratioLines(tahunan.data), [tahunan.data]);
  const annotations = useRatioAnnotations(tickerId);
  const benchmarks = useMemo(
    () => new Map([...annotations.benchmarks.keys()].flatMap((id) => { const b = benchmarkOf(annotations, id); return b ? [[id, b] as const] : []; })),
    [annotations],
  );
  const findings: Finding[] = useMemo(() => ratioFindings(tahunan.data, benchmarks), [tahunan.data, benchmarks]);
  const printModel = useMemo(
    () =>
      ratioPrint(tahunan.data, {
        benchmarks,
        note: (rasio, tahun) => annotations.notes.get(noteKey(rasio, tahun))?.doc.catatan,
      }),
    [tahunan.data, annotations, benchmarks],
  );
  // Benchmarks and notes are read with the returns: a failed read of them would offer to save
  // over documents that exist but were not read.
  const reads = [tahunan, ...annotations.reads];
  return { tahunan, lines, annotations, findings, printModel, reads };
}

/** One ratio's row: its label, average, benchmark where any is set, and a cell per year. */
function RatioTableRow({
  row,
  line,
  hasBenchmarks,
  annotations,
  onNote,
}: {
  row: RatioRow;
  line: RatioLine | undefined;
  hasBenchmarks: boolean;
  annotations: RatioAnnotations;
  onNote: (target: NoteTarget) => void;
}) {
  const percent = row.isPercentage === true;
  const benchmark = benchmarkOf(annotations, row.id);
  return (
    <ViewRow isHeader={row.isHeader} data-row-id={row.id}>
      <RatioLabelCell row={row} colSpan={YEARS.length + (hasBenchmarks ? 3 : 2)} />
      {line && (
        <ViewValueCell className="w-24 min-w-24 px-3 py-1.5 font-medium tabular-nums" data-average>
          {formatRatio(line.average, percent)}
        </ViewValueCell>
      )}
      {line && hasBenchmarks && (
        <ViewValueCell className="w-28 min-w-28 px-3 py-1.5 tabular-nums text-muted-foreground" data-benchmark-value>
          {benchmark ? formatBenchmark(benchmark, percent) : "-"}
        </ViewValueCell>
      )}
      {line?.values.map((value, i) => (
        <YearCell
          key={YEARS[i]}
          row={row}
          year={YEARS[i]!}
          value={value}
          // No marker in the oldest column.
          previous={i < YEARS.length - 1 ? line.values[i + 1] : undefined}
          benchmark={benchmarkForYear(benchmark, YEARS[i]!)}
          note={annotations.notes.get(noteKey(row.id, YEARS[i]!))?.doc.catatan}
          onNote={() => onNote({ row, year: YEARS[i]! })}
        />
      ))}
    </ViewRow>
  );
}

function RatioTable({
  lines,
  annotations,
  onNote,
}: {
  lines: ReadonlyMap<string, RatioLine>;
  annotations: RatioAnnotations;
  onNote: (target: NoteTarget) => void;
}) {
  const hasBenchmarks = annotations.benchmarks.size > 0;
  return (
    <ViewTable minColumnWidth={88}>
      <ViewTableHead>
        <ViewLabelHeaderCell narrow>Indikator Rasio</ViewLabelHeaderCell>
        <ViewValueHeaderCell className="w-24 min-w-24">Rata-rata</ViewValueHeaderCell>
        {hasBenchmarks && <ViewValueHeaderCell className="w-28 min-w-28">Benchmark</ViewValueHeaderCell>}
        {YEARS.map((year) => (
          <ViewValueHeaderCell key={year}>{year}</ViewValueHeaderCell>
        ))}
      </ViewTableHead>
      <tbody>
        {RATIO_ROWS.map((row) => (
          <RatioTableRow key={row.id} row={row} line={lines.get(row.id)} hasBenchmarks={hasBenchmarks} annotations={annotations} onNote={onNote} />
        ))}
      </tbody>
    </ViewTable>
  );
}

const EDITABLE_ROWS = RATIO_ROWS.filter((r) => !r.isHeader);

/** Eleven financial ratios of the annual returns over the year list, with their averages, benchmarks and notes. */
export function RatioView({ tickerId }: { tickerId: string }) {
  const { tahunan, lines, annotations, findings, printModel, reads } = useRatioFigures(tickerId);
  const [noteTarget, setNoteTarget] = useState<NoteTarget | null>(null);

  if (failedRead(reads)) {
    return (
      <LoadFailure
        text="Terjadi kesalahan saat mengambil rincian SPT Tahunan, benchmark atau catatan rasio dari database melalui jembatan perintah aplikasi desktop."
        reads={reads}
      />
    );
  }
  if (tahunan.isLoading && tahunan.data.size === 0) return <ViewLoading text="Memuat data rasio..." />;

  return (
    <TooltipProvider delayDuration={300}>
      <div className="flex h-full flex-col">
        <ViewTableBar
          title="Rasio Keuangan"
          actions={
            <>
              <FindingsButton
                findings={findings}
                onJump={(f) =>
                  document
                    .querySelector<HTMLElement>(`tr[data-row-id="${CSS.escape(f.rowId)}"] td[data-year="${YEARS[f.col]}"] button`)
                    ?.focus()
                }
              />
              <WorkingPaperActions tickerId={tickerId} print={printModel} />
            </>
          }
        >
          <BenchmarkButton tickerId={tickerId} rows={EDITABLE_ROWS} annotations={annotations} />
        </ViewTableBar>
        <RatioTable lines={lines} annotations={annotations} onNote={setNoteTarget} />
        <Dialog open={noteTarget !== null} onOpenChange={(open) => !open && setNoteTarget(null)}>
          {noteTarget && (
            <NoteDialog tickerId={tickerId} target={noteTarget} annotations={annotations} onClose={() => setNoteTarget(null)} />
          )}
        </Dialog>
      </div>
    </TooltipProvider>
  );
}
