import { createContext, createElement, useContext, useMemo, useSyncExternalStore, type ReactNode } from "react";
import { toast } from "./notify";
import {
  createTicker,
  deleteEntity,
  getArchivedTickers,
  getTickers,
  restoreEntity,
  UnexpectedReplyError,
  validReply,
  type CommandReply,
} from "@/data/commands";
import { readUncheckedTicker, type UserTicker } from "@/data/schemas";
import { readRememberedClient, rememberClient } from "./active-client-memory";
import { errorText, plainError } from "@/data/error-text";
import { clientOrder, normalCode, restoreConflict, validateNewClient, type NewClientErrors, type NewClientForm } from "./client-rules";

export interface TickerState {
  /** The active clients in the rail's order (oldest first). */
  tickers: UserTicker[];
  activeTicker: UserTicker | null;
  loading: boolean;
  error: string | null;
  /** The store never had a client (none active, none archived): the first-start guide adds one. */
  firstStart: boolean;
}

export interface TickerActions {
  /** Reads the tickers and picks the active one; an empty store is a first start. */
  load(): Promise<void>;
  /** Reads the tickers again and replaces the active ticker by its fresh record. */
  reloadAfterTickerChange(): Promise<void>;
  /**
   * Makes another client active, after the switch guard (pending edits) agrees. Resolves to
   * whether the switch happened.
   */
  switchTo(id: string): Promise<boolean>;
  /** Checks and creates a client, then makes it active. Errors are per field; nothing is created then. */
  addClient(form: NewClientForm): Promise<{ created: UserTicker | null; errors: NewClientErrors }>;
  /** Soft-deletes a client; its documents stay stored. The active one hands over to the first left. */
  archiveClient(id: string): Promise<boolean>;
  /** The archived clients, newest first. */
  listArchived(): Promise<UserTicker[]>;
  /** Brings an archived client back and makes it active; refused while its code is in use. */
  restoreClient(archived: UserTicker): Promise<boolean>;
  /** Installs the check that runs before the active client changes (null removes it). */
  setSwitchGuard(guard: SwitchGuard | null): void;
}

/** Answers whether the active client may change now (false keeps it). */
export type SwitchGuard = () => boolean | Promise<boolean>;

export interface TickerStore extends TickerActions {
  getState(): TickerState;
  subscribe(listener: () => void): () => void;
}

/**
 * The tickers of a reply. A list that failed its check is read ticker by ticker, so that the page keeps
 * working with the stored records (their ids, and every field that holds text); a reply that is no list
 * at all fails the read.
 */
function tickersOf(reply: CommandReply<UserTicker[]>): UserTicker[] {
  if (reply.valid) return reply.value;
  if (!Array.isArray(reply.raw)) throw new UnexpectedReplyError(reply);
  return reply.raw.map(readUncheckedTicker).filter((t): t is UserTicker => t !== null);
}

/**
 * What the start-up screen says about a failure: the page's own errors as they are, a refusal of
 * the core in plain words where it is a known one, else `fallback`. The technical text is logged.
 */
function startupError(e: unknown, fallback: string): string {
  if (e instanceof Error) return e.message;
  console.error("[TickerStore]", errorText(e));
  const plain = plainError(e);
  return plain === errorText(e) ? fallback : plain;
}

const INITIAL: TickerState = { tickers: [], activeTicker: null, loading: false, error: null, firstStart: false };

export interface TickerStoreOptions {
  /**
   * Runs before a switch makes the client active (the views' reads, so that they draw the new
   * client's figures in one go rather than a loading screen first). The switch waits for it at most
   * `PREPARE_LIMIT_MS`; a failure is the views' to show.
   */
  prepareSwitch?: (id: string) => Promise<unknown>;
}

/** How long a switch waits for `prepareSwitch` before it goes ahead. */
export const PREPARE_LIMIT_MS = 150;

// What the store's operations share: its state, its listeners and the active client.
interface StoreCore {
  state: () => TickerState;
  set: (patch: Partial<TickerState>) => void;
  /** Makes a client active (a switch still preparing gives way). */
  activate: (ticker: UserTicker | null) => void;
  /** The number of the newest switch request. */
  switchRequest: () => number;
  nextSwitchRequest: () => number;
  mayLeave: () => Promise<boolean>;
  setGuard: (guard: SwitchGuard | null) => void;
  refreshList: () => Promise<UserTicker[]>;
}

function storeCore(): { core: StoreCore; subscribe: TickerStore["subscribe"] } {
  let state = INITIAL;
  const listeners = new Set<() => void>();
  let guard: SwitchGuard | null = null;
  let switchRequest = 0;
  const set = (patch: Partial<TickerState>) => {
    state = { ...state, ...patch };
    listeners.forEach((l) => l());
  };
  const core: StoreCore = {
    state: () => state,
    set,
    activate: (ticker) => {
      switchRequest++;
      set({ activeTicker: ticker });
      rememberClient(ticker?.id ?? null);
    },
    switchRequest: () => switchRequest,
    nextSwitchRequest: () => ++switchRequest,
    mayLeave: async () => (guard ? await guard() : true),
    setGuard: (g) => {
      guard = g;
    },
    refreshList: async () => {
      const tickers = clientOrder(tickersOf(await getTickers()));
      set({ tickers });
      return tickers;
    },
  };
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  return { core, subscribe };
}

