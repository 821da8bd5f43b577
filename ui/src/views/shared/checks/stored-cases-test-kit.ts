// The table of stored documents under tests/cases, which the core's tests run too.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { StatementFigures } from "@/views/shared/financial-statement";
import type { TaxRegime } from "./income-tax";

export interface StoredCases {
  amounts: Array<{ stored: unknown; amount: number }>;
  annual_years: Array<{ document: unknown; year: number }>;
  period_keys: Array<{ month: number; year: number; key: string }>;
  statements: Array<{
    name: string;
    laporan_keuangan: unknown;
    expected: Partial<Record<keyof StatementFigures, number>>;
    /** By the ratio formula's name; "n/a" where the ratio has no meaningful denominator. */
    ratios: Partial<Record<string, number | "n/a">>;
  }>;
  income_tax: Array<{
    name: string;
    year: number;
    regime: TaxRegime;
    fasilitas_31e: boolean;
    peredaran_usaha: number;
    penghasilan_kena_pajak: number;
    tax: number | null;
  }>;
  vat_months: Array<{ name: string; year: number; month: number; document: unknown; computed: number; differs: boolean; rate_fits: boolean | null }>;
  losses: Array<{ name: string; returns: Record<string, { fiskal: number; kompensasi: number }>; year: number; available: number; excess: number }>;
}

export const storedCases = JSON.parse(
  readFileSync(resolve(process.cwd(), "../tests/cases/stored-documents.json"), "utf8"),
) as StoredCases;
