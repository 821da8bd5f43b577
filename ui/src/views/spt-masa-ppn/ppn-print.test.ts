import { describe, expect, it } from "vitest";
import { paginate } from "@/views/shared/print/print-model";
import { sptMasaPpnPrint } from "./ppn-print";

describe("SPT Masa PPN as printed", () => {
  it("prints the chosen year in two whole blocks of six months, the year's total with the second", () => {
    const working = new Map([
      ["Januari 2026", { masa_pajak: "Januari 2026", status_spt: "PEMBETULAN 1", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1000.5 } } } }],
      ["Juli 2026", { masa_pajak: "Juli 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 2000 } } } }],
      ["Januari 2025", { masa_pajak: "Januari 2025", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 9 } } } }],
    ]);
    const model = sptMasaPpnPrint(working, 2026);
    expect(model.period).toBe("Masa Januari – Desember 2026");
    // The unit once, in the heading; the figures carry no "Rp".
    expect(model.labelHeader).toBe("Uraian (dalam Rupiah)");
    expect(model.blocks.map((b) => b.caption)).toEqual(["Januari – Juni 2026", "Juli – Desember 2026"]);
    expect(model.blocks[0]!.columns).toEqual(["Januari 2026", "Februari 2026", "Maret 2026", "April 2026", "Mei 2026", "Juni 2026"]);
    expect(model.blocks[1]!.columns.at(-1)).toBe("Jumlah");
    const [first, second] = model.blocks;
    const row = (block: typeof first, label: string) => block!.rows.find((r) => r.label === label)!;
    expect(row(first, "Status SPT").cells).toEqual(["PEMBETULAN 1", "NORMAL", "NORMAL", "NORMAL", "NORMAL", "NORMAL"]);
    expect(row(first, "- DPP").cells[0]).toBe("1.000,5");
    expect(row(second, "- DPP").cells).toEqual(["2.000", "0", "0", "0", "0", "0", "3.000,5"]);
    expect(row(second, "Total Penyerahan Terutang").kind).toBe("group");
    // Each block starts its own page (the return's arithmetic rows carry it onto a second), the sign-off below the last.
    expect(paginate(model).map((p) => [p.caption, p.signOff])).toEqual([
      ["Januari – Juni 2026", false],
      ["Januari – Juni 2026 (lanjutan)", false],
      ["Juli – Desember 2026", false],
      ["Juli – Desember 2026 (lanjutan)", true],
    ]);
  });
});
