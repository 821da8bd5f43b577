import { describe, expect, it, vi } from "vitest";
import { z } from "zod";
import {
  EntitySchema,
  schemaForEntityType,
  SptPpnSchema,
  SptTahunanSchema,
  UserTickerSchema,
} from "./schemas";

describe("document schemas", () => {
  it("fills every default of an spt_ppn document that holds only masa_pajak", () => {
    expect(SptPpnSchema.parse({ masa_pajak: "Maret 2024" })).toEqual({
      masa_pajak: "Maret 2024",
      status_spt: "NORMAL",
      identitas_pkp: { ticker: "", klu: "" },
      data_keuangan: {
        penyerahan_barang_jasa: {
          penyerapan_terutang: { dpp: 0, ppn: 0, ppnbm: 0 },
          penyerahaan_tidak_terutang: 0,
          ekspor: { dpp: 0, ppn: 0, ppnbm: 0 },
          dipungut_pemungut: { dpp: 0, ppn: 0, ppnbm: 0 },
          tidak_dipungut: { dpp: 0, ppn: 0, ppnbm: 0 },
        },
        perolehan_barang_jasa: {
          pajak_masukan_dapat_dikreditkan: { dpp: 0, ppn: 0 },
          pajak_masukan_tidak_dikreditkan: { dpp: 0, ppn: 0, ppnbm: 0 },
          pembelian_tidak_terutang: 0,
        },
        perhitungan_kurang_lebih_bayar: {
          ppn_kurang_bayar: 0,
          ppn_lebih_bayar: 0,
          selisih_pembetulan: 0,
          ppn_disetor_dimuka: 0,
          kompensasi_masa_sebelumnya: 0,
          lebih_bayar_diminta: "kompensasi",
        },
      },
    });
  });

  it("fills missing fields of a partly present object and converts amounts given as text or null", () => {
    const doc = SptPpnSchema.parse({
      masa_pajak: "Januari 2025",
      identitas_pkp: { ticker: "FSK" },
      data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: "150", ppn: null } } },
    });
    expect(doc.identitas_pkp).toEqual({ ticker: "FSK", klu: "" });
    expect(doc.data_keuangan.penyerahan_barang_jasa.penyerapan_terutang).toEqual({ dpp: 150, ppn: 0, ppnbm: 0 });
  });

  it("fails a whole document over one grouped amount", () => {
    const r = SptPpnSchema.safeParse({
      masa_pajak: "Januari 2025",
      data_keuangan: { perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: "1.500.000" } },
    });
    expect(r.success).toBe(false);
  });

  it("takes no default for a present null in a text field", () => {
    expect(SptPpnSchema.safeParse({ masa_pajak: "Mei 2024", status_spt: null }).success).toBe(false);
  });

  it("reads spt_tahunan: tahun required, text year converted, cost groups defaulted, unknown fields dropped", () => {
    expect(SptTahunanSchema.safeParse({ laporan_keuangan: {} }).success).toBe(false);
    const doc = SptTahunanSchema.parse({
      tahun: "2024",
      catatan: "dropped",
      laporan_keuangan: { peredaran_usaha: "1000", biaya_produksi: { rincian: { gaji: "25", listrik: 3 } }, extra: 1 },
    });
    expect(doc.tahun).toBe(2024);
    expect(doc).not.toHaveProperty("catatan");
    expect(doc.laporan_keuangan).not.toHaveProperty("extra");
    expect(doc.laporan_keuangan.peredaran_usaha).toBe(1000);
    expect(doc.laporan_keuangan.biaya_produksi).toEqual({ total: 0, rincian: { gaji: 25, listrik: 3 } });
    expect(doc.laporan_keuangan.biaya_usaha_lain).toEqual({ total: 0, rincian: {} });
    expect(doc.laporan_keuangan.laba_netto_setelah_pajak).toBe(0);
  });

  it("gives each document its own default objects", () => {
    const a = SptTahunanSchema.parse({ tahun: 2024 });
    const b = SptTahunanSchema.parse({ tahun: 2025 });
    a.laporan_keuangan.biaya_produksi.rincian.x = 1;
    expect(b.laporan_keuangan.biaya_produksi.rincian).toEqual({});
  });

  it("pembayaran_pajak: jumlah_bayar is a plain number and nullable keys are required", () => {
    const schema = schemaForEntityType("pembayaran_pajak")!;
    const base = { jenis_pajak: "PPN", masa_pajak: "Mei 2024", tanggal_bayar: null, ntb_ntpn: null };
    expect(schema.parse(base)).toEqual({ ...base, jumlah_bayar: 0 });
    expect(schema.safeParse({ ...base, jumlah_bayar: "150" }).success).toBe(false);
    expect(schema.safeParse({ jenis_pajak: "PPN", masa_pajak: "Mei 2024" }).success).toBe(false);
    expect(schemaForEntityType("ticker")).toBeUndefined();
  });

  it("Entity: status defaults to active, nullable keys must be present", () => {
    const row = {
      id: "e1",
      entity_type: "spt_ppn",
      parent_id: null,
      data_json: "{}",
      metadata_json: null,
      created_at: "t",
      updated_at: "t",
    };
    expect(EntitySchema.parse(row).entity_status).toBe("active");
    const { parent_id: _omit, ...withoutParent } = row;
    expect(EntitySchema.safeParse(withoutParent).success).toBe(false);
  });
});

