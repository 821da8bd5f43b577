import { describe, expect, it } from "vitest";
import { equalisasiPrint } from "./equalisasi-print";
import { reconcileYear, type ItemDraft } from "./reconciliation";

const ppn = (masa: string, dpp: number) => ({ masa_pajak: masa, data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp } } } });

describe("Equalisasi as printed", () => {
  it("names the rupiah once in the heading and prints the figures and the reconciliation without Rp", () => {
    const maps = {
      tahunan: new Map<number, unknown>([[2026, { tahun: 2026, laporan_keuangan: { peredaran_usaha: 1_000_000 } }]]),
      ppn: new Map<string, unknown>([["Januari 2026", ppn("Januari 2026", 1_250_000)]]),
    };
    const item: ItemDraft = { kunci: "k1", tahun: 2026, kategori: "lainnya", uraian: "Uang muka", jumlah: 200_000, referensi: "" };
    const model = equalisasiPrint(maps, [item], new Map([[2026, reconcileYear(2026, maps, [item])]]));
    expect(model.labelHeader).toBe("Uraian (dalam Rupiah)");
    const rows = model.blocks[0]!.rows;
    const cells = (label: string) => rows.find((r) => r.label === label)!.cells;
    expect(cells("II  cfm SPT Masa PPN")[0]).toBe("1.250.000");
    expect(cells("Selisih Omset (A.II. - A.I.)")[0]).toBe("250.000");
    expect(cells("Lainnya: Uang muka")[0]).toBe("200.000");
    expect(cells("Selisih yang belum dijelaskan")[0]).toBe("50.000");
    expect(rows.flatMap((r) => r.cells).filter((c) => c.includes("Rp"))).toEqual([]);
  });
});
