// The mapping of a trial balance's accounts to the SPT Tahunan rows: which
// accounts (single numbers, ranges "4000-4999" or prefixes "41*") make up each
// input row, the figures that gives, and the year's document with them.

import type { TrialAccount } from "@/data/trial-balance";
import { YEARS } from "@/data/periods";
import { TAHUNAN_ROWS } from "./tahunan-rows";
import { applyTahunanChanges, type ChangeResult, type TahunanDocument } from "./tahunan-document";

export type NormalSide = "debit" | "kredit";

export interface MappingTarget {
  rowId: string;
  label: string;
  /** The side the row's accounts normally stand on: its figure is that side minus the other. */
  side: NormalSide;
}

/** Rows of income: their accounts stand on the credit side. */
const CREDIT_NORMAL = new Set([
  "laporan_keuangan.peredaran_usaha",
  "laporan_keuangan.penghasilan_dari_luar_usaha",
  "laporan_keuangan.penghasilan_final",
  "laporan_keuangan.penyesuaian_fiskal_negatif",
]);

function groupLabel(rowId: string): string {
  const group = rowId.split(".")[1];
  return group === "biaya_produksi" ? "Biaya Produksi" : "Biaya Usaha Lain";
}

/** The input rows of the statement, in the table's order; cost details carry their group's name. */
export const MAPPING_TARGETS: readonly MappingTarget[] = TAHUNAN_ROWS.filter(
  (row) => row.type === "number" && !row.isCalculated && row.id.startsWith("laporan_keuangan."),
).map((row) => ({
  rowId: row.id,
  label: row.id.includes(".rincian.") ? `${groupLabel(row.id)} ${row.uraian}` : row.uraian,
  side: CREDIT_NORMAL.has(row.id) ? "kredit" : "debit",
}));

const TARGET_BY_ID = new Map(MAPPING_TARGETS.map((t) => [t.rowId, t]));

type Pattern =
  | { kind: "range"; text: string; from: number; to: number }
  | { kind: "prefix"; text: string; prefix: string }
  | { kind: "exact"; text: string; code: string };

/** An account number without its separators ("4.100", "4-100" -> "4100"). */
function accountKey(account: string): string {
  return account.trim().replace(/[\s./-]/g, "");
}

const DIGITS = /^\d+$/;

function parsePattern(raw: string): Pattern | string {
  const text = raw.trim();
  const range = /^([\d.\s]+)-([\d.\s]+)$/.exec(text);
  if (range) {
    const from = Number(accountKey(range[1]!));
    const to = Number(accountKey(range[2]!));
    if (from > to) return `rentang "${text}" terbalik (awal lebih besar dari akhir)`;
    return { kind: "range", text, from, to };
  }
  if (text.endsWith("*")) {
    const prefix = accountKey(text.slice(0, -1));
    if (prefix === "") return `"${text}" bukan awalan akun`;
    return { kind: "prefix", text, prefix };
  }
  return { kind: "exact", text, code: accountKey(text) };
}

function matches(pattern: Pattern, account: string): boolean {
  const key = accountKey(account);
  if (pattern.kind === "exact") return key === pattern.code;
  if (pattern.kind === "prefix") return key.startsWith(pattern.prefix);
  return DIGITS.test(key) && Number(key) >= pattern.from && Number(key) <= pattern.to;
}

/** The patterns of one row's text, split at commas and semicolons; the first bad one as text. */
export function parsePatterns(text: string): { patterns: Pattern[]; error: string | null } {
  const patterns: Pattern[] = [];
  for (const part of text.split(/[,;]/)) {
    if (part.trim() === "") continue;
    const parsed = parsePattern(part);
    if (typeof parsed === "string") return { patterns: [], error: parsed };
    patterns.push(parsed);
  }
  return { patterns, error: null };
}

export interface MappedRow {
  target: MappingTarget;
  accounts: TrialAccount[];
  amount: number;
}

export interface MappingResult {
  /** The rows that have a rule, with their accounts and figure. */
  rows: MappedRow[];
  unmapped: TrialAccount[];
  /** Texts that stop the mapping from being applied: a bad rule, an account mapped twice. */
  errors: string[];
}

const cents = (n: number) => Math.round(n * 100) / 100;

/** The figure of a row from its accounts' balances (debit minus credit), by the row's normal side. */
export function rowAmount(side: NormalSide, accounts: readonly TrialAccount[]): number {
  const balance = accounts.reduce((sum, a) => sum + Math.round(a.saldo * 100), 0) / 100;
  return cents(side === "kredit" ? -balance : balance);
}

/** Maps the accounts by the rules (row id -> text); `fileName` starts the texts about a file row. */
export function mapAccounts(
  accounts: readonly TrialAccount[],
  rules: Readonly<Record<string, string>>,
  fileName: string,
): MappingResult {
  const errors: string[] = [];
  const parsed: Array<{ target: MappingTarget; patterns: Pattern[] }> = [];
  for (const target of MAPPING_TARGETS) {
    const { patterns, error } = parsePatterns(rules[target.rowId] ?? "");
    if (error) errors.push(`${target.label}: ${error}`);
    if (patterns.length > 0) parsed.push({ target, patterns });
  }
  const byRow = new Map<string, TrialAccount[]>(parsed.map((p) => [p.target.rowId, []]));
  const unmapped: TrialAccount[] = [];
  for (const account of accounts) {
    const hits = parsed.flatMap((p) => p.patterns.filter((pattern) => matches(pattern, account.akun)).map((pattern) => ({ p, pattern })));
    if (hits.length === 0) {
      unmapped.push(account);
      continue;
    }
    if (hits.length > 1) {
      const where = hits.map((h) => `${h.p.target.label} "${h.pattern.text}"`).join(" dan ");
      errors.push(`${fileName} baris ${account.baris}: akun ${account.akun} dipetakan dua kali (${where})`);
      continue;
    }
    byRow.get(hits[0]!.p.target.rowId)!.push(account);
  }
  const rows = parsed.map(({ target }) => {
    const mine = byRow.get(target.rowId)!;
    return { target, accounts: mine, amount: rowAmount(target.side, mine) };
  });
  return { rows, unmapped, errors };
}

/** The year's document with every mapped row set to its figure; rows without a rule keep theirs. */
export function mappedDocument(stored: TahunanDocument | undefined, year: number, result: MappingResult): ChangeResult {
  return applyTahunanChanges(
    stored,
    year,
    result.rows.map((r) => [r.target.rowId, r.amount] as const),
  );
}

/** The rules kept for the client: only rows with text, known rows only. */
export function cleanRules(rules: Readonly<Record<string, string>>): Record<string, string> {
  return Object.fromEntries(Object.entries(rules).filter(([id, text]) => TARGET_BY_ID.has(id) && text.trim() !== ""));
}

/** The year a mapping is offered for: the one after the year it was last applied to, else the newest. */
export function offeredYear(lastYear: number | null): number {
  const next = lastYear === null ? undefined : YEARS.find((y) => y === lastYear + 1);
  return next ?? (lastYear !== null && YEARS.includes(lastYear as (typeof YEARS)[number]) ? lastYear : YEARS[0]);
}
