// Reading amounts out of stored documents. A document that failed its schema
// check reaches the views as stored, so any field may hold a text, null or
// something that is no number at all; the analysis views count such a value
// as 0 rather than letting NaN or text concatenation into a sum.

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

export function readAmount(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value === "string") {
    const text = value.trim();
    if (!DECIMAL.test(text)) return 0;
    const n = Number(text);
    return Number.isFinite(n) ? n : 0;
  }
  if (typeof value === "boolean") return value ? 1 : 0;
  return 0;
}

export function asRecord(value: unknown): Record<string, unknown> | undefined {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

/** Sum of a cost group's `rincian`, each detail read as an amount. */
export function sumDetails(details: unknown): number {
  const record = asRecord(details);
  if (!record) return 0;
  let sum = 0;
  for (const v of Object.values(record)) sum += readAmount(v);
  return sum;
}
