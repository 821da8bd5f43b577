import { describe, expect, it } from "vitest";
import { sptTahunanPrint } from "./tahunan-print";

describe("SPT Tahunan as printed", () => {
  it("shows the figures as the view does: fractions, calculated rows, '-' for a year without a return", () => {
    const model = sptTahunanPrint(
      new Map([[2026, { tahun: 2026, laporan_keuangan: { peredaran_usaha: 1000000, pembelian: 400000.125, persediaan_awal: 0, persediaan_akhir: 0 } }]]),
    );
    // The unit once, in the heading; the figures carry no "Rp".
    expect(model.labelHeader).toBe("Uraian (dalam Rupiah)");
    const rows = model.blocks[0]!.rows;
    expect(rows).toHaveLength(53);
    expect(rows[0]).toMatchObject({ label: "I. PENGHASILAN NETTO", kind: "section" });
    const row = (label: string) => rows.find((r) => r.label === label)!;
    expect(row("Peredaran Usaha").cells).toEqual(["1.000.000", "-", "-", "-", "-", "-"]);
    expect(row("Pembelian").cells[0]).toBe("400.000,125");
    expect(row("Laba Bruto").cells[0]).toBe("599.999,875");
    expect(row("- Biaya Gaji").level).toBe(2);
  });
});
