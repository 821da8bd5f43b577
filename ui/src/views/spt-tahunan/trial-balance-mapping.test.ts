import { describe, expect, it } from "vitest";
import type { TrialAccount } from "@/data/trial-balance";
import { tahunanCellValue } from "./tahunan-document";
import { TAHUNAN_ROWS } from "./tahunan-rows";
import { mapAccounts, mappedDocument, offeredYear, parsePatterns } from "./trial-balance-mapping";

const LK = "laporan_keuangan";
let row = 1;
const acct = (akun: string, saldo: number): TrialAccount => ({
  baris: ++row,
  akun,
  nama: `Akun ${akun}`,
  debit: Math.max(saldo, 0),
  kredit: Math.max(-saldo, 0),
  saldo,
});

const ACCOUNTS = [
  acct("1100", 50_000_000), // cash: not mapped
  acct("4100", -900_000_000), // sales (credit)
  acct("4200", -100_000_000.5),
  acct("4900", 20_000_000), // sales returns (debit) reduce turnover
  acct("5100", 400_000_000),
  acct("5.2.10", 30_000_000), // purchases with dotted code
  acct("6100", 120_000_000),
  acct("6110", 5_000_000),
  acct("6500", 15_000_000),
  acct("7100", -8_000_000),
  acct("8100", 2_000_000),
];

const RULES = {
  [`${LK}.peredaran_usaha`]: "4000-4999",
  [`${LK}.pembelian`]: "5100, 5210",
  [`${LK}.biaya_usaha_lain.rincian.biaya_gaji`]: "61*",
  [`${LK}.biaya_usaha_lain.rincian.biaya_sewa`]: "6500",
  [`${LK}.penghasilan_dari_luar_usaha`]: "7000 - 7999",
  [`${LK}.biaya_dari_luar_usaha.total`]: "8100",
};

const value = (doc: unknown, id: string) => tahunanCellValue(doc as never, TAHUNAN_ROWS.find((r) => r.id === `${LK}.${id}`)!);

describe("trial balance mapping", () => {
  it("maps ranges, lists, prefixes and dotted codes by each row's normal side", () => {
    const result = mapAccounts(ACCOUNTS, RULES, "tb.xlsx");
    expect(result.errors).toEqual([]);
    const amounts = Object.fromEntries(result.rows.map((r) => [r.target.rowId.slice(LK.length + 1), [r.accounts.length, r.amount]]));
    expect(amounts).toEqual({
      peredaran_usaha: [3, 980_000_000.5], // credit-normal: credit - debit
      pembelian: [2, 430_000_000],
      "biaya_usaha_lain.rincian.biaya_gaji": [2, 125_000_000],
      "biaya_usaha_lain.rincian.biaya_sewa": [1, 15_000_000],
      penghasilan_dari_luar_usaha: [1, 8_000_000],
      "biaya_dari_luar_usaha.total": [1, 2_000_000],
    });
    expect(result.unmapped.map((a) => a.akun)).toEqual(["1100"]);
  });

  it("gives the year's statement with its derived figures, keeping rows without a rule", () => {
    const stored = { tahun: 2025, laporan_keuangan: { peredaran_usaha: 1, pph_terutang: 77_000, persediaan_akhir: 40_000_000 } };
    const next = mappedDocument(stored, 2025, mapAccounts(ACCOUNTS, RULES, "tb.xlsx"));
    expect(next.ok).toBe(true);
    if (!next.ok) return;
    expect(value(next.doc, "peredaran_usaha")).toBe(980_000_000.5);
    expect(value(next.doc, "pph_terutang")).toBe(77_000); // not mapped: kept
    expect(value(next.doc, "harga_pokok_penjualan")).toBe(390_000_000); // 430 - 40 (closing stock)
    expect(value(next.doc, "laba_bruto")).toBe(590_000_000.5);
    expect(value(next.doc, "biaya_usaha_lain.total")).toBe(140_000_000);
    expect(value(next.doc, "laba_netto_komersial")).toBe(456_000_000.5);
    // A rule that matches nothing sets its row to 0.
    const none = mappedDocument(stored, 2025, mapAccounts([], { [`${LK}.persediaan_akhir`]: "1300" }, "tb.csv"));
    expect(none.ok && value(none.doc, "persediaan_akhir")).toBe(0);
  });

  it("refuses an account mapped twice and bad rules, naming the file and row", () => {
    const twice = mapAccounts(ACCOUNTS, { ...RULES, [`${LK}.biaya_usaha_lain.rincian.biaya_lain`]: "6000-6999" }, "tb.xlsx");
    expect(twice.errors).toEqual([
      `tb.xlsx baris 8: akun 6100 dipetakan dua kali (Biaya Usaha Lain - Biaya Gaji "61*" dan Biaya Usaha Lain - Biaya Lainnya "6000-6999")`,
      `tb.xlsx baris 9: akun 6110 dipetakan dua kali (Biaya Usaha Lain - Biaya Gaji "61*" dan Biaya Usaha Lain - Biaya Lainnya "6000-6999")`,
      `tb.xlsx baris 10: akun 6500 dipetakan dua kali (Biaya Usaha Lain - Biaya Sewa "6500" dan Biaya Usaha Lain - Biaya Lainnya "6000-6999")`,
    ]);
    expect(mapAccounts(ACCOUNTS, { [`${LK}.pembelian`]: "5999-5000" }, "tb.xlsx").errors).toEqual([
      `Pembelian: rentang "5999-5000" terbalik (awal lebih besar dari akhir)`,
    ]);
    expect(parsePatterns(" ; 4100 ;").patterns).toHaveLength(1);
  });

  it("offers the year after the one last applied, within the working-paper years", () => {
    expect([offeredYear(2024), offeredYear(2026), offeredYear(null), offeredYear(2010)]).toEqual([2025, 2026, 2026, 2026]);
  });
});