describe("UserTicker from a ticker entity", () => {
  const entity = (data: unknown, extra: Record<string, unknown> = {}) => ({
    id: "t1",
    entity_type: "ticker",
    entity_status: "active",
    parent_id: null,
    data_json: typeof data === "string" ? data : JSON.stringify(data),
    metadata_json: null,
    created_at: "2026-12-16T00:00:00+00:00",
    updated_at: "2026-12-16T00:00:00+00:00",
    ...extra,
  });

  it("maps the document and drops entity-only fields, keeping the time an update is based on", () => {
    const t = UserTickerSchema.parse(
      entity({ user_id: "u9", ticker: "FSK", nama_perusahaan: "PT Fiskora", npwp: null, status_pkp: "pkp", alamat: "Jl. A" }),
    );
    expect(t).toEqual({
      id: "t1",
      user_id: "u9",
      ticker: "FSK",
      nama_perusahaan: "PT Fiskora",
      npwp: null,
      alamat: "Jl. A",
      status_pkp: "pkp",
      created_at: "2026-12-16T00:00:00+00:00",
      updated_at: "2026-12-16T00:00:00+00:00",
    });
  });

  it.each([
    ["document owner", { user_id: "u1" }, "p1", "u1"],
    ["entity parent when the owner is empty", { user_id: "" }, "p1", "p1"],
    ["local-user when neither is set", {}, null, "local-user"],
  ])("owner falls back: %s", (_name, doc, parent, owner) => {
    const t = UserTickerSchema.parse(entity({ ticker: "A", nama_perusahaan: "B", ...doc }, { parent_id: parent }));
    expect(t.user_id).toBe(owner);
  });

  it.each([[undefined], [""]])("status_pkp %j becomes non_pkp", (status) => {
    const t = UserTickerSchema.parse(entity({ ticker: "A", nama_perusahaan: "B", status_pkp: status }));
    expect(t.status_pkp).toBe("non_pkp");
  });

  it("accepts data_json that is already an object", () => {
    expect(UserTickerSchema.parse(entity(null, { data_json: { ticker: "X", nama_perusahaan: "Y" } })).ticker).toBe("X");
  });

  it("logs and fails when data_json is not JSON", () => {
    const err = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(UserTickerSchema.safeParse(entity("{oops")).success).toBe(false);
    expect(err).toHaveBeenCalledWith("Failed to parse data_json for UserTickerSchema", expect.anything());
    err.mockRestore();
  });

  it("fails an array of tickers when one of them fails", () => {
    const good = entity({ ticker: "A", nama_perusahaan: "B" });
    const bad = entity({ ticker: "A" });
    expect(z.array(UserTickerSchema).safeParse([good, bad]).success).toBe(false);
  });
});
