// Spreadsheet-style keyboard handling of an editing table, as pure decisions.
// Positions count only the rows that carry cells (section headers have none)
// and the value columns.
const ARROWS = {
    ArrowUp: "up",
    ArrowDown: "down",
    ArrowLeft: "left",
    ArrowRight: "right",
};
export function move(at, direction, rowCount, colCount) {
    const clamp = (n, size) => Math.max(0, Math.min(size - 1, n));
    switch (direction) {
        case "up":
            return { row: clamp(at.row - 1, rowCount), col: at.col };
        case "down":
            return { row: clamp(at.row + 1, rowCount), col: at.col };
        case "left":
            return { row: at.row, col: clamp(at.col - 1, colCount) };
        case "right":
            return { row: at.row, col: clamp(at.col + 1, colCount) };
    }
}
/**
 * Any printable character starts a cell's text, as in a spreadsheet: an amount
 * typed as "Rp. 5.000.000" keeps its "R", and the amount reader decides.
 */
function startsValue(key) {
    return [...key].length === 1 && key > " ";
}
export function selectionKey(input) {
    if (input.altKey || input.metaKey)
        return { kind: "none" };
    const arrow = ARROWS[input.key];
    if (input.ctrlKey) {
        if (arrow)
            return { kind: "jump", to: arrow, extend: input.shiftKey === true };
        if (input.key === "Home")
            return { kind: "jump", to: "first", extend: input.shiftKey === true };
        if (input.key === "End")
            return { kind: "jump", to: "last", extend: input.shiftKey === true };
        return { kind: "none" };
    }
    if (arrow)
        return { kind: input.shiftKey ? "extend" : "move", direction: arrow };
    if (input.key === "Home")
        return { kind: "jump", to: "home", extend: input.shiftKey === true };
    if (input.key === "End")
        return { kind: "jump", to: "end", extend: input.shiftKey === true };
    if (input.key === "Delete" || input.key === "Backspace")
        return { kind: "clear" };
    if (input.key === "Tab")
        return { kind: "tab", backwards: input.shiftKey === true };
    if (input.key === "Escape")
        return { kind: "leave" };
    if (input.key === "Enter" || input.key === "F2")
        return { kind: "open" };
    if (startsValue(input.key))
        return { kind: "open", text: input.key };
    return { kind: "none" };
}
/** Where a jump lands, before cells without content are skipped. */
export function jumpTarget(at, to, rowCount, colCount) {
    const lastRow = Math.max(0, rowCount - 1);
    const lastCol = Math.max(0, colCount - 1);
    switch (to) {
        case "home":
        case "left":
            return { row: at.row, col: 0 };
        case "end":
        case "right":
            return { row: at.row, col: lastCol };
        case "first":
            return { row: 0, col: 0 };
        case "last":
            return { row: lastRow, col: lastCol };
        case "up":
            return { row: 0, col: at.col };
        case "down":
            return { row: lastRow, col: at.col };
    }
}
export function boxKey(input) {
    if (input.key === "Enter")
        return { kind: "commit", then: input.shiftKey ? "up" : "down" };
    if (input.key === "Tab")
        return { kind: "commit", then: input.shiftKey ? "left" : "right" };
    if (input.key === "Escape")
        return { kind: "cancel" };
    return { kind: "type" };
}
