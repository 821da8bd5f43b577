// A typed or pasted text as the value of a cell, and the warning for amounts
// that cannot be read.

import { toast } from "@/shell/notify";
import { readAmountText } from "@/data/amount";
import type { CellContent } from "./grid-row";

export const AMOUNT_WARNING = "Jumlah tidak dikenali";

/** The value a text gives a cell: the text itself in a text cell, the amount it reads as (null: none). */
export function cellValueOf(content: CellContent, text: string): number | string | null {
  return content.kind === "text" ? text : readAmountText(text);
}

export function amountRefused(texts: readonly string[]): void {
  const shown = texts.slice(0, 3).map((t) => `"${t}"`).join(", ");
  const more = texts.length > 3 ? ` dan ${texts.length - 3} lainnya` : "";
  toast.warning(AMOUNT_WARNING, {
    description: `${shown}${more} bukan jumlah yang terbaca. Nilai lama dipertahankan. Contoh: 1.250.000,50 atau 1250000,5.`,
  });
}

export function sameValue(a: number | string, b: number | string): boolean {
  return a === b || (typeof a === "number" && typeof b === "number" && Number.isNaN(a) && Number.isNaN(b));
}
