// Amounts, read from the two places they come from: a value stored in a document,
// and a text that somebody typed or pasted.
const DECIMAL_TEXT = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
/**
 * Reads a text written as a decimal number with a point ("150", " -2.5 ", "1e3"). Returns null for
 * anything else, including grouped amounts such as "1.500.000", decimal commas, hex and "Infinity".
 * The empty text is not a number here; callers decide what it means.
 */
export function parseDecimalText(text) {
    const t = text.trim();
    if (!DECIMAL_TEXT.test(t))
        return null;
    const n = Number(t);
    return Number.isFinite(n) ? n : null;
}
/**
 * The amount a stored document field holds, or null when it holds none. A finite number is itself;
 * null, the empty text and false are 0, true is 1; a text is read as a decimal number with a point.
 * Objects, arrays, absent values, grouped texts and non-finite numbers hold no amount.
 */
export function storedAmount(value) {
    if (typeof value === "number")
        return Number.isFinite(value) ? value : null;
    if (value === null)
        return 0;
    if (typeof value === "boolean")
        return value ? 1 : 0;
    if (typeof value === "string")
        return value.trim() === "" ? 0 : parseDecimalText(value);
    return null;
}
/**
 * A stored field read for display and sums. A document that failed its check reaches the views as
 * stored, so a field may hold anything; a field without an amount counts as 0 rather than letting NaN
 * or text concatenation into a sum.
 */
export function readAmount(value) {
    return storedAmount(value) ?? 0;
}
// ---------------------------------------------------------------- typed and pasted text
// Thousands groups: a first group of one to three digits that does not start with 0, then groups of three.
const GROUPED = (mark) => new RegExp(`^[1-9]\\d{0,2}(?:\\${mark}\\d{3})+$`);
const DOT_GROUPED = GROUPED(".");
const COMMA_GROUPED = GROUPED(",");
const DIGITS = /^\d+$/;
const CURRENCY = /^rp\.?/i;
function count(text, mark) {
    return text.split(mark).length - 1;
}
/** Integer digits and fraction digits of an amount without sign, or null when the marks do not fit. */
function splitMarks(text) {
    const dots = count(text, ".");
    const commas = count(text, ",");
    const lastDot = text.lastIndexOf(".");
    const lastComma = text.lastIndexOf(",");
    let whole = text;
    let fraction = "";
    if (dots > 0 && commas > 0) {
        // Both marks: the last one is the decimal point and the other one groups thousands.
        const [decimal, grouping, pattern] = lastComma > lastDot ? [",", ".", DOT_GROUPED] : [".", ",", COMMA_GROUPED];
        if (count(text, decimal) !== 1)
            return null;
        const at = text.lastIndexOf(decimal);
        whole = text.slice(0, at);
        fraction = text.slice(at + 1);
        if (!pattern.test(whole))
            return null;
        whole = whole.split(grouping).join("");
    }
    else if (commas === 1) {
        // A single comma is always the decimal point.
        [whole, fraction] = text.split(",");
    }
    else if (commas > 1) {
        if (!COMMA_GROUPED.test(text))
            return null;
        whole = text.split(",").join("");
    }
    else if (dots > 0 && DOT_GROUPED.test(text)) {
        whole = text.split(".").join("");
    }
    else if (dots === 1) {
        [whole, fraction] = text.split(".");
    }
    else if (dots > 1) {
        return null;
    }
    if (whole === "" && fraction === "")
        return null;
    if (whole !== "" && !DIGITS.test(whole))
        return null;
    if (text.endsWith(",") || text.endsWith("."))
        return null;
    if (fraction !== "" && !DIGITS.test(fraction))
        return null;
    return [whole === "" ? "0" : whole, fraction];
}
/**
 * Reads an amount the way it is typed or pasted, or returns null: the text is no amount and must
 * not be taken for one (least of all for 0).
 *
 * The Indonesian form comes first: "." groups thousands and "," is the decimal point
 * ("1.250.000,50"); a single comma is always the decimal point ("1,250" is 1.25). The English form of
 * spreadsheets is read where the text can only mean that: both marks ("1,250,000.50", the last one is
 * the decimal point) or several commas in groups of three ("1,250,000"). Dots group thousands only
 * where they split the digits into groups of three after a first group of one to three digits
 * ("1.500" is 1500); otherwise a single dot is the decimal point ("0.125", "1500.500").
 * A leading "-" or brackets around the whole amount make it negative; "Rp", "Rp." and spaces
 * (also no-break spaces) are ignored; "-" alone, "" and blanks are 0.
 */
export function readAmountText(text) {
    let t = text.replace(/\s+/g, "").replace(CURRENCY, "");
    if (t === "" || t === "-")
        return 0;
    let negative = false;
    if (t.startsWith("(") && t.endsWith(")")) {
        negative = true;
        t = t.slice(1, -1);
    }
    else if (t.startsWith("-")) {
        negative = true;
        t = t.slice(1);
    }
    t = t.replace(CURRENCY, "");
    const parts = splitMarks(t);
    if (parts === null)
        return null;
    const [whole, fraction] = parts;
    const n = Number(fraction === "" ? whole : `${whole}.${fraction}`);
    if (!Number.isFinite(n))
        return null;
    return negative && n !== 0 ? -n : n;
}
