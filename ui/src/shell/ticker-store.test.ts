import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "@/data/query-client";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { createTickerStore } from "./ticker-store";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

const ticker = (code: string) => ({ user_id: "local-user", ticker: code, nama_perusahaan: `PT ${code}`, status_pkp: "pkp" });

describe("active-ticker store", () => {
  it("creates the default ticker on an empty store, renews the cache and toasts", async () => {
    const success = vi.spyOn(toast, "success");
    const queryClient = createQueryClient({ retry: false });
    const invalidate = vi.spyOn(queryClient, "invalidateQueries");
    const store = createTickerStore(queryClient);
    const seen: boolean[] = [];
    store.subscribe(() => seen.push(store.getState().loading));

    await store.load();

    const created = bridge.calls.find((c) => c.cmd === "create_ticker")!;
    expect(created.args).toEqual({
      data: { user_id: "local-user", ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" },
    });
    const s = store.getState();
    expect(s.tickers).toHaveLength(1);
    expect(s.activeTicker).toMatchObject({ ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" });
    expect(s.loading).toBe(false);
    expect(s.error).toBeNull();
    expect(seen[0]).toBe(true);
    expect(invalidate).toHaveBeenCalledWith();
    expect(success).toHaveBeenCalledWith("Inisialisasi Ticker Berhasil", {
      description: "Ticker FSK siap digunakan.",
      duration: 4000,
    });

    // A second start finds the ticker and creates nothing more.
    const again = createTickerStore(queryClient);
    await again.load();
    expect(bridge.calls.filter((c) => c.cmd === "create_ticker")).toHaveLength(1);
    expect(again.getState().activeTicker!.id).toBe(s.activeTicker!.id);
  });

  it("picks the newest of several tickers and keeps an active ticker on a later load", async () => {
    bridge.seed("ticker", null, ticker("AAA"));
    bridge.seed("ticker", null, ticker("BBB"));
    bridge.seed("ticker", null, ticker("CCC"));
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    expect(store.getState().activeTicker!.ticker).toBe("CCC");
    bridge.seed("ticker", null, ticker("DDD"));
    await store.load();
    expect(store.getState().tickers).toHaveLength(4);
    expect(store.getState().activeTicker!.ticker).toBe("CCC");
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it.each([
    ["a plain-text failure", "database is locked", "Failed to load tickers"],
    ["an error object", new Error("bridge broken"), "bridge broken"],
  ])("a failed get_tickers with %s sets the error", async (_name, failure, message) => {
    bridge.failNext("get_tickers", failure);
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    expect(store.getState()).toMatchObject({ error: message, loading: false, activeTicker: null });
  });

  it("reads a ticker list that fails its check ticker by ticker, never as raw entities", async () => {
    const raw = [
      { id: "t1", entity_type: "ticker", parent_id: "owner-1", data_json: '{"ticker":"RAW","npwp":7,"alamat":"Jl. Tua 5"}' },
      { entity_type: "ticker", data_json: "{}" },
    ];
    bridge.replyWith("get_tickers", raw);
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    const t1 = {
      id: "t1",
      user_id: "owner-1",
      nama_perusahaan: "",
      ticker: "RAW",
      klu: null,
      npwp: null,
      alamat: "Jl. Tua 5",
      telepon: null,
      status_pkp: "non_pkp",
      created_at: "",
    };
    expect(store.getState()).toMatchObject({ tickers: [t1], activeTicker: t1, error: null });
  });

  it("a ticker reply that is no list at all is a load failure", async () => {
    bridge.replyWith("get_tickers", { rows: [] });
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    expect(store.getState()).toMatchObject({
      tickers: [],
      activeTicker: null,
      loading: false,
      error: "The reply to get_tickers does not have the expected form",
    });
  });

  it.each([
    ["a plain-text failure", "disk full", "Database Error"],
    ["an error object", new Error("boom"), "boom"],
  ])("a failed default ticker with %s shows the error toast", async (_name, failure, message) => {
    const error = vi.spyOn(toast, "error");
    bridge.failNext("create_ticker", failure);
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    expect(store.getState()).toMatchObject({ error: message, loading: false, activeTicker: null });
    expect(error).toHaveBeenCalledWith("Gagal Inisialisasi Ticker", {
      description: "Silakan periksa koneksi database Anda.",
    });
    expect(console.error).toHaveBeenCalledWith("Auto-initialization fallback failed:", failure);
  });

  it("createDefaultTicker does nothing while tickers exist", async () => {
    bridge.seed("ticker", null, ticker("AAA"));
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    await store.createDefaultTicker();
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it("reload after a ticker change replaces the active ticker by its fresh record", async () => {
    const e = bridge.seed("ticker", null, ticker("AAA"));
    const store = createTickerStore(createQueryClient({ retry: false }));
    await store.load();
    bridge.entities[0]!.data_json = JSON.stringify({ ...ticker("AAA"), alamat: "Jl. Baru 1" });
    await store.reloadAfterTickerChange();
    expect(store.getState().activeTicker).toMatchObject({ id: e.id, alamat: "Jl. Baru 1" });

    bridge.failNext("get_tickers", "locked");
    await store.reloadAfterTickerChange();
    expect(store.getState().activeTicker).toMatchObject({ id: e.id, alamat: "Jl. Baru 1" });
  });
});
