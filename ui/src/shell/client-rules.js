export const emptyNewClientForm = {
    ticker: "",
    nama_perusahaan: "",
    npwp: "",
    klu: "",
    status_pkp: "non_pkp",
    alamat: "",
    telepon: "",
};
/**
 * The rail's order: oldest first, so a new client goes to the end and Ctrl+1..9 keep pointing at
 * the same clients. The core lists newest first; the id breaks ties of the same second.
 */
export function clientOrder(tickers) {
    return [...tickers].sort((a, b) => a.created_at !== b.created_at ? (a.created_at < b.created_at ? -1 : 1) : a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
}
/** A client code as compared and shown: trimmed, upper case. */
export function normalCode(code) {
    return String(code ?? "")
        .trim()
        .toUpperCase();
}
// Digits with the usual dots, hyphens and blanks of "01.234.567.8-901.000" (15 digits) or the
// 16-digit form; anything else in the text makes it unreadable as an NPWP.
const NPWP_TEXT = /^[\d.\-\s]*$/;
/** True for an NPWP of 15 or 16 digits, written with or without its punctuation. */
export function isNpwp(text) {
    if (!NPWP_TEXT.test(text))
        return false;
    const digits = text.replace(/\D/g, "").length;
    return digits === 15 || digits === 16;
}
/** The client among `active` that already uses `code`, if any (case and blanks ignored). */
export function clientWithCode(code, active, exceptId) {
    const wanted = normalCode(code);
    return active.find((t) => t.id !== exceptId && normalCode(t.ticker) === wanted);
}
/**
 * The dialog's checks, each message for the field it concerns. An empty NPWP is allowed (the
 * identity can be completed on the settings page); one that is given must read as an NPWP.
 */
export function validateNewClient(form, active) {
    const errors = {};
    const code = normalCode(form.ticker);
    if (!code)
        errors.ticker = "Kode klien wajib diisi.";
    else if (clientWithCode(code, active))
        errors.ticker = `Kode ${code} sudah dipakai klien lain.`;
    if (!form.nama_perusahaan.trim())
        errors.nama_perusahaan = "Nama perusahaan wajib diisi.";
    if (form.npwp.trim() && !isNpwp(form.npwp))
        errors.npwp = "NPWP harus 15 atau 16 digit.";
    return errors;
}
/** Why an archived client cannot come back, or null when it can. */
export function restoreConflict(archived, active) {
    const other = clientWithCode(String(archived.ticker ?? ""), active, archived.id);
    return other ? `Kode ${normalCode(archived.ticker)} sudah dipakai ${other.nama_perusahaan}.` : null;
}
