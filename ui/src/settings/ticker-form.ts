import { isRecord, type DocumentFields } from "@/data/document";

export type TickerForm = {
  nama_perusahaan: string;
  npwp: string;
  klu: string;
  alamat: string;
  telepon: string;
  // "pkp" or "non_pkp"; any other stored value is kept as it is, and the
  // drop-down list then shows its placeholder.
  status_pkp: string;
};

export type TickerDocument = TickerForm & { ticker: string; user_id: string };

export const emptyTickerForm: TickerForm = {
  nama_perusahaan: "",
  npwp: "",
  klu: "",
  alamat: "",
  telepon: "",
  status_pkp: "non_pkp",
};

/** What the page needs of the active ticker, however it arrived. */
export interface TickerIdentity {
  id: string;
  code: string;
  userId: string;
  form: TickerForm;
}


function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

// A ticker that failed its response check reaches the page as the raw
// entity; its fields then live in data_json. Reading them from there keeps a
// save from wiping a stored name or address the form never showed.
function documentFields(ticker: DocumentFields): DocumentFields {
  if (!("data_json" in ticker)) return ticker;
  const raw = ticker.data_json;
  if (isRecord(raw)) return raw;
  if (typeof raw === "string") {
    try {
      const parsed: unknown = JSON.parse(raw);
      if (isRecord(parsed)) return parsed;
    } catch {
      // fall through to the record itself
    }
  }
  return ticker;
}

export function readTickerIdentity(ticker: unknown): TickerIdentity | null {
  if (!isRecord(ticker) || typeof ticker.id !== "string") return null;
  const doc = documentFields(ticker);
  const status = text(doc.status_pkp);
  return {
    id: ticker.id,
    code: text(doc.ticker),
    userId:
      text(doc.user_id) ||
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
export function tickerDocument(
  form: TickerForm,
  identity: TickerIdentity,
): TickerDocument {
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
export function shortTickerCode(code: string): string {
  return code.slice(0, 6).toUpperCase();
}

/** "ID: " line of the card: the id up to its first "-". */
export function shortTickerId(id: string): string {
  return `ID: ${id.split("-")[0]}...`;
}
