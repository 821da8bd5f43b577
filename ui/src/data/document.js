// Reading stored documents. A document that failed its check reaches the views as stored, so
// any field may hold anything; these readers never trust a field's shape.
import { storedAmount } from "./amount";
/** A plain object: not null, not an array. */
export function isRecord(value) {
    return typeof value === "object" && value !== null && !Array.isArray(value);
}
/** A value's fields when it is a plain object, or no fields at all. */
export function fieldsOf(value) {
    return isRecord(value) ? value : {};
}
/** A stored year: a whole number from 1900 to 2100, read as stored amounts are; null otherwise. */
function wholeYear(value) {
    const n = storedAmount(value);
    return n !== null && Number.isInteger(n) && n >= 1900 && n <= 2100 ? n : null;
}
/**
 * The year a stored annual return belongs to: `tahun`, or `tahun_pajak` when `tahun` holds no
 * year; 0 when neither does. The one rule for the page's map and the workbook's export.
 */
export function storedYear(data) {
    if (!isRecord(data))
        return 0;
    return wholeYear(data.tahun) ?? wholeYear(data.tahun_pajak) ?? 0;
}