/** Reading the client list: at start, and after a client's identity changed. */
function listReading({ state, set }: StoreCore) {
  const load = async () => {
    set({ loading: true });
    try {
      const tickers = tickersOf(await getTickers());
      set({ tickers: clientOrder(tickers) });
      if (tickers.length === 0) {
        // Only a store that never had a client is a first start; archived clients count.
        set({ firstStart: tickersOf(await getArchivedTickers()).length === 0 });
        return;
      }
      if (!state().activeTicker) {
        const remembered = readRememberedClient();
        // The core lists newest first: without a remembered client the newest is active.
        set({ activeTicker: tickers.find((t) => t.id === remembered) ?? tickers[0] ?? null });
      }
    } catch (e) {
      set({ error: startupError(e, "Daftar klien tidak dapat dibaca dari berkas data. Tutup jendela Fiskora yang lain bila ada, lalu coba hubungkan kembali.") });
    } finally {
      set({ loading: false });
    }
  };

  const reloadAfterTickerChange = async () => {
    try {
      const tickers = tickersOf(await getTickers());
      const active = state().activeTicker;
      const fresh = tickers.find((t) => t.id === active?.id);
      set({ tickers: clientOrder(tickers), activeTicker: fresh ?? active });
    } catch (e) {
      // The save itself went through; the store keeps its records until the next load.
      console.error("[TickerStore] Reload after ticker change failed:", e);
    }
  };
  return { load, reloadAfterTickerChange };
}

/** A switch to another client: asked of the views' guard, and prepared by the views' reads. */
function switching(core: StoreCore, options: TickerStoreOptions) {
  return async (id: string) => {
    const state = core.state();
    if (state.activeTicker?.id === id) return true;
    const target = state.tickers.find((t) => t.id === id);
    if (!target || !(await core.mayLeave())) return false;
    const request = core.nextSwitchRequest();
    if (options.prepareSwitch) {
      let timer: ReturnType<typeof setTimeout> | undefined;
      await Promise.race([
        options.prepareSwitch(id).catch(() => undefined),
        new Promise((resolve) => (timer = setTimeout(resolve, PREPARE_LIMIT_MS))),
      ]);
      clearTimeout(timer);
      // A later click while this one waited decides.
      if (request !== core.switchRequest()) return false;
    }
    core.activate(target);
    return true;
  };
}

/** Adding, archiving and bringing back clients. */
function membership({ state, set, activate, mayLeave, refreshList }: StoreCore) {
  const addClient = async (form: NewClientForm) => {
    const errors = validateNewClient(form, state().tickers);
    if (Object.keys(errors).length > 0) return { created: null, errors };
    const reply = await createTicker({
      ticker: normalCode(form.ticker),
      nama_perusahaan: form.nama_perusahaan,
      npwp: form.npwp,
      klu: form.klu,
      status_pkp: form.status_pkp,
      alamat: form.alamat,
      telepon: form.telepon,
    });
    const created = reply.valid ? reply.value : readUncheckedTicker(reply.raw);
    if (!created) throw new UnexpectedReplyError(reply as Extract<CommandReply<unknown>, { valid: false }>);
    const tickers = await refreshList();
    const fresh = tickers.find((t) => t.id === created.id);
    if (fresh && (await mayLeave())) activate(fresh);
    if (state().firstStart) set({ firstStart: false });
    toast.success("Klien ditambahkan", { description: `${normalCode(created.ticker)} · ${created.nama_perusahaan}` });
    return { created, errors };
  };

  const archiveClient = async (id: string) => {
    const wasActive = state().activeTicker?.id === id;
    if (wasActive && !(await mayLeave())) return false;
    validReply(await deleteEntity(id));
    const tickers = await refreshList();
    if (wasActive) activate(tickers[0] ?? null);
    return true;
  };

  const restoreClient = async (archived: UserTicker) => {
    const conflict = restoreConflict(archived, state().tickers);
    if (conflict) throw new Error(conflict);
    if (!(await mayLeave())) return false;
    validReply(await restoreEntity(archived.id));
    const tickers = await refreshList();
    const back = tickers.find((t) => t.id === archived.id);
    if (back) activate(back);
    return back !== undefined;
  };
  return { addClient, archiveClient, restoreClient };
}

/** The page's active-ticker store. */
export function createTickerStore(options: TickerStoreOptions = {}): TickerStore {
  const { core, subscribe } = storeCore();
  return {
    getState: core.state,
    subscribe,
    ...listReading(core),
    switchTo: switching(core, options),
    ...membership(core),
    listArchived: async () => tickersOf(await getArchivedTickers()),
    setSwitchGuard: core.setGuard,
  };
}

const TickerStoreContext = createContext<TickerStore | null>(null);

export function TickerStoreProvider({ store, children }: { store: TickerStore; children: ReactNode }) {
  return createElement(TickerStoreContext.Provider, { value: store }, children);
}

/** The active-ticker store's state and operations; needs a `TickerStoreProvider` above. */
export function useTickerStore(): TickerState & TickerActions {
  const store = useContext(TickerStoreContext);
  if (!store) throw new Error("useTickerStore needs a TickerStoreProvider");
  const state = useSyncExternalStore(store.subscribe, store.getState, store.getState);
  return useMemo(
    () => ({
      ...state,
      load: store.load,
      reloadAfterTickerChange: store.reloadAfterTickerChange,
      switchTo: store.switchTo,
      addClient: store.addClient,
      archiveClient: store.archiveClient,
      listArchived: store.listArchived,
      restoreClient: store.restoreClient,
      setSwitchGuard: store.setSwitchGuard,
    }),
    [state, store],
  );
}
