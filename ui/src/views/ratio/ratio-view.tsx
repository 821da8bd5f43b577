import { Info, RefreshCw } from "lucide-react";
import { useMemo } from "react";
import { Button } from "@/shell/ui/button";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/shell/ui/tooltip";
import { useSptTahunanMap, type SptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import { TrendMarker } from "@/views/shared/trend-marker";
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
import { formatRatio, ratioAverage, ratioSeries } from "./ratio-formulas";
import { ErrorPanel } from "@/views/shared/error-panel";
import { RATIO_ROWS, type RatioRow } from "./ratio-rows";
import { ratioPrint } from "./ratio-print";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";

interface RatioLine {
  /** Per year of the list; null where the year has no return. */
  values: Array<number | null>;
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

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function LoadErrorPanel({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  return (
    <ErrorPanel heading="Gagal Memuat Data">
      <p className="max-w-lg text-sm">
        Terjadi kesalahan saat mengambil rincian SPT Tahunan dari database melalui jembatan perintah aplikasi desktop.
      </p>
      <pre className="max-w-lg whitespace-pre-wrap break-all rounded-md bg-destructive/10 px-3 py-2 font-mono text-xs">
        {errorText(error)}
      </pre>
      <Button variant="destructive" size="sm" onClick={onRetry}>
        <RefreshCw />
        Coba Lagi
      </Button>
    </ErrorPanel>
  );
}

function RatioLabelCell({ row }: { row: RatioRow }) {
  if (row.isHeader) return <ViewLabelCell row={row} colSpan={YEARS.length + 2} />;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <ViewLabelCell
          row={row}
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

/** Eleven financial ratios of the annual returns over the year list, with their averages. */
export function RatioView({ tickerId }: { tickerId: string }) {
  const tahunan = useSptTahunanMap(tickerId);
  const lines = useMemo(() => ratioLines(tahunan.data), [tahunan.data]);
  const printModel = useMemo(() => ratioPrint(tahunan.data), [tahunan.data]);

  if (tahunan.isLoading && tahunan.data.size === 0) return <ViewLoading text="Memuat data rasio..." />;
  if (tahunan.isError) return <LoadErrorPanel error={tahunan.error} onRetry={() => void tahunan.refetch()} />;

  return (
    <TooltipProvider delayDuration={300}>
      <div className="flex h-full flex-col">
        <ViewTableBar title="Rasio Keuangan" actions={<WorkingPaperActions tickerId={tickerId} print={printModel} />} />
        <ViewTable minColumnWidth={120}>
          <ViewTableHead>
            <ViewLabelHeaderCell>Indikator Rasio</ViewLabelHeaderCell>
            <ViewValueHeaderCell className="w-32 min-w-32">Rata-rata</ViewValueHeaderCell>
            {YEARS.map((year) => (
              <ViewValueHeaderCell key={year}>{year}</ViewValueHeaderCell>
            ))}
          </ViewTableHead>
          <tbody>
            {RATIO_ROWS.map((row) => {
              const line = lines.get(row.id);
              const percent = row.isPercentage === true;
              return (
                <ViewRow key={row.id} isHeader={row.isHeader} data-row-id={row.id}>
                  <RatioLabelCell row={row} />
                  {line && (
                    <ViewValueCell className="w-32 min-w-32 px-3 py-1.5 font-mono font-medium tabular-nums" data-average>
                      {formatRatio(line.average, percent)}
                    </ViewValueCell>
                  )}
                  {line?.values.map((value, i) => (
                    <ViewValueCell key={YEARS[i]} className="px-3 py-1.5 font-mono tabular-nums" data-year={YEARS[i]}>
                      <span className="inline-flex items-center justify-end gap-1.5">
                        {i < YEARS.length - 1 && <TrendMarker current={value} previous={line.values[i + 1]} />}
                        <span>{formatRatio(value, percent)}</span>
                      </span>
                    </ViewValueCell>
                  ))}
                </ViewRow>
              );
            })}
          </tbody>
        </ViewTable>
      </div>
    </TooltipProvider>
  );
}
