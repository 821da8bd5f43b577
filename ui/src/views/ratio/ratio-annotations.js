import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// What the consultant adds to the ratio view: a benchmark (with tolerance) per
// ratio and a note per ratio and year, stored as `benchmark_rasio` and
// `catatan_rasio` documents under the ticker.
import { Target } from "lucide-react";
import { useId, useMemo, useState } from "react";
import { BENCHMARK_RASIO_TYPE, BenchmarkRasioSchema, CATATAN_RASIO_TYPE, CatatanRasioSchema, } from "@/data/analysis-schemas";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Input } from "@/shell/ui/input";
import { SaveFooter, useDialogSave } from "@/views/shared/save-dialog";
import { removeDocument, useAnalysisDocuments, writeDocument, } from "@/views/shared/analysis-documents";
import { readBenchmark } from "./benchmarks";
import { YEARS } from "@/data/periods";
export const noteKey = (rasio, tahun) => `${rasio} ${tahun}`;
/** The ticker's benchmarks by ratio and notes by ratio and year; the newest document wins. */
export function useRatioAnnotations(tickerId) {
    const benchmarks = useAnalysisDocuments(BENCHMARK_RASIO_TYPE, tickerId, BenchmarkRasioSchema).data;
    const notes = useAnalysisDocuments(CATATAN_RASIO_TYPE, tickerId, CatatanRasioSchema).data;
    return useMemo(() => {
        const byRatio = new Map();
        for (const b of benchmarks)
            if (!byRatio.has(b.doc.rasio))
                byRatio.set(b.doc.rasio, b);
        const byYear = new Map();
        for (const n of notes) {
            const key = noteKey(n.doc.rasio, n.doc.tahun);
            if (!byYear.has(key))
                byYear.set(key, n);
        }
        return { benchmarks: byRatio, notes: byYear };
    }, [benchmarks, notes]);
}
/** A ratio's benchmarks: the single value and the years with a value of their own. */
export function benchmarkOf(annotations, rasio) {
    const doc = annotations.benchmarks.get(rasio)?.doc;
    return doc && { nilai: doc.nilai, toleransi: doc.toleransi, perTahun: doc.per_tahun };
}
const ALL_YEARS = "semua";
function textOf(b) {
    return { nilai: b ? String(b.nilai) : "", toleransi: b?.toleransi != null ? String(b.toleransi) : "" };
}
function scopeInputs(rows, annotations, scope) {
    return Object.fromEntries(rows.map((r) => {
        const doc = annotations.benchmarks.get(r.id)?.doc;
        return [r.id, textOf(scope === ALL_YEARS ? doc : doc?.per_tahun[scope])];
    }));
}
function BenchmarkForm({ tickerId, rows, annotations, onClose, }) {
    const id = useId();
    // Each scope (every year, or one year with a value of its own) keeps its own typed fields.
    const [scope, setScope] = useState(ALL_YEARS);
    const [byScope, setByScope] = useState(() => Object.fromEntries([ALL_YEARS, ...YEARS.map(String)].map((sc) => [sc, scopeInputs(rows, annotations, sc)])));
    const inputs = byScope[scope];
    const [errors, setErrors] = useState({});
    const { saving, run } = useDialogSave(BENCHMARK_RASIO_TYPE, tickerId, "Gagal menyimpan benchmark", onClose);
    const change = (rasio, field, value) => {
        setByScope((all) => ({ ...all, [scope]: { ...all[scope], [rasio]: { ...all[scope][rasio], [field]: value } } }));
        setErrors((all) => ({ ...all, [rasio]: { ...all[rasio], [field]: undefined } }));
    };
    const save = async () => {
        const found = {};
        let foundScope = null;
        const plans = [];
        for (const row of rows) {
            const perTahun = {};
            let base = null;
            for (const sc of [ALL_YEARS, ...YEARS.map(String)]) {
                const field = readBenchmark(byScope[sc][row.id]);
                if ("errors" in field) {
                    if (foundScope === null || foundScope === sc) {
                        foundScope = sc;
                        found[row.id] = field.errors;
                    }
                    continue;
                }
                if (sc === ALL_YEARS)
                    base = field.value;
                else if (field.value)
                    perTahun[sc] = field.value;
            }
            if (base === null && Object.keys(perTahun).length > 0 && !found[row.id] && (foundScope === null || foundScope === ALL_YEARS)) {
                foundScope = ALL_YEARS;
                found[row.id] = { nilai: "Isi benchmark semua tahun; nilai per tahun mengganti tahun itu saja." };
            }
            plans.push({ row, base, perTahun });
        }
        // Nothing is stored while any field is refused; the scope with the refusal is shown.
        if (foundScope !== null) {
            setScope(foundScope);
            setErrors(found);
            return;
        }
        await run(async () => {
            for (const { row, base, perTahun } of plans) {
                const stored = annotations.benchmarks.get(row.id);
                if (base === null) {
                    if (stored)
                        await removeDocument(stored.id);
                    continue;
                }
                const doc = { rasio: row.id, ...base, per_tahun: perTahun };
                if (stored && JSON.stringify({ ...stored.doc }) === JSON.stringify({ ...stored.doc, ...doc }))
                    continue;
                await writeDocument(BENCHMARK_RASIO_TYPE, tickerId, stored?.id, doc);
            }
        });
    };
    return (_jsxs(DialogContent, { className: "max-w-2xl", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Benchmark Rasio" }), _jsx(DialogDescription, { children: "Misalnya benchmark kantor pajak untuk KLU klien. Toleransi dalam satuan rasio (poin persen untuk rasio %); tahun di luar toleransi ditandai." })] }), _jsxs("label", { className: "flex items-center gap-2 text-sm", children: ["Berlaku untuk", _jsxs("select", { "aria-label": "Tahun benchmark", className: "rounded-md border bg-background px-2 py-1", value: scope, onChange: (e) => {
                            setScope(e.target.value);
                            setErrors({});
                        }, children: [_jsx("option", { value: ALL_YEARS, children: "Semua tahun" }), YEARS.map((y) => (_jsxs("option", { value: String(y), children: [y, " (kosong: nilai semua tahun)"] }, y)))] })] }), _jsxs("div", { className: "grid max-h-[60vh] grid-cols-[1fr_8rem_8rem] items-start gap-x-3 gap-y-2 overflow-auto text-sm", children: [_jsx("span", { className: "font-semibold", children: "Rasio" }), _jsx("span", { className: "font-semibold", children: "Benchmark" }), _jsx("span", { className: "font-semibold", children: "Toleransi" }), rows.map((row) => (_jsxs("div", { className: "contents", children: [_jsxs("span", { className: "pt-2", children: [row.uraian, " ", row.isPercentage ? "(%)" : ""] }), ["nilai", "toleransi"].map((field) => (_jsxs("div", { children: [_jsx(Input, { "aria-label": `${field === "nilai" ? "Benchmark" : "Toleransi"} ${row.uraian}`, inputMode: "decimal", className: "text-right font-mono", value: inputs[row.id][field], onChange: (e) => change(row.id, field, e.target.value), "aria-invalid": errors[row.id]?.[field] ? true : undefined, "aria-describedby": `${id}-${row.id}-${field}` }), errors[row.id]?.[field] && (_jsx("p", { id: `${id}-${row.id}-${field}`, role: "alert", className: "mt-1 text-xs text-destructive", children: errors[row.id][field] }))] }, field)))] }, row.id)))] }), _jsx(SaveFooter, { saving: saving, onCancel: onClose, onSave: () => void save() })] }));
}
export function BenchmarkButton(props) {
    const [open, setOpen] = useState(false);
    return (_jsxs(Dialog, { open: open, onOpenChange: setOpen, children: [_jsxs(Button, { variant: "outline", size: "sm", onClick: () => setOpen(true), children: [_jsx(Target, {}), "Benchmark"] }), open && _jsx(BenchmarkForm, { ...props, onClose: () => setOpen(false) })] }));
}
/** The note of one ratio and year: written, changed, or removed by saving it empty. */
export function NoteDialog({ tickerId, target, annotations, onClose, }) {
    const stored = annotations.notes.get(noteKey(target.row.id, target.year));
    const [text, setText] = useState(stored?.doc.catatan ?? "");
    const { saving, run } = useDialogSave(CATATAN_RASIO_TYPE, tickerId, "Gagal menyimpan catatan", onClose);
    const save = () => run(async () => {
        const catatan = text.trim();
        if (catatan === "") {
            if (stored)
                await removeDocument(stored.id);
        }
        else if (catatan !== stored?.doc.catatan) {
            await writeDocument(CATATAN_RASIO_TYPE, tickerId, stored?.id, { rasio: target.row.id, tahun: target.year, catatan });
        }
    });
    return (_jsxs(DialogContent, { children: [_jsxs(DialogHeader, { children: [_jsxs(DialogTitle, { children: ["Catatan ", target.row.uraian, " ", target.year] }), _jsx(DialogDescription, { children: "Misalnya mengapa margin turun dan bukti apa yang mendukungnya." })] }), _jsx("textarea", { "aria-label": "Catatan", className: "min-h-32 w-full rounded-md border bg-background px-3 py-2 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring", value: text, onChange: (e) => setText(e.target.value) }), _jsx(SaveFooter, { saving: saving, onCancel: onClose, onSave: () => void save() })] }));
}
