// A block of selected cells (the rectangle between an anchor and the cell the
// selection reaches), and its text on the clipboard.
export function blockOf(anchor, focus) {
    return {
        top: Math.min(anchor.row, focus.row),
        left: Math.min(anchor.col, focus.col),
        bottom: Math.max(anchor.row, focus.row),
        right: Math.max(anchor.col, focus.col),
    };
}
export function blockCells(block) {
    const cells = [];
    for (let row = block.top; row <= block.bottom; row++) {
        for (let col = block.left; col <= block.right; col++)
            cells.push({ row, col });
    }
    return cells;
}
/**
 * An amount as a spreadsheet with Indonesian settings reads it back as a
 * number: no grouping marks, "," before the decimals, every digit kept.
 */
export function amountForCopy(n) {
    if (!Number.isFinite(n))
        return "0";
    let text = String(n);
    // Very large or very small numbers print with an exponent, which a spreadsheet keeps as text.
    if (/e/i.test(text))
        text = n.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 });
    return text.replace(".", ",");
}
/** Tab-separated cells, one line per row. */
export function copyText(values) {
    return values
        .map((line) => line
        .map((v) => {
        if (v === null)
            return "";
        if (typeof v === "number")
            return amountForCopy(v);
        // A tab or line break inside a text would split it into further cells.
        return v.replace(/[\t\r\n]+/g, " ");
    })
        .join("\t"))
        .join("\n");
}
