import { describe, expect, it } from "vitest";
import { SptPpnSchema, type PembayaranPajak } from "@/data/schemas";
import { annualTotal, vatCellMarker, type MonthContext } from "./vat-check";
import { PPN_ROWS } from "./ppn-rows";

const KL = "data_keuangan.perhitungan_kurang_lebih_bayar";
const row = (id: string) => PPN_ROWS.find((r) => r.id === id)!;

function month(key: string, ppn: number, masukan: number, kl: Record<string, unknown>) {
  return SptPpnSchema.parse({
    masa_pajak: key,
    data_keuangan: {
      penyerahan_barang_jasa: { penyerapan_terutang: { dpp: ppn / 0.11, ppn } },
      perolehan_barang_jasa: { pajak_masukan_dapat_dikreditkan: { ppn: masukan } },
      perhitungan_kurang_lebih_bayar: kl,
    },
  });
}

// January overpays 10, February brings it forward and overpays 14 in all, March brings 14 forward and pays 6.
const jan = month("Januari 2024", 100, 110, { ppn_lebih_bayar: 10 });
const feb = month("Februari 2024", 100, 104, { ppn_lebih_bayar: 14, kompensasi_masa_sebelumnya: 10 });
const mar = month("Maret 2024", 100, 80, { ppn_kurang_bayar: 6, kompensasi_masa_sebelumnya: 14 });

const ctx = (document: unknown, previous: unknown, monthIndex: number, payments: PembayaranPajak[] = []): MonthContext => ({
  document,
  previous,
  periodKey: ["Januari 2024", "Februari 2024", "Maret 2024"][monthIndex]!,
  previousKey: ["Desember 2023", "Januari 2024", "Februari 2024"][monthIndex]!,
  year: 2024,
  monthIndex,
  payments,
});

describe("a year that carries its overpayment forward", () => {
  it("raises no warning on any month", () => {
    for (const [doc, prev, i] of [[jan, undefined, 0], [feb, jan, 1], [mar, feb, 2]] as const) {
      for (const id of [`${KL}.ppn_kurang_bayar`, `${KL}.ppn_lebih_bayar`]) {
        expect(vatCellMarker(id, ctx(doc, prev, i, [{ jenis_pajak: "PPN", masa_pajak: "Maret 2024", tanggal_bayar: null, jumlah_bayar: 6, ntb_ntpn: null }])), `${id} ${i}`).toBeUndefined();
      }
    }
  });

  it("shows as Jumlah of the overpayment what the last month carries out, not 10 + 14", () => {
    expect(annualTotal([jan, feb], row(`${KL}.ppn_lebih_bayar`))).toBe(14);
    expect(annualTotal([jan, feb, mar], row(`${KL}.ppn_lebih_bayar`))).toBe(0);
    expect(annualTotal([jan, feb, mar], row(`${KL}.ppn_kurang_bayar`))).toBe(6);
    expect(annualTotal([jan, feb, mar], row(`${KL}.kompensasi_masa_sebelumnya`))).toBeNull();
    // A refund requested in the last month carries nothing out.
    const refund = month("Februari 2024", 100, 104, { ppn_lebih_bayar: 14, kompensasi_masa_sebelumnya: 10, lebih_bayar_diminta: "restitusi" });
    expect(annualTotal([jan, refund], row(`${KL}.ppn_lebih_bayar`))).toBe(0);
  });

  it("offers the previous month's carried overpayment on the brought-forward row", () => {
    const empty = month("Februari 2024", 100, 104, { ppn_lebih_bayar: 14 });
    expect(vatCellMarker(`${KL}.kompensasi_masa_sebelumnya`, ctx(empty, jan, 1))?.text).toContain("Lebih bayar Januari 2024 yang dikompensasikan: 10");
    expect(vatCellMarker(`${KL}.kompensasi_masa_sebelumnya`, ctx(feb, jan, 1))).toBeUndefined();
    const refunded = month("Januari 2024", 100, 110, { ppn_lebih_bayar: 10, lebih_bayar_diminta: "restitusi" });
    expect(vatCellMarker(`${KL}.kompensasi_masa_sebelumnya`, ctx(empty, refunded, 1))).toBeUndefined();
  });
});

describe("the unpaid kurang bayar", () => {
  const pay = (jumlah_bayar: number, masa_pajak = "Maret 2024"): PembayaranPajak => ({
    jenis_pajak: "PPN",
    masa_pajak,
    tanggal_bayar: "2024-04-15",
    jumlah_bayar,
    ntb_ntpn: "ABCDEF0123456789",
  });
  it.each([
    ["no payment", [], true],
    ["paid in full", [pay(6)], false],
    ["paid in two parts", [pay(2), pay(4)], false],
    ["paid for another period", [pay(6, "April 2024")], true],
    ["paid short", [pay(4)], true],
  ] as Array<[string, PembayaranPajak[], boolean]>)("%s", (_n, payments, flagged) => {
    expect(vatCellMarker(`${KL}.ppn_kurang_bayar`, ctx(mar, feb, 2, payments)) !== undefined).toBe(flagged);
  });
});

describe("effective rate marker", () => {
  const at10 = (masa: string) =>
    SptPpnSchema.parse({ masa_pajak: masa, data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 10_000_000, ppn: 1_000_000 } } } });
  const PPN = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn";
  it.each([
    ["March 2022 at 10 %: the old rate, no marker", 2022, 2, null],
    ["April 2022 at 10 %: the new rate is 11 %", 2022, 3, "tarif yang berlaku: 11%"],
    ["December 2024 at 10 %", 2024, 11, "tarif yang berlaku: 11%"],
    ["January 2025 at 10 %: 12 % on DPP nilai lain, or 12 % for luxury goods", 2025, 0, "12% × DPP nilai lain (11/12 harga jual) = 11% dari harga jual, atau 12% untuk barang mewah"],
  ] as const)("%s", (_name, year, monthIndex, expected) => {
    const marker = vatCellMarker(PPN, { ...ctx(at10("x"), undefined, 0), year, monthIndex });
    if (expected === null) expect(marker).toBeUndefined();
    else {
      expect(marker!.text).toContain(expected);
      // The same words as the workbook's list of findings.
      expect(marker!.text).toContain("(toleransi pembulatan per faktur Rp 1.000 atau 0,05% DPP)");
    }
  });

  it("marks the VAT row with the rate in force, never blocking", () => {
    const at10 = SptPpnSchema.parse({
      masa_pajak: "Mei 2024",
      data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 10_000_000, ppn: 1_000_000 } } },
    });
    const marker = vatCellMarker("data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn", ctx(at10, undefined, 1))!;
    expect(marker.text).toContain("10,00%");
    expect(marker.text).toContain("11%");
  });
});
