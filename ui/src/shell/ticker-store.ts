import { createContext, createElement, useContext, useMemo, useSyncExternalStore, type ReactNode } from "react";
import type { QueryClient } from "@tanstack/react-query";
import { toast } from "sonner";
import { createTicker, getTickers, UnexpectedReplyError, type CommandReply } from "@/data/commands";
import { LOCAL_USER_ID, readUncheckedTicker, type UserTicker } from "@/data/schemas";

export interface TickerState {
  tickers: UserTicker[];
  activeTicker: UserTicker | null;
  loading: boolean;
  error: string | null;
}

export interface TickerActions {
  /** Reads the tickers and picks the active one; creates the default ticker on an empty store. */
  load(): Promise<void>;
  /** Creates the default ticker (only when there is none) and makes it active. */
  createDefaultTicker(): Promise<void>;
  /** Reads the tickers again and replaces the active ticker by its fresh record. */
  reloadAfterTickerChange(): Promise<void>;
}

export interface TickerStore extends TickerActions {
  getState(): TickerState;
  subscribe(listener: () => void): () => void;
}

export const DEFAULT_TICKER = { ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" } as const;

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

const INITIAL: TickerState = { tickers: [], activeTicker: null, loading: false, error: null };

/** The page's active-ticker store; the query client is renewed after the default ticker is made. */
export function createTickerStore(queryClient: QueryClient): TickerStore {
  let state = INITIAL;
  const listeners = new Set<() => void>();
  const set = (patch: Partial<TickerState>) => {
    state = { ...state, ...patch };
    listeners.forEach((l) => l());
  };

  const createDefaultTicker = async () => {
    if (state.tickers.length > 0) return;
    set({ loading: true });
    try {
      const created = await createTicker({ user_id: LOCAL_USER_ID, ...DEFAULT_TICKER });
      // The core made the ticker even when its reply fails the check; the list read then finds it.
      const made = created.valid ? created.value : readUncheckedTicker(created.raw);
      const tickers = tickersOf(await getTickers());
      const active = tickers.find((t) => t.id === made?.id) ?? tickers[0] ?? null;
      set({ tickers, activeTicker: active });
      await queryClient.invalidateQueries();
      toast.success("Inisialisasi Ticker Berhasil", {
        description: `Ticker ${made?.ticker || DEFAULT_TICKER.ticker} siap digunakan.`,
        duration: 4000,
      });
    } catch (e) {
      console.error("Auto-initialization fallback failed:", e);
      set({ error: e instanceof Error ? e.message : "Database Error" });
      toast.error("Gagal Inisialisasi Ticker", { description: "Silakan periksa koneksi database Anda." });
    } finally {
      set({ loading: false });
    }
  };

  const load = async () => {
    set({ loading: true });
    try {
      const tickers = tickersOf(await getTickers());
      set({ tickers });
      if (tickers.length === 0) {
        await createDefaultTicker();
        return;
      }
      if (!state.activeTicker) set({ activeTicker: tickers[0] ?? null });
    } catch (e) {
      set({ error: e instanceof Error ? e.message : "Failed to load tickers" });
    } finally {
      set({ loading: false });
    }
  };

  const reloadAfterTickerChange = async () => {
    try {
      const tickers = tickersOf(await getTickers());
      const id = state.activeTicker?.id;
      const fresh = tickers.find((t) => t.id === id);
      set({ tickers, activeTicker: fresh ?? state.activeTicker });
    } catch (e) {
      // The save itself went through; the store keeps its records until the next load.
      console.error("[TickerStore] Reload after ticker change failed:", e);
    }
  };

  return {
    getState: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    load,
    createDefaultTicker,
    reloadAfterTickerChange,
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
      createDefaultTicker: store.createDefaultTicker,
      reloadAfterTickerChange: store.reloadAfterTickerChange,
    }),
    [state, store],
  );
}
