import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { emptyNewClientForm } from "./client-rules";
import { createTickerStore, PREPARE_LIMIT_MS } from "./ticker-store";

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
  it("an empty store is a first start: nothing is created until the first client is added", async () => {
    const store = createTickerStore();
    const seen: boolean[] = [];
    store.subscribe(() => seen.push(store.getState().loading));

    await store.load();

    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
    expect(store.getState()).toMatchObject({ tickers: [], activeTicker: null, loading: false, error: null, firstStart: true });
    expect(seen[0]).toBe(true);

    const { created, errors } = await store.addClient({
      ...emptyNewClientForm,
      ticker: "sma",
      nama_perusahaan: "PT Sinar Mas Abadi",
      npwp: "01.234.567.8-901.000",
    });
    expect(errors).toEqual({});
    expect(store.getState()).toMatchObject({ firstStart: false, activeTicker: { id: created!.id, ticker: "SMA" } });

    // A second start finds the client and is no first start.
    const again = createTickerStore();
    await again.load();
    expect(again.getState()).toMatchObject({ firstStart: false, activeTicker: { id: created!.id } });
    expect(bridge.calls.filter((c) => c.cmd === "create_ticker")).toHaveLength(1);
  });

  it("a store whose clients are all archived is no first start", async () => {
    bridge.seed("ticker", null, ticker("OLD"));
    bridge.entities[0]!.entity_status = "deleted";
    const store = createTickerStore();
    await store.load();
    expect(store.getState()).toMatchObject({ tickers: [], activeTicker: null, firstStart: false });
  });

  it("picks the newest of several tickers and keeps an active ticker on a later load", async () => {
    bridge.seed("ticker", null, ticker("AAA"));
    bridge.seed("ticker", null, ticker("BBB"));
    bridge.seed("ticker", null, ticker("CCC"));
    const store = createTickerStore();
    await store.load();
    expect(store.getState().activeTicker!.ticker).toBe("CCC");
    bridge.seed("ticker", null, ticker("DDD"));
    await store.load();
    expect(store.getState().tickers).toHaveLength(4);
    expect(store.getState().activeTicker!.ticker).toBe("CCC");
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it.each([
    ["a plain-text failure", "database is locked", "Daftar klien tidak dapat dibaca dari berkas data. Tutup jendela Fiskora yang lain bila ada, lalu coba hubungkan kembali."],
    ["a known refusal of the core", "No space left on device", "Disk penuh. Kosongkan sebagian ruang disk, lalu coba lagi."],
    ["an error object", new Error("bridge broken"), "bridge broken"],
  ])("a failed get_tickers with %s sets the error", async (_name, failure, message) => {
    bridge.failNext("get_tickers", failure);
    const store = createTickerStore();
    await store.load();
    expect(store.getState()).toMatchObject({ error: message, loading: false, activeTicker: null });
  });

  it("reads a ticker list that fails its check ticker by ticker, never as raw entities", async () => {
    const raw = [
      { id: "t1", entity_type: "ticker", parent_id: "owner-1", data_json: '{"ticker":"RAW","npwp":7,"alamat":"Jl. Tua 5"}' },
      { entity_type: "ticker", data_json: "{}" },
    ];
    bridge.replyWith("get_tickers", raw);
    const store = createTickerStore();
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
    const store = createTickerStore();
    await store.load();
    expect(store.getState()).toMatchObject({
      tickers: [],
      activeTicker: null,
      loading: false,
      error: "The reply to get_tickers does not have the expected form",
    });
  });

  it("reload after a ticker change replaces the active ticker by its fresh record", async () => {
    const e = bridge.seed("ticker", null, ticker("AAA"));
    const store = createTickerStore();
    await store.load();
    bridge.entities[0]!.data_json = JSON.stringify({ ...ticker("AAA"), alamat: "Jl. Baru 1" });
    await store.reloadAfterTickerChange();
    expect(store.getState().activeTicker).toMatchObject({ id: e.id, alamat: "Jl. Baru 1" });

    bridge.failNext("get_tickers", "locked");
    await store.reloadAfterTickerChange();
    expect(store.getState().activeTicker).toMatchObject({ id: e.id, alamat: "Jl. Baru 1" });
  });
});

