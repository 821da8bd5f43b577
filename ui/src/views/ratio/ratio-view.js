import { Fragment as _Fragment, jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Info, RefreshCw, StickyNote } from "lucide-react";
import { useMemo, useState } from "react";
import { Button } from "@/shell/ui/button";
import { cn } from "@/shell/ui/cn";
import { Dialog } from "@/shell/ui/dialog";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/shell/ui/tooltip";
import { useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/data/periods";
import { TrendMarker } from "@/views/shared/trend-marker";
import { ViewLoading } from "@/views/shared/view-loading";
import { ViewLabelCell, ViewLabelHeaderCell, ViewRow, ViewTable, ViewTableBar, ViewTableHead, ViewValueCell, ViewValueHeaderCell, } from "@/views/shared/view-table";
import { countedValue, formatRatio, RATIO_DIRECTION, ratioAverage, ratioSeries } from "./ratio-formulas";
import { ErrorPanel } from "@/views/shared/error-panel";
import { RATIO_ROWS } from "./ratio-rows";
import { benchmarkForYear, benchmarkStatus } from "./benchmarks";
import { BenchmarkButton, benchmarkOf, NoteDialog, noteKey, useRatioAnnotations, } from "./ratio-annotations";
import { ratioFindings, ratioPrint } from "./ratio-print";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { formatBenchmark } from "./benchmark-format";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
function ratioLines(map) {
    const lines = new Map();
    for (const row of RATIO_ROWS) {
        if (row.isHeader || !row.formula)
            continue;
        const values = ratioSeries(row.formula, map, YEARS);
        lines.set(row.id, { values, average: ratioAverage(values) });
    }
    return lines;
}
function errorText(error) {
    return error instanceof Error ? error.message : String(error);
}
function LoadErrorPanel({ error, onRetry }) {
    return (_jsxs(ErrorPanel, { heading: "Gagal Memuat Data", children: [_jsx("p", { className: "max-w-lg text-sm", children: "Terjadi kesalahan saat mengambil rincian SPT Tahunan dari database melalui jembatan perintah aplikasi desktop." }), _jsx("pre", { className: "max-w-lg whitespace-pre-wrap break-all rounded-md bg-destructive/10 px-3 py-2 font-mono text-xs", children: errorText(error) }), _jsxs(Button, { variant: "destructive", size: "sm", onClick: onRetry, children: [_jsx(RefreshCw, {}), "Coba Lagi"] })] }));
}
function RatioLabelCell({ row, colSpan }) {
    if (row.isHeader)
        return _jsx(ViewLabelCell, { row: row, colSpan: colSpan });
    return (_jsxs(Tooltip, { children: [_jsx(TooltipTrigger, { asChild: true, children: _jsx(ViewLabelCell, { row: row, categoryWeight: "medium", adornment: _jsx(Info, { className: "size-3.5 shrink-0 text-muted-foreground", "aria-hidden": "true" }) }) }), _jsxs(TooltipContent, { side: "right", style: { maxWidth: 300 }, children: [_jsx("p", { className: "font-semibold", children: row.uraian }), _jsx("p", { children: row.description })] })] }));
}
function YearCell({ row, year, value, previous, benchmark, note, onNote, }) {
    const percent = row.isPercentage === true;
    const direction = row.formula ? RATIO_DIRECTION[row.formula] : "higher_is_better";
    const status = benchmarkStatus(value, benchmark, direction);
    const outside = status?.outside === true && benchmark !== undefined;
    const risk = status?.risk === true;
    const hover = [
        outside
            ? `${status.direction === "below" ? "Di bawah" : "Di atas"} benchmark ${formatBenchmark(benchmark, percent)}`
            : null,
        note ? `Catatan: ${note}` : null,
    ]
        .filter(Boolean)
        .join("\n");
    return (_jsx(ViewValueCell, { className: cn("px-3 py-1.5 tabular-nums", risk && "bg-amber-100 text-amber-950 dark:bg-amber-950/50 dark:text-amber-100"), "data-year": year, "data-benchmark": status?.direction, "data-risk": risk ? "" : undefined, title: hover || undefined, children: _jsxs("span", { className: "inline-flex items-center justify-end gap-1.5", children: [value !== null && (_jsxs(Tooltip, { children: [_jsx(TooltipTrigger, { asChild: true, children: _jsx("button", { type: "button", "aria-label": `Catatan ${row.uraian} ${year}`, "aria-description": hover || undefined, "data-note": note ? "" : undefined, onClick: onNote, className: cn("rounded-sm p-0.5 text-muted-foreground focus-visible:opacity-100 focus-visible:outline-2", note ? "text-sky-600 dark:text-sky-400" : "opacity-0 group-hover:opacity-100"), children: _jsx(StickyNote, { className: "size-3.5", "aria-hidden": "true" }) }) }), _jsx(TooltipContent, { side: "top", className: "max-w-80 whitespace-pre-line", children: hover || "Tambah catatan" })] })), _jsx(TrendMarker, { current: countedValue(value), previous: previous === undefined ? undefined : countedValue(previous), invertPolarity: direction === "lower_is_better" }), _jsx("span", { children: formatRatio(value, percent) })] }) }));
}
/** Eleven financial ratios of the annual returns over the year list, with their averages, benchmarks and notes. */
export function RatioView({ tickerId }) {
    const tahunan = useSptTahunanMap(tickerId);
    const lines = useMemo(() => ratioLines(tahunan.data), [tahunan.data]);
    const annotations = useRatioAnnotations(tickerId);
    const [noteTarget, setNoteTarget] = useState(null);
    const ratioRows = useMemo(() => RATIO_ROWS.filter((r) => !r.isHeader), []);
    const hasBenchmarks = annotations.benchmarks.size > 0;
    const benchmarks = useMemo(() => new Map([...annotations.benchmarks].map(([id, b]) => [id, b.doc])), [annotations]);
    const findings = useMemo(() => ratioFindings(tahunan.data, benchmarks), [tahunan.data, benchmarks]);
    const printModel = useMemo(() => ratioPrint(tahunan.data, {
        benchmarks,
        note: (rasio, tahun) => annotations.notes.get(noteKey(rasio, tahun))?.doc.catatan,
    }), [tahunan.data, annotations, benchmarks]);
    if (tahunan.isLoading && tahunan.data.size === 0)
        return _jsx(ViewLoading, { text: "Memuat data rasio..." });
    if (tahunan.isError)
        return _jsx(LoadErrorPanel, { error: tahunan.error, onRetry: () => void tahunan.refetch() });
    return (_jsx(TooltipProvider, { delayDuration: 300, children: _jsxs("div", { className: "flex h-full flex-col", children: [_jsx(ViewTableBar, { title: "Rasio Keuangan", actions: _jsxs(_Fragment, { children: [_jsx(FindingsButton, { findings: findings, onJump: (f) => document
                                    .querySelector(`tr[data-row-id="${CSS.escape(f.rowId)}"] td[data-year="${YEARS[f.col]}"] button`)
                                    ?.focus() }), _jsx(WorkingPaperActions, { tickerId: tickerId, print: printModel })] }), children: _jsx(BenchmarkButton, { tickerId: tickerId, rows: ratioRows, annotations: annotations }) }), _jsxs(ViewTable, { minColumnWidth: 120, children: [_jsxs(ViewTableHead, { children: [_jsx(ViewLabelHeaderCell, { children: "Indikator Rasio" }), _jsx(ViewValueHeaderCell, { className: "w-32 min-w-32", children: "Rata-rata" }), hasBenchmarks && _jsx(ViewValueHeaderCell, { className: "w-36 min-w-36", children: "Benchmark" }), YEARS.map((year) => (_jsx(ViewValueHeaderCell, { children: year }, year)))] }), _jsx("tbody", { children: RATIO_ROWS.map((row) => {
                                const line = lines.get(row.id);
                                const percent = row.isPercentage === true;
                                const benchmark = benchmarkOf(annotations, row.id);
                                return (_jsxs(ViewRow, { isHeader: row.isHeader, "data-row-id": row.id, children: [_jsx(RatioLabelCell, { row: row, colSpan: YEARS.length + (hasBenchmarks ? 3 : 2) }), line && (_jsx(ViewValueCell, { className: "w-32 min-w-32 px-3 py-1.5 font-medium tabular-nums", "data-average": true, children: formatRatio(line.average, percent) })), line && hasBenchmarks && (_jsx(ViewValueCell, { className: "w-36 min-w-36 px-3 py-1.5 tabular-nums text-muted-foreground", "data-benchmark-value": true, children: benchmark ? formatBenchmark(benchmark, percent) : "-" })), line?.values.map((value, i) => (_jsx(YearCell, { row: row, year: YEARS[i], value: value, 
                                            // No marker in the oldest column.
                                            previous: i < YEARS.length - 1 ? line.values[i + 1] : undefined, benchmark: benchmarkForYear(benchmark, YEARS[i]), note: annotations.notes.get(noteKey(row.id, YEARS[i]))?.doc.catatan, onNote: () => setNoteTarget({ row, year: YEARS[i] }) }, YEARS[i])))] }, row.id));
                            }) })] }), _jsx(Dialog, { open: noteTarget !== null, onOpenChange: (open) => !open && setNoteTarget(null), children: noteTarget && (_jsx(NoteDialog, { tickerId: tickerId, target: noteTarget, annotations: annotations, onClose: () => setNoteTarget(null) })) })] }) }));
}
