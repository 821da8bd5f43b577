/** The working-paper years, newest first; fixed, not derived from the clock. */
export const YEARS = [2026, 2025, 2024, 2023, 2022, 2021] as const;

/** Month row ids, January first ("aug", not "agu"). */
export const MONTH_IDS = ["jan", "feb", "mar", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "des"] as const;

export const MONTH_NAMES = [
  "Januari",
  "Februari",
  "Maret",
  "April",
  "Mei",
  "Juni",
  "Juli",
  "Agustus",
  "September",
  "Oktober",
  "November",
  "Desember",
] as const;

/** Three-letter month names for narrow column headers ("Agu" for Agustus). */
export const MONTH_SHORT_NAMES = ["Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"] as const;

/** The `masa_pajak` of a monthly VAT document: month name, one blank, four-digit year ("Maret 2024"). */
export function periodKey(monthIndex: number, year: number): string {
  const name = MONTH_NAMES[monthIndex];
  if (name === undefined) throw new RangeError(`month index out of range: ${monthIndex}`);
  return `${name} ${String(year).padStart(4, "0")}`;
}