describe("clients in the active-ticker store", () => {
  const form = (code: string, name = `PT ${code}`) => ({ ...emptyNewClientForm, ticker: code, nama_perusahaan: name });

  it("adds clients in rail order, switches, and remembers the active one for the next start", async () => {
    const store = createTickerStore();
    await store.load(); // first start
    await store.addClient(form("FSK", "PT Fiskora"));
    const a = await store.addClient({ ...form("abc", "PT Abadi"), npwp: "01.234.567.8-901.000" });
    expect(a.errors).toEqual({});
    const b = await store.addClient(form("XYZ"));
    expect(store.getState().tickers.map((t) => t.ticker)).toEqual(["FSK", "ABC", "XYZ"]);
    expect(store.getState().activeTicker!.id).toBe(b.created!.id);
    expect(JSON.parse(bridge.entities.find((e) => e.id === a.created!.id)!.data_json)).toMatchObject({
      ticker: "ABC",
      nama_perusahaan: "PT Abadi",
      npwp: "01.234.567.8-901.000",
    });

    expect(await store.switchTo(a.created!.id)).toBe(true);
    const next = createTickerStore();
    await next.load();
    expect(next.getState().activeTicker!.id).toBe(a.created!.id);

    // A remembered client that is gone falls back to the newest.
    await next.archiveClient(a.created!.id);
    const third = createTickerStore();
    await third.load();
    expect(third.getState().activeTicker!.ticker).toBe("FSK"); // handed over to the first left
    window.localStorage.clear();
    const fourth = createTickerStore();
    await fourth.load();
    expect(fourth.getState().activeTicker!.ticker).toBe("XYZ");
  });

  it("refuses a bad client with messages per field and creates nothing", async () => {
    bridge.seed("ticker", null, ticker("SMK"));
    const store = createTickerStore();
    await store.load();
    const { created, errors } = await store.addClient({ ...form("smk", ""), npwp: "123" });
    expect(created).toBeNull();
    expect(errors).toEqual({
      ticker: "Kode SMK sudah dipakai klien lain.",
      nama_perusahaan: "Nama perusahaan wajib diisi.",
      npwp: "NPWP harus 15 atau 16 digit.",
    });
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it("archives without deleting documents, lists archived clients and brings them back", async () => {
    const a = bridge.seed("ticker", null, ticker("AAA"));
    const b = bridge.seed("ticker", null, ticker("BBB"));
    const doc = bridge.seed("spt_tahunan", a.id, { tahun: 2024 });
    const store = createTickerStore();
    await store.load();
    await store.switchTo(a.id);

    expect(await store.archiveClient(a.id)).toBe(true);
    expect(store.getState().tickers.map((t) => t.id)).toEqual([b.id]);
    expect(store.getState().activeTicker!.id).toBe(b.id);
    expect(bridge.entities.find((e) => e.id === doc.id)!.entity_status).toBe("active");
    expect(bridge.calls.some((c) => c.cmd === "hard_delete_entity")).toBe(false);
    expect((await store.listArchived()).map((t) => t.id)).toEqual([a.id]);

    // Archiving every client and starting again does not make the default client.
    await store.archiveClient(b.id);
    expect(store.getState().activeTicker).toBeNull();
    const next = createTickerStore();
    await next.load();
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
    expect(next.getState()).toMatchObject({ tickers: [], activeTicker: null, error: null });

    const archived = await next.listArchived();
    expect(await next.restoreClient(archived.find((t) => t.id === a.id)!)).toBe(true);
    expect(next.getState().activeTicker!.id).toBe(a.id);
    // A code taken again in the meantime blocks the way back.
    await next.addClient(form("BBB", "PT Baru"));
    const old = (await next.listArchived()).find((t) => t.id === b.id)!;
    await expect(next.restoreClient(old)).rejects.toThrow("Kode BBB sudah dipakai PT Baru.");
  });

  it("a switch guard that says no keeps the active client", async () => {
    const a = bridge.seed("ticker", null, ticker("AAA"));
    bridge.seed("ticker", null, ticker("BBB"));
    const store = createTickerStore();
    await store.load();
    let allow = false;
    store.setSwitchGuard(async () => allow);
    expect(await store.switchTo(a.id)).toBe(false);
    expect(store.getState().activeTicker!.ticker).toBe("BBB");
    allow = true;
    expect(await store.switchTo(a.id)).toBe(true);
    expect(store.getState().activeTicker!.ticker).toBe("AAA");
  });

  it("a switch waits for its preparation, at most the limit, and the last click wins", async () => {
    const a = bridge.seed("ticker", null, ticker("AAA"));
    const b = bridge.seed("ticker", null, ticker("BBB"));
    const c = bridge.seed("ticker", null, ticker("CCC"));
    const pending = new Map<string, () => void>();
    const store = createTickerStore({
      prepareSwitch: (id) => new Promise<void>((resolve) => pending.set(id, resolve)),
    });
    await store.load();
    const active = () => store.getState().activeTicker!.ticker;
    const settle = () => new Promise((r) => setTimeout(r, 0));

    // Active only once the views' reads are in.
    const toA = store.switchTo(a.id);
    await settle();
    expect(active()).toBe("CCC");
    pending.get(a.id)!();
    expect(await toA).toBe(true);
    expect(active()).toBe("AAA");

    // A second click while the first prepares: the first gives way, whichever read ends first.
    const toB = store.switchTo(b.id);
    const toC = store.switchTo(c.id);
    await settle();
    pending.get(c.id)!();
    pending.get(b.id)!();
    expect(await toC).toBe(true);
    expect(await toB).toBe(false);
    expect(active()).toBe("CCC");

    // A read that never ends holds the switch no longer than the limit.
    vi.useFakeTimers();
    try {
      const stuck = store.switchTo(b.id);
      await vi.advanceTimersByTimeAsync(PREPARE_LIMIT_MS - 1);
      expect(active()).toBe("CCC");
      await vi.advanceTimersByTimeAsync(1);
      expect(await stuck).toBe(true);
      expect(active()).toBe("BBB");
    } finally {
      vi.useRealTimers();
    }
  });
});
