import { parseDecimalText } from "@/data/schemas";

/**
 * Reads a typed or pasted amount the way the editable cell does: blank gives
 * 0, a decimal number with a point gives that number, anything else (grouped
 * digits such as "1.500.000", a decimal comma) gives null: not an amount.
 */
export function readTypedAmount(text: string): number | null {
  return text.trim() === "" ? 0 : parseDecimalText(text);
}

/** Reads a stored value for display and sums: finite numbers and numeric text count, anything else is 0. */
export function readStoredNumber(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value === "string") return parseDecimalText(value) ?? 0;
  return 0;
}
