// Reading stored documents. A document that failed its check reaches the views as stored, so
// any field may hold anything; these readers never trust a field's shape.

export type DocumentFields = Record<string, unknown>;

/** A plain object: not null, not an array. */
export function isRecord(value: unknown): value is DocumentFields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A value's fields when it is a plain object, or no fields at all. */
export function fieldsOf(value: unknown): DocumentFields {
  return isRecord(value) ? value : {};
}

/** The year a stored annual return belongs to: `tahun`, or `tahun_pajak` when `tahun` is unset or 0. */
export function storedYear(data: unknown): number {
  if (!isRecord(data)) return 0;
  const read = (v: unknown) => {
    const n = Number(v);
    return Number.isFinite(n) ? n : 0;
  };
  return read(data.tahun) || read(data.tahun_pajak);
}
