import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { createPortal } from "react-dom";
import { useTickerStore } from "@/shell/ticker-store";
import { cellFontSize, paginate } from "./print-model";
function printedAt(now) {
    const two = (n) => String(n).padStart(2, "0");
    return `${two(now.getDate())}-${two(now.getMonth() + 1)}-${now.getFullYear()} ${two(now.getHours())}:${two(now.getMinutes())}`;
}
function Row({ row, columns }) {
    if (row.kind === "section") {
        return (_jsx("tr", { className: "print-section", children: _jsx("td", { colSpan: columns + 1, children: row.label }) }));
    }
    if (row.note) {
        return (_jsxs("tr", { children: [_jsx("td", { className: "print-label", children: row.label }), _jsx("td", { className: "print-note", colSpan: columns, children: row.cells[0] ?? "" })] }));
    }
    return (_jsxs("tr", { children: [_jsx("td", { className: `print-label print-level-${row.level}${row.emphasis ? " print-emphasis" : ""}`, children: row.label }), row.kind === "group"
                ? Array.from({ length: columns }, (_, i) => _jsx("td", {}, i))
                : row.cells.map((text, i) => (_jsx("td", { className: "print-value", children: text }, i)))] }));
}
/**
 * The working paper as printed sheets, one per A4 page, outside the app's own
 * tree so that the print style sheet can hide everything else.
 */
export function PrintDocument({ model }) {
    const { activeTicker } = useTickerStore();
    const pages = paginate(model);
    const npwp = activeTicker?.npwp?.trim() ? activeTicker.npwp : "—";
    const code = String(activeTicker?.ticker ?? "").toUpperCase();
    const stamp = printedAt(new Date());
    return createPortal(_jsx("div", { id: "print-root", "data-testid": "print-document", children: pages.map((page, index) => (_jsxs("section", { className: "print-sheet", "data-page": index + 1, children: [_jsxs("header", { className: "print-header", children: [_jsx("p", { className: "print-company", children: activeTicker?.nama_perusahaan ?? "" }), _jsxs("p", { children: ["NPWP: ", npwp, " \u00B7 Kode: ", code] }), _jsxs("p", { className: "print-title", children: [model.title, " \u00B7 ", model.period] })] }), _jsx("p", { className: "print-caption", children: page.caption ?? "" }), page.rows.length > 0 && (_jsxs("table", { className: "print-table", style: { fontSize: `${cellFontSize(model, page)}px` }, children: [_jsxs("colgroup", { children: [_jsx("col", { style: { width: `${model.labelWidth}px` } }), page.columns.map((c) => (_jsx("col", {}, c)))] }), _jsx("thead", { children: _jsxs("tr", { children: [_jsx("th", { className: "print-label", children: page.labelHeader ?? model.labelHeader }), page.columns.map((c) => (_jsx("th", { className: page.rows.every((r) => r.note) ? "print-note" : "print-value", children: c }, c)))] }) }), _jsx("tbody", { children: page.rows.map((row, i) => (_jsx(Row, { row: row, columns: page.columns.length }, i))) })] })), page.signOff && (_jsx("div", { className: "print-signoff", children: ["Disusun oleh", "Direviu oleh", "Tanggal"].map((label) => (_jsx("div", { className: "print-signoff-box", children: _jsx("p", { children: label }) }, label))) })), _jsxs("footer", { className: "print-footer", children: [_jsxs("span", { children: ["Dicetak: ", stamp] }), _jsxs("span", { children: ["Halaman ", index + 1, " dari ", pages.length] })] })] }, index))) }), document.body);
}
