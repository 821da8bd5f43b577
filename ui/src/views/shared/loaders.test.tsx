import { QueryClientProvider } from "@/data/query-cache";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "@/data/query-client";
import type { Entity } from "@/data/schemas";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { buildSptPpnMap, buildSptTahunanMap, useSptPpnMap, useSptTahunanMap } from "./loaders";

let n = 0;
function entity(entity_type: string, data: unknown): Entity {
  n += 1;
  return {
    id: `e${n}`,
    entity_type,
    entity_status: "active",
    parent_id: "t1",
    data_json: typeof data === "string" ? data : JSON.stringify(data),
    metadata_json: null,
    created_at: "c",
    updated_at: "u",
  };
}

let warn: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("buildSptTahunanMap", () => {
  it("keys validated documents by tahun, with defaults filled", () => {
    const map = buildSptTahunanMap([entity("spt_tahunan", { tahun: "2024", laporan_keuangan: { pembelian: "5" } })]);
    expect([...map.keys()]).toEqual([2024]);
    expect(map.get(2024)!.laporan_keuangan.pembelian).toBe(5);
    expect(map.get(2024)!.laporan_keuangan.peredaran_usaha).toBe(0);
  });

  it("skips unparseable documents and keeps invalid ones under tahun or tahun_pajak", () => {
    const grouped = { tahun: 2023, laporan_keuangan: { peredaran_usaha: "1.500.000" } };
    const map = buildSptTahunanMap([
      entity("spt_tahunan", "{not json"),
      entity("spt_tahunan", { tahun_pajak: 2024, laporan_keuangan: {} }),
      entity("spt_tahunan", grouped),
      entity("spt_tahunan", { tahun: "n/a", tahun_pajak: 0 }),
      entity("spt_tahunan", { note: "no year" }),
      entity("spt_tahunan", "null"),
    ]);
    expect([...map.keys()].sort()).toEqual([2023, 2024]);
    expect(map.get(2023)).toEqual(grouped);
    expect(error).toHaveBeenCalledWith("[useSptTahunan] Parse error at index", 0, expect.anything());
    expect(warn).toHaveBeenCalledWith("[useSptTahunan] Validation failed for entity index", 1, expect.anything());
  });

  it("keeps the newest document of a year (the first of the newest-first list)", () => {
    const map = buildSptTahunanMap([
      entity("spt_tahunan", { tahun: 2024, laporan_keuangan: { pembelian: 2 } }),
      entity("spt_tahunan", { tahun: 2024, laporan_keuangan: { pembelian: 1 } }),
    ]);
    expect(map.get(2024)!.laporan_keuangan.pembelian).toBe(2);
  });
});

describe("buildSptPpnMap", () => {
  it("keys documents by exact masa_pajak text, falling back to the stored data", () => {
    const invalid = { masa_pajak: "April 2024", data_keuangan: { perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: "1,5" } } };
    const map = buildSptPpnMap([
      entity("spt_ppn", { masa_pajak: "Maret 2024" }),
      entity("spt_ppn", invalid),
      entity("spt_ppn", { masa_pajak: "03 2024" }),
      entity("spt_ppn", { masa_pajak: "" }),
      entity("spt_ppn", "{broken"),
    ]);
    expect([...map.keys()]).toEqual(["Maret 2024", "April 2024", "03 2024"]);
    expect(map.get("Maret 2024")!.status_spt).toBe("NORMAL");
    expect(map.get("April 2024")).toEqual(invalid);
    expect(warn).toHaveBeenCalledWith("[DataUtils] Validation failed for", expect.any(String), expect.anything());
    expect(error).toHaveBeenCalledWith("[DataUtils] Critical parsing error for", expect.any(String), expect.anything());
  });

  it("uses documents of a type without schema unchanged and keeps the newest per period", () => {
    const map = buildSptPpnMap([
      entity("odd_type", { masa_pajak: "Mei 2024", x: 1 }),
      entity("spt_ppn", { masa_pajak: "Mei 2024", status_spt: "older" }),
    ]);
    expect(map.get("Mei 2024")).toEqual({ masa_pajak: "Mei 2024", x: 1 });
    expect(warn).toHaveBeenCalledWith("[DataUtils] No schema found for type:", "odd_type");
  });
});

describe("loader hooks", () => {
  let bridge: FakeBridge;
  beforeEach(() => {
    bridge = installFakeBridge();
  });
  afterEach(() => bridge.uninstall());

  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={createQueryClient({ retry: false })}>{children}</QueryClientProvider>
  );

  it("reads under the ticker id and again under a new id", async () => {
    bridge.seed("spt_ppn", "real", { masa_pajak: "Juni 2025" });
    bridge.seed("spt_tahunan", "real", { tahun: 2025 });
    const { result, rerender } = renderHook(({ id }) => ({ ppn: useSptPpnMap(id), tahunan: useSptTahunanMap(id) }), {
      wrapper,
      initialProps: { id: "default" },
    });
    await waitFor(() => expect(result.current.ppn.isLoading).toBe(false));
    expect(result.current.ppn.data.size).toBe(0);
    rerender({ id: "real" });
    await waitFor(() => expect(result.current.ppn.data.has("Juni 2025")).toBe(true));
    await waitFor(() => expect(result.current.tahunan.data.has(2025)).toBe(true));
    const queried = bridge.calls.map((c) => (c.args.query as { parent_id: string }).parent_id);
    expect(queried).toEqual(expect.arrayContaining(["default", "real"]));
  });

  it("retries a failed read once, a second later, with the page's cache settings", async () => {
    bridge.seed("spt_ppn", "t1", { masa_pajak: "Juli 2024" });
    bridge.failNext("get_entities", "database is locked");
    const client = createQueryClient();
    const own = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    const started = Date.now();
    const { result } = renderHook(() => useSptPpnMap("t1"), { wrapper: own });
    await waitFor(() => expect(result.current.data.has("Juli 2024")).toBe(true));
    expect(Date.now() - started).toBeGreaterThanOrEqual(900);
    expect(bridge.calls).toHaveLength(2);

    bridge.failAlways("get_entities", "disk I/O error");
    const failing = renderHook(() => useSptTahunanMap("t1"), { wrapper: own });
    await waitFor(() => expect(failing.result.current.isError).toBe(true));
    expect(bridge.calls.filter((c) => (c.args.query as { entity_type: string }).entity_type === "spt_tahunan")).toHaveLength(2);
  });

  it("does not read for an empty ticker id and reports a failed read", async () => {
    const { result } = renderHook(() => useSptPpnMap(""), { wrapper });
    expect(result.current.isLoading).toBe(false);
    expect(bridge.calls).toEqual([]);

    bridge.failAlways("get_entities", "disk I/O error");
    const failed = renderHook(() => useSptTahunanMap("t1"), { wrapper });
    await waitFor(() => expect(failed.result.current.isError).toBe(true));
    expect(failed.result.current.error).toBe("disk I/O error");
  });
});
