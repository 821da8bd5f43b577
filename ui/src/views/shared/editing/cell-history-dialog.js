import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { History } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { formatAmount } from "@/views/shared/formats";
const WHEN = new Intl.DateTimeFormat("id-ID", { dateStyle: "medium", timeStyle: "short" });
function when(at) {
    const t = Date.parse(at);
    return Number.isNaN(t) ? at : WHEN.format(t);
}
function shown(value) {
    return typeof value === "number" ? formatAmount(value) : value;
}
/** "Riwayat": the earlier values of one cell, each with its time and who wrote it. */
export function CellHistoryDialog({ open, label, column, state, current, onRestore, onClose }) {
    return (_jsx(Dialog, { open: open, onOpenChange: (o) => !o && onClose(), children: _jsxs(DialogContent, { "aria-describedby": "cell-history-text", className: "max-w-xl", children: [_jsxs(DialogHeader, { children: [_jsxs(DialogTitle, { className: "flex items-center gap-2", children: [_jsx(History, { className: "size-5" }), "Riwayat"] }), _jsxs(DialogDescription, { id: "cell-history-text", children: [label, " \u2014 ", column] })] }), state.status === "loading" && _jsx("p", { className: "text-sm text-muted-foreground", children: "Memuat riwayat..." }), state.status === "none" && _jsx("p", { className: "text-sm text-muted-foreground", children: state.reason }), state.status === "ready" && (_jsx("ol", { className: "max-h-80 divide-y overflow-auto rounded-md border", "aria-label": "Nilai sebelumnya", children: state.versions.map((v, i) => (_jsxs("li", { className: "flex items-center gap-3 px-3 py-2 text-sm", "data-history-value": String(v.value), children: [_jsxs("div", { className: "min-w-0 flex-1", children: [_jsx("div", { className: "font-mono tabular-nums", children: shown(v.value) }), _jsxs("div", { className: "text-xs text-muted-foreground", children: [when(v.at), " \u00B7 ", v.who || "tanpa nama", " \u00B7 ", v.origin === "cli" ? "baris perintah" : "aplikasi", i === 0 && " · tersimpan sekarang"] })] }), onRestore && v.value !== current && (_jsx(Button, { size: "sm", variant: "outline", onClick: () => onRestore(v.value), children: "Pulihkan" }))] }, `${v.at}-${i}`))) })), !onRestore && state.status === "ready" && (_jsx("p", { className: "text-xs text-muted-foreground", children: "Aktifkan Edit untuk memulihkan nilai lama." })), _jsx(DialogFooter, { children: _jsx(Button, { variant: "outline", onClick: onClose, children: "Tutup" }) })] }) }));
}
