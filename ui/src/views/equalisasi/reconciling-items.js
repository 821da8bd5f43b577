import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The editor of a year's reconciling items: the editing grid (same keys,
// amount reader, pending changes and save as the other editing views) and,
// in edit mode, a form that adds an item and refuses bad input beside the field.
import { Plus, Trash2 } from "lucide-react";
import { useCallback, useId, useMemo, useState } from "react";
import { toast } from "sonner";
import { Button } from "@/shell/ui/button";
import { Input } from "@/shell/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
import { YearSelect } from "@/views/shared/year-select";
import { EditingGrid } from "@/views/shared/editing/editing-grid";
import { formatCurrency } from "@/views/shared/formats";
import { AMOUNT_REQUIRED, CATEGORIES, categoryLabel, newItem, } from "./reconciliation";
const COLUMNS = ["Keterangan", "Jumlah", "Referensi Bukti"];
const EMPTY_INPUT = { kategori: "", uraian: "", jumlah: "", referensi: "" };
function FieldError({ id, text }) {
    if (!text)
        return null;
    return (_jsx("p", { id: id, role: "alert", className: "mt-1 text-xs text-destructive", children: text }));
}
function AddItemForm({ year, onAdd }) {
    const [input, setInput] = useState(EMPTY_INPUT);
    const [errors, setErrors] = useState({});
    const id = useId();
    const set = (field) => (value) => {
        setInput((i) => ({ ...i, [field]: value }));
        if (field === "kategori" || field === "jumlah")
            setErrors((e) => ({ ...e, [field]: undefined }));
    };
    const submit = (e) => {
        e.preventDefault();
        const result = newItem(input, year, crypto.randomUUID());
        if ("errors" in result) {
            setErrors(result.errors);
            return;
        }
        onAdd(result.item);
        setInput(EMPTY_INPUT);
        setErrors({});
    };
    return (_jsxs("form", { onSubmit: submit, noValidate: true, "aria-label": "Tambah pos rekonsiliasi", className: "flex flex-wrap items-start gap-3 border-t px-4 py-3", children: [_jsxs("div", { className: "w-60", children: [_jsxs(Select, { value: input.kategori, onValueChange: set("kategori"), children: [_jsx(SelectTrigger, { "aria-label": "Kategori", "aria-invalid": errors.kategori ? true : undefined, "aria-describedby": `${id}-kategori`, children: _jsx(SelectValue, { placeholder: "Kategori" }) }), _jsx(SelectContent, { children: CATEGORIES.map((c) => (_jsx(SelectItem, { value: c.kode, children: c.label }, c.kode))) })] }), _jsx(FieldError, { id: `${id}-kategori`, text: errors.kategori })] }), _jsx("div", { className: "w-64", children: _jsx(Input, { "aria-label": "Keterangan", placeholder: "Keterangan", value: input.uraian, onChange: (e) => set("uraian")(e.target.value) }) }), _jsxs("div", { className: "w-44", children: [_jsx(Input, { "aria-label": "Jumlah", placeholder: "Jumlah (\u00B1)", inputMode: "decimal", className: "text-right font-mono", value: input.jumlah, onChange: (e) => set("jumlah")(e.target.value), "aria-invalid": errors.jumlah ? true : undefined, "aria-describedby": `${id}-jumlah` }), _jsx(FieldError, { id: `${id}-jumlah`, text: errors.jumlah })] }), _jsx("div", { className: "w-48", children: _jsx(Input, { "aria-label": "Referensi bukti", placeholder: "Referensi bukti", value: input.referensi, onChange: (e) => set("referensi")(e.target.value) }) }), _jsxs(Button, { type: "submit", size: "sm", className: "mt-1", children: [_jsx(Plus, {}), "Tambah Pos"] })] }));
}
function Summary({ r }) {
    return (_jsxs("span", { className: "text-xs text-muted-foreground", children: ["Selisih ", formatCurrency(r.difference), " \u00B7 pos ", formatCurrency(r.itemsTotal), " \u00B7 belum dijelaskan", " ", _jsx("span", { className: r.reconciled ? "text-emerald-700 dark:text-emerald-300" : "font-semibold text-amber-700 dark:text-amber-300", children: formatCurrency(r.unexplained) })] }));
}
export function ReconcilingItems({ session, year, onYearChange, reconciliation, }) {
    const { working, commitDocs, isEditing } = session;
    const items = useMemo(() => [...working.values()].filter((item) => item.tahun === year && !item.dihapus), [working, year]);
    const rows = useMemo(() => items.map((item) => ({ id: item.kunci, uraian: categoryLabel(item.kategori) })), [items]);
    const cell = useCallback((row, col) => {
        const item = working.get(row.id);
        if (!item)
            return null;
        if (col === 1)
            return { value: item.jumlah, kind: "number", inputs: true };
        return { value: col === 0 ? item.uraian : item.referensi, kind: "text", inputs: true };
    }, [working]);
    const onChanges = useCallback((changes) => {
        const next = new Map(working);
        const docs = [];
        for (const change of changes) {
            const item = next.get(change.row.id);
            if (!item)
                continue;
            let changed;
            if (change.col === 1) {
                // The grid reads a blank as 0; an item must keep an amount.
                if (change.value === 0) {
                    toast.warning("Jumlah pos tidak diubah", { description: AMOUNT_REQUIRED });
                    continue;
                }
                changed = { ...item, jumlah: Number(change.value) };
            }
            else {
                const text = String(change.value).trim();
                changed = change.col === 0 ? { ...item, uraian: text } : { ...item, referensi: text };
            }
            next.set(item.kunci, changed);
            docs.push([item.kunci, changed]);
        }
        commitDocs(docs);
    }, [working, commitDocs]);
    const rowAdornment = useCallback((row) => {
        const item = working.get(row.id);
        return isEditing && item ? (_jsx(Button, { variant: "ghost", size: "icon", className: "ml-auto size-6", "aria-label": `Hapus pos ${row.uraian}${item.uraian ? `: ${item.uraian}` : ""}`, onClick: (e) => {
                e.stopPropagation();
                commitDocs([[item.kunci, { ...item, dihapus: true }]]);
            }, children: _jsx(Trash2, { className: "size-3.5" }) })) : null;
    }, [isEditing, working, commitDocs]);
    return (_jsxs("section", { "aria-label": "Pos rekonsiliasi", className: "border-t", children: [_jsxs("div", { className: "flex flex-wrap items-center gap-3 px-4 py-2", children: [_jsx("h3", { className: "text-sm font-bold", children: "Pos Rekonsiliasi" }), _jsx("div", { className: "w-28", children: _jsx(YearSelect, { year: year, onChange: onYearChange, label: "Tahun pos" }) }), _jsx(Summary, { r: reconciliation }), _jsx("span", { className: "text-xs text-muted-foreground", children: "Jumlah positif menjelaskan omset SPT Masa PPN yang melebihi SPT Tahunan; negatif sebaliknya." })] }), rows.length > 0 ? (_jsx(EditingGrid, { rows: rows, columns: COLUMNS, minColumnWidth: 160, isEditing: isEditing, cell: cell, onChanges: onChanges, labelHeader: "Kategori", rowAdornment: rowAdornment })) : (_jsxs("p", { className: "px-4 pb-3 text-sm text-muted-foreground", children: ["Belum ada pos rekonsiliasi untuk tahun ", year, ".", isEditing ? "" : " Pilih Edit untuk menambah."] })), isEditing && _jsx(AddItemForm, { year: year, onAdd: (item) => commitDocs([[item.kunci, item]]) })] }));
}
