import { describe, expect, it } from "vitest";
import { AMOUNT_REQUIRED, AMOUNT_UNREADABLE, completenessText, newItem, reconcileYear, type ItemDraft } from "./reconciliation";

const ppnMonth = (masa: string, dpp: number) => ({
  masa_pajak: masa,
  data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp } } },
});

function maps(annual: number | undefined, vatMonths: Array<[string, number]>) {
  return {
    tahunan: new Map<number, unknown>(annual === undefined ? [] : [[2025, { tahun: 2025, laporan_keuangan: { peredaran_usaha: annual } }]]),
    ppn: new Map<string, unknown>(vatMonths.map(([k, v]) => [k, ppnMonth(k, v)])),
  };
}

const item = (tahun: number, jumlah: number, extra: Partial<ItemDraft> = {}): ItemDraft => ({
  kunci: `k${tahun}${jumlah}`,
  tahun,
  kategori: "lainnya",
  uraian: "",
  jumlah,
  referensi: "",
  ...extra,
});

describe("unexplained difference", () => {
  it.each([
    // VAT turnover above the annual return: down payments explain part of it.
    ["VAT above annual, partly explained", 1_000_000, 1_200_000, [item(2025, 150_000)], 200_000, 150_000, 50_000, false],
    // The annual return above VAT: negative items (exports, DPP nilai lain) explain it.
    ["annual above VAT, fully explained by negative items", 1_200_000, 1_100_000, [item(2025, -60_000), item(2025, -40_000)], -100_000, -100_000, 0, true],
    ["an item with the wrong sign widens the gap", 1_200_000, 1_100_000, [item(2025, 100_000)], -100_000, 100_000, -200_000, false],
    ["items of other years and removed items do not count", 1_000_000, 1_200_000, [item(2024, 200_000), item(2025, 200_000, { dihapus: true })], 200_000, 0, 200_000, false],
    ["float noise of decimal items still reconciles", 0, 0.3, [item(2025, 0.1), item(2025, 0.2)], 0.3, 0.1 + 0.2, 0, true],
  ] as const)("%s", (_name, annual, vat, items, difference, itemsTotal, unexplained, reconciled) => {
    const r = reconcileYear(2025, maps(annual, [["Maret 2025", vat]]), items);
    expect(r.difference).toBeCloseTo(difference, 6);
    expect(r.itemsTotal).toBeCloseTo(itemsTotal, 6);
    expect(r.unexplained).toBeCloseTo(unexplained, 6);
    expect(r.reconciled).toBe(reconciled);
    expect(r.hasData).toBe(true);
  });

  it("a year without figures or items has nothing to reconcile", () => {
    expect(reconcileYear(2025, maps(undefined, []), [item(2024, 5)])).toMatchObject({ hasData: false, unexplained: 0, missing: [] });
  });
});

const MONTHS = ["Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober", "November", "Desember"];
const months = (count: number, year = 2025): Array<[string, number]> => MONTHS.slice(0, count).map((m) => [`${m} ${year}`, 100]);

describe("what a year lacks for the comparison", () => {
  it.each([
    ["twelve returns and the annual return", 1_200, months(12), []],
    // A month filed with nothing in it is a return all the same.
    ["twelve returns, one of them at 0", 1_100, [...months(11), ["Desember 2025", 0]], []],
    ["eleven returns", 1_100, months(11), ["1 bulan belum diisi"]],
    ["VAT returns but no annual return", undefined, months(12), ["SPT Tahunan belum ada"]],
    ["neither complete", undefined, months(3), ["SPT Tahunan belum ada", "9 bulan belum diisi"]],
    ["an annual return and no VAT return at all", 1_000, [], ["12 bulan belum diisi"]],
    ["returns of another year do not count", 1_000, months(12, 2024), ["12 bulan belum diisi"]],
  ] as Array<[string, number | undefined, Array<[string, number]>, string[]]>)("%s", (_name, annual, vat, missing) => {
    const r = reconcileYear(2025, maps(annual, vat), []);
    expect(r.missing).toEqual(missing);
    expect(completenessText(r)).toBe(missing.length === 0 ? "Lengkap" : missing.join("; "));
  });
});

describe("a new item from the add form", () => {
  const input = { kategori: "uang_muka", uraian: " DP proyek A ", jumlah: "-1.500.000,5", referensi: "" };
  it("keeps the sign and trims the texts", () => {
    expect(newItem(input, 2025, "k1")).toEqual({
      item: { kunci: "k1", tahun: 2025, kategori: "uang_muka", uraian: "DP proyek A", jumlah: -1_500_000.5, referensi: "" },
    });
  });

  it.each([
    ["no category", { kategori: "" }, { kategori: "Pilih kategori pos." }],
    ["an unknown category", { kategori: "hadiah" }, { kategori: "Pilih kategori pos." }],
    ["no amount", { jumlah: "  " }, { jumlah: AMOUNT_REQUIRED }],
    ["an amount of 0", { jumlah: "0" }, { jumlah: AMOUNT_REQUIRED }],
    ["a text that is no amount", { jumlah: "satu juta" }, { jumlah: AMOUNT_UNREADABLE }],
    ["a minus sign alone", { jumlah: "-" }, { jumlah: AMOUNT_REQUIRED }],
    ["neither", { kategori: "", jumlah: "" }, { kategori: "Pilih kategori pos.", jumlah: AMOUNT_REQUIRED }],
  ])("refuses %s", (_name, change, errors) => {
    expect(newItem({ ...input, ...change }, 2025, "k1")).toEqual({ errors });
  });
});
