import { Fragment as _Fragment, jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "Impor Faktur": output invoices of the authority's XML or converter workbook
// into the monthly returns. The core reads the file and answers a preview;
// nothing is written before "Impor", and the whole import is taken back in one
// step ("Urungkan Impor").
import { useQueryClient } from "@tanstack/react-query";
import { FileInput, Undo2 } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { openFileDialog } from "@/data/files-and-print";
import { importInvoices, undoInvoiceImport } from "@/data/invoice-import";
import { sptPpnKey } from "@/data/query-keys";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { formatAmount } from "@/views/shared/formats";
function errorText(error) {
    return error instanceof Error ? error.message : String(error);
}
export function importedCellsOf(preview) {
    const cells = new Map();
    for (const month of preview.months) {
        if (month.invoices === 0)
            continue;
        for (const field of month.fields) {
            if (field.import !== 0)
                cells.set(`${month.masa_pajak}|${field.path}`, `Diimpor dari ${preview.file.name}`);
        }
    }
    return cells;
}
/** The value a field gets by the chosen mode (or the stored one plus the import when nothing is typed). */
function resultOf(field, mode) {
    return mode === "replace" ? field.replace : field.add;
}
function PreviewBody({ preview, mode, setMode }) {
    const rules = [...new Set(preview.months.map((m) => m.rule.text))];
    const typed = preview.months.filter((m) => m.has_typed);
    return (_jsxs("div", { className: "flex max-h-[60vh] flex-col gap-3 overflow-y-auto text-sm", children: [_jsxs("p", { children: [preview.file.name, " \u00B7 NPWP penjual ", preview.seller_npwp, " \u00B7 ", preview.invoice_count + preview.refused_count, " faktur,", " ", preview.line_count, " baris barang/jasa"] }), _jsxs("ul", { className: "flex flex-wrap gap-4", "aria-label": "Ringkasan impor", children: [_jsxs("li", { "data-testid": "import-new", children: [preview.new_count, " faktur baru"] }), _jsxs("li", { "data-testid": "import-duplicates", children: [preview.duplicate_count, " sudah diimpor / ganda"] }), _jsxs("li", { "data-testid": "import-refused", className: preview.refused_count > 0 ? "text-destructive" : undefined, children: [preview.refused_count, " ditolak"] })] }), _jsxs("table", { className: "w-full border-collapse text-right tabular-nums [&_td]:px-2 [&_th]:px-2", "aria-label": "Pratinjau per masa", children: [_jsx("thead", { children: _jsxs("tr", { className: "whitespace-nowrap border-b text-muted-foreground", children: [_jsx("th", { className: "py-1 text-left font-medium", children: "Masa" }), _jsx("th", { className: "font-medium", children: "Faktur" }), _jsx("th", { className: "font-medium", children: "Sudah diimpor" }), _jsx("th", { className: "font-medium", children: "Isian" }), _jsx("th", { className: "font-medium", children: "Tersimpan" }), _jsx("th", { className: "font-medium", children: "Diketik" }), _jsx("th", { className: "font-medium", children: "Dari berkas" }), _jsx("th", { className: "font-medium", children: "Hasil" })] }) }), _jsx("tbody", { children: preview.months.flatMap((month) => month.fields
                            .filter((f) => f.import !== 0 || f.typed !== 0)
                            .map((field, i) => (_jsxs("tr", { className: "border-b last:border-0", children: [_jsx("td", { className: "whitespace-nowrap py-1 text-left", children: i === 0 ? month.masa_pajak : "" }), _jsx("td", { children: i === 0 ? month.invoices : "" }), _jsx("td", { children: i === 0 ? month.duplicates : "" }), _jsx("td", { className: "whitespace-nowrap text-left", children: field.label }), _jsx("td", { children: formatAmount(field.stored) }), _jsx("td", { children: formatAmount(field.typed) }), _jsx("td", { children: formatAmount(field.import) }), _jsx("td", { className: "font-medium", children: formatAmount(resultOf(field, mode)) })] }, `${month.masa_pajak}|${field.path}`)))) })] }), preview.months.some((m) => m.codes.length > 0) && (_jsxs("details", { children: [_jsx("summary", { className: "cursor-pointer", children: "Rincian per kode transaksi" }), _jsxs("table", { className: "mt-1 w-full text-right tabular-nums [&_td]:px-2 [&_th]:px-2", "aria-label": "Rincian per kode transaksi", children: [_jsx("thead", { children: _jsxs("tr", { className: "text-muted-foreground", children: [_jsx("th", { className: "text-left font-medium", children: "Masa" }), _jsx("th", { className: "font-medium", children: "Kode" }), _jsx("th", { className: "font-medium", children: "Faktur" }), _jsx("th", { className: "font-medium", children: "DPP" }), _jsx("th", { className: "font-medium", children: "DPP Nilai Lain" }), _jsx("th", { className: "font-medium", children: "PPN" }), _jsx("th", { className: "font-medium", children: "PPnBM" })] }) }), _jsx("tbody", { children: preview.months.flatMap((m) => m.codes.map((c) => (_jsxs("tr", { children: [_jsx("td", { className: "text-left", children: m.masa_pajak }), _jsx("td", { children: c.code }), _jsx("td", { children: c.invoices }), _jsx("td", { children: formatAmount(c.dpp) }), _jsx("td", { children: formatAmount(c.dpp_nilai_lain) }), _jsx("td", { children: formatAmount(c.ppn) }), _jsx("td", { children: formatAmount(c.ppnbm) })] }, `${m.masa_pajak}|${c.code}`)))) })] })] })), rules.map((text) => (_jsx("p", { className: "text-muted-foreground", children: text }, text))), typed.length > 0 && (_jsxs("fieldset", { className: "rounded border p-2", children: [_jsxs("legend", { className: "px-1", children: [typed.map((m) => m.masa_pajak).join(", "), " sudah berisi angka yang diketik. Angka itu:"] }), _jsxs("label", { className: "mr-4", children: [_jsx("input", { type: "radio", name: "import-mode", checked: mode === "add", onChange: () => setMode("add") }), " ditambah dengan faktur"] }), _jsxs("label", { children: [_jsx("input", { type: "radio", name: "import-mode", checked: mode === "replace", onChange: () => setMode("replace") }), " diganti dengan faktur"] })] })), preview.refused.length > 0 && (_jsxs("div", { children: [_jsx("p", { className: "font-medium text-destructive", children: "Ditolak (perbaiki berkasnya; tidak ada yang disimpan selama ada yang ditolak):" }), _jsx("ul", { className: "list-disc pl-5", "aria-label": "Faktur ditolak", children: preview.refused.map((r) => (_jsxs("li", { children: [r.where, ": ", r.reason] }, `${r.where}|${r.reason}`))) })] })), preview.duplicates.length > 0 && (_jsxs("details", { children: [_jsxs("summary", { className: "cursor-pointer", children: ["Faktur yang tidak dihitung lagi (", preview.duplicate_count, ")"] }), _jsx("ul", { className: "pl-5", "aria-label": "Faktur sudah diimpor", children: preview.duplicates.map((d) => (_jsxs("li", { children: [d.where, " \u00B7 ", d.tanggal, " \u00B7 ", d.referensi, " \u00B7 ", d.pembeli, ": ", d.status] }, `${d.where}`))) })] }))] }));
}
/** The "Impor Faktur" button, its preview dialog and "Urungkan Impor" for the last import. */
export function InvoiceImport({ tickerId, pendingCount, onImported }) {
    const queryClient = useQueryClient();
    const [preview, setPreview] = useState(null);
    const [mode, setMode] = useState("add");
    const [busy, setBusy] = useState(false);
    const [last, setLast] = useState(null);
    const refresh = () => queryClient.invalidateQueries({ queryKey: sptPpnKey(tickerId) });
    const choose = async () => {
        if (pendingCount > 0) {
            toast.warning("Simpan perubahan dulu", { description: "Ada perubahan yang belum disimpan; simpan atau buang sebelum mengimpor faktur." });
            return;
        }
        setBusy(true);
        try {
            const path = await openFileDialog({
                title: "Impor Faktur",
                filters: [{ name: "Faktur keluaran (XML, Excel)", extensions: ["xml", "xlsx"] }],
            });
            if (path === null)
                return;
            setMode("add");
            setPreview(await importInvoices({ tickerId, path, dryRun: true }));
        }
        catch (e) {
            toast.error("Gagal membaca berkas faktur", { description: errorText(e) });
        }
        finally {
            setBusy(false);
        }
    };
    const write = async () => {
        if (preview === null)
            return;
        setBusy(true);
        try {
            const done = await importInvoices({
                tickerId,
                path: preview.file.path,
                dryRun: false,
                sha256: preview.file.sha256,
                ...(preview.needs_mode ? { mode } : {}),
            });
            setPreview(null);
            await refresh();
            if (!done.written || done.import_id === undefined) {
                toast.info(done.message ?? "Tidak ada yang diimpor");
                return;
            }
            setLast({ tickerId, importId: done.import_id });
            onImported(importedCellsOf(done));
            toast.success(`${done.new_count} faktur diimpor ke ${done.entities?.length ?? 0} masa`, { description: done.file.name });
        }
        catch (e) {
            toast.error("Gagal mengimpor faktur", { description: errorText(e) });
        }
        finally {
            setBusy(false);
        }
    };
    const undo = async () => {
        if (last === null)
            return;
        setBusy(true);
        try {
            await undoInvoiceImport(last.tickerId, last.importId);
            setLast(null);
            onImported(new Map());
            await refresh();
            toast.success("Impor diurungkan");
        }
        catch (e) {
            toast.error("Gagal mengurungkan impor", { description: errorText(e) });
        }
        finally {
            setBusy(false);
        }
    };
    const canImport = preview !== null && preview.refused_count === 0 && preview.new_count > 0;
    return (_jsxs(_Fragment, { children: [_jsxs(Button, { variant: "outline", size: "sm", onClick: () => void choose(), disabled: busy, children: [_jsx(FileInput, { className: "size-4", "aria-hidden": "true" }), "Impor Faktur"] }), last !== null && last.tickerId === tickerId && (_jsxs(Button, { variant: "ghost", size: "sm", onClick: () => void undo(), disabled: busy, children: [_jsx(Undo2, { className: "size-4", "aria-hidden": "true" }), "Urungkan Impor"] })), _jsx(Dialog, { open: preview !== null, onOpenChange: (open) => !open && !busy && setPreview(null), children: _jsxs(DialogContent, { style: { maxWidth: "min(60rem, calc(100vw - 2rem))" }, children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Impor Faktur" }), _jsx(DialogDescription, { children: "Pratinjau: belum ada yang disimpan sebelum \"Impor\"." })] }), preview !== null && _jsx(PreviewBody, { preview: preview, mode: mode, setMode: setMode }), _jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", onClick: () => setPreview(null), disabled: busy, children: "Batal" }), _jsx(Button, { onClick: () => void write(), disabled: busy || !canImport, children: busy ? "Mengimpor..." : "Impor" })] })] }) })] }));
}
