import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { CircleCheck } from "lucide-react";
import { formatCurrency } from "@/views/shared/formats";
import { YEARS } from "@/data/periods";
import { ViewLabelCell, ViewRow, ViewValueCell } from "@/views/shared/view-table";
import { categoryLabel } from "./reconciliation";
const amountText = (n) => (n === 0 ? "-" : formatCurrency(n));
function itemLabel(item) {
    return item.uraian ? `${categoryLabel(item.kategori)}: ${item.uraian}` : categoryLabel(item.kategori);
}
function UnexplainedCell({ year, r }) {
    if (!r.hasData) {
        return _jsx(ViewValueCell, { className: "px-3 py-1.5 tabular-nums", "data-year": year, children: "-" });
    }
    if (r.reconciled) {
        return (_jsx(ViewValueCell, { className: "bg-emerald-50 px-3 py-1.5 text-emerald-700 dark:bg-emerald-950/40 dark:text-emerald-300", "data-year": year, "data-state": "reconciled", title: "Selisih sudah dijelaskan seluruhnya", children: _jsxs("span", { className: "inline-flex items-center gap-1.5 text-sm font-medium", children: [_jsx(CircleCheck, { className: "size-4", "aria-hidden": "true" }), "Sesuai"] }) }));
    }
    return (_jsx(ViewValueCell, { className: "bg-amber-100 px-3 py-1.5 font-semibold tabular-nums text-amber-900 dark:bg-amber-950/50 dark:text-amber-200", "data-year": year, "data-state": "unexplained", children: formatCurrency(r.unexplained) }));
}
/**
 * The reconciliation below the equalisation rows: the signed difference, each
 * reconciling item in its year's column, their total and what stays unexplained.
 */
export function ReconciliationRows({ items, reconciliations, }) {
    const cells = (value) => YEARS.map((year) => (_jsx(ViewValueCell, { className: "px-3 py-1.5 tabular-nums", "data-year": year, children: value(year, reconciliations.get(year)) }, year)));
    return (_jsxs("tbody", { "data-section": "rekonsiliasi", children: [_jsx(ViewRow, { isHeader: true, "data-row-id": "header_b", children: _jsx(ViewLabelCell, { row: { uraian: "B. REKONSILIASI SELISIH", isHeader: true }, colSpan: YEARS.length + 1 }) }), _jsxs(ViewRow, { "data-row-id": "selisih_omset", children: [_jsx(ViewLabelCell, { row: { uraian: "Selisih Omset (A.II. - A.I.)", indent: 1 }, title: "Omset SPT Masa PPN dikurangi omset SPT Tahunan" }), cells((_y, r) => amountText(r.difference))] }), items.map((item) => (_jsxs(ViewRow, { "data-row-id": `pos_${item.kunci}`, "data-item-year": item.tahun, children: [_jsx(ViewLabelCell, { row: { uraian: itemLabel(item), indent: 2 }, title: item.referensi ? `${itemLabel(item)} (bukti: ${item.referensi})` : itemLabel(item) }), cells((year) => (year === item.tahun ? formatCurrency(item.jumlah) : ""))] }, item.kunci))), _jsxs(ViewRow, { "data-row-id": "jumlah_pos", children: [_jsx(ViewLabelCell, { row: { uraian: "Jumlah Pos Rekonsiliasi", indent: 1 } }), cells((_y, r) => amountText(r.itemsTotal))] }), _jsxs(ViewRow, { "data-row-id": "selisih_belum_dijelaskan", children: [_jsx(ViewLabelCell, { row: { uraian: "Selisih yang belum dijelaskan", indent: 1, category: true } }), YEARS.map((year) => (_jsx(UnexplainedCell, { year: year, r: reconciliations.get(year) }, year)))] })] }));
}
