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
  loss_lines: Array<{
    name: string;
    returns: Record<string, { fiskal: number; kompensasi: number }>;
    year: number;
    lines: Array<{ tahun: number; rugi: number; dipakai_sebelumnya: number; dipakai: number; sisa: number }>;
    missing_years: number[];
  }>;
  final_regime: Array<{
    name: string;
    year: number;
    peredaran_usaha: number;
    settings: { rezim: Record<string, TaxRegime>; final_tahun_pertama: number | null; final_batas_tahun: number };
    expected: { over_turnover: boolean; past_allowed: boolean; first_year: number; last_allowed_year: number } | null;
  }>;
  benchmarks: Array<{
    name: string;
    value: number;
    benchmark: { nilai: number; toleransi: number | null };
    lower_is_better: boolean;
    side: "below" | "above" | "within";
    risky: boolean;
  }>;
  payments: Array<
    {
      name: string;
      payments: Array<{ jenis_pajak: string; masa_pajak: string; jumlah_bayar: number }>;
      expected: { due: number; paid: number; differs: boolean } | null;
    } & (
      | { check: "vat"; period: string; kurang_bayar: number }
      | { check: "pph25"; year: number; credit: number }
      | { check: "pph29"; year: number; laporan_keuangan: unknown }
    )
  >;
}

export const storedCases = JSON.parse(
  readFileSync(resolve(process.cwd(), "../tests/cases/stored-documents.json"), "utf8"),
) as StoredCases;
