import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { memo } from "react";
import { ViewLabelCell, ViewRow, ViewValueCell } from "@/views/shared/view-table";
import { cn } from "@/shell/ui/cn";
import { GridCell } from "./grid-cell";
const FROZEN = "sticky right-0 z-10 border-l bg-card group-hover:bg-accent";
export const GridRow = memo(function GridRow(props) {
    const { row, index, cells, isEditing, selectedCol, blockFrom, blockTo, openCol, openText } = props;
    return (_jsxs(ViewRow, { children: [_jsx(ViewLabelCell, { row: row, adornment: props.adornment }), cells.map((cell, c) => {
                const frozen = props.frozenCol === c;
                const frozenProps = frozen ? { "data-frozen": "" } : {};
                if (!cell)
                    return _jsx(ViewValueCell, { "data-row": index, "data-col": c, className: cn(frozen && FROZEN), ...frozenProps }, c);
                const isOpen = openCol === c;
                return (_jsx(ViewValueCell, { className: cn(frozen && FROZEN, cell.calculated && "bg-muted/60"), ...frozenProps, children: _jsx(GridCell, { row: index, col: c, value: cell.value, kind: cell.kind, editable: cell.inputs && isEditing, calculated: cell.calculated ?? false, selected: selectedCol === c, inBlock: blockFrom !== null && blockTo !== null && c >= blockFrom && c <= blockTo, changed: cell.changed ?? false, open: isOpen, openText: isOpen ? openText : undefined, trendPrevious: cell.trendPrevious, invertPolarity: cell.invertPolarity, check: cell.check, onClick: props.onClick, onCommit: props.onCommit, onCancel: props.onCancel, onPasteBlock: props.onPasteBlock }) }, c));
            })] }));
});
export const HeaderRow = memo(function HeaderRow({ row, colSpan }) {
    return (_jsxs(ViewRow, { isHeader: true, children: [_jsx(ViewLabelCell, { row: row }), _jsx("td", { colSpan: colSpan, className: "border-b bg-muted" })] }));
});
function cellKey(cell) {
    if (!cell)
        return "-";
    // Text values are quoted so that no text can pass for another cell's fields.
    const value = typeof cell.value === "string" ? JSON.stringify(cell.value) : String(cell.value);
    return `${value} ${cell.kind} ${cell.inputs} ${cell.calculated} ${cell.changed} ${cell.trendPrevious} ${cell.invertPolarity} ${JSON.stringify(cell.check ?? null)}`;
}
/**
 * Keeps each row's cell array while its content stays the same, so that a
 * change redraws only the rows it touches.
 */
export class RowCellsCache {
    entries = new Map();
    get(rowId, cells) {
        const key = cells.map(cellKey).join("|");
        const previous = this.entries.get(rowId);
        if (previous && previous.key === key)
            return previous.cells;
        this.entries.set(rowId, { key, cells });
        return cells;
    }
}
