// Width of the value columns of an editing grid. The table is laid out with
// fixed column widths (so that a changed figure lays out only its own cell),
// which the grid therefore has to choose itself: wide enough for the longest
// value shown, never below the view's minimum.
// A tabular digit of the table's figures at 14px (with room to spare), the
// cell's padding and ring, and the trend marker with its change text.
const CHAR_PX = 8.5;
const PADDING_PX = 26;
const MARKER_PX = 58;
const LONGEST_TEXT = 24;
/** Characters of a value as the cell shows it ("-1.250.000,125" is 14), plus its marker in characters. */
export function displayLength(cell) {
    const marker = cell.trendPrevious === undefined ? 0 : Math.ceil(MARKER_PX / CHAR_PX);
    if (cell.kind === "text" || typeof cell.value === "string") {
        return Math.min(String(cell.value).length, LONGEST_TEXT) + marker;
    }
    const n = cell.value;
    if (!Number.isFinite(n))
        return 1 + marker;
    const abs = Math.abs(n);
    const whole = Math.floor(abs);
    const digits = whole < 1 ? 1 : Math.floor(Math.log10(whole)) + 1;
    const groups = Math.floor((digits - 1) / 3);
    // At most three decimals after the comma are shown.
    const fraction = abs - whole > 0 ? 4 : 0;
    return (n < 0 ? 1 : 0) + digits + groups + fraction + marker;
}
// The table's value columns go no narrower than this on a small screen, whatever the view's minimum.
const NARROWEST_MIN_PX = 112;
/** The CSS width of every value column; in steps of four characters, so a column seldom changes width. */
export function columnWidth(longest, minPx) {
    const chars = Math.ceil(longest / 4) * 4;
    return `${Math.max(Math.min(minPx, NARROWEST_MIN_PX), Math.ceil(chars * CHAR_PX + PADDING_PX))}px`;
}
