import { isRecord } from "@/data/document";
export const emptyTickerForm = {
    nama_perusahaan: "",
    npwp: "",
    klu: "",
    alamat: "",
    telepon: "",
    status_pkp: "non_pkp",
};
function text(value) {
    return typeof value === "string" ? value : "";
}
// A ticker that failed its response check reaches the page as the raw
// entity; its fields then live in data_json. Reading them from there keeps a
// save from wiping a stored name or address the form never showed.
function documentFields(ticker) {
    if (!("data_json" in ticker))
        return ticker;
    const raw = ticker.data_json;
    if (isRecord(raw))
        return raw;
    if (typeof raw === "string") {
        try {
            const parsed = JSON.parse(raw);
            if (isRecord(parsed))
                return parsed;
        }
        catch {
            // fall through to the record itself
        }
    }
    return ticker;
}
export function readTickerIdentity(ticker) {
    if (!isRecord(ticker) || typeof ticker.id !== "string")
        return null;
    const doc = documentFields(ticker);
    const status = text(doc.status_pkp);
    return {
        id: ticker.id,
        code: text(doc.ticker),
        userId: text(doc.user_id) ||
            text(ticker.user_id) ||
            text(ticker.parent_id) ||
            "local-user",
        form: {
            nama_perusahaan: text(doc.nama_perusahaan),
            npwp: text(doc.npwp),
            klu: text(doc.klu),
            alamat: text(doc.alamat),
            telepon: text(doc.telepon),
            status_pkp: status || "non_pkp",
        },
    };
}
/** The whole stored document: the six form fields as typed, code and owner. */
export function tickerDocument(form, identity) {
    return {
        nama_perusahaan: form.nama_perusahaan,
        npwp: form.npwp,
        klu: form.klu,
        alamat: form.alamat,
        telepon: form.telepon,
        status_pkp: form.status_pkp,
        ticker: identity.code,
        user_id: identity.userId,
    };
}
/** The code as the "Kode Klien" card shows it. */
export function shortTickerCode(code) {
    return code.slice(0, 6).toUpperCase();
}
/** "ID: " line of the card: the id up to its first "-". */
export function shortTickerId(id) {
    return `ID: ${id.split("-")[0]}...`;
}
