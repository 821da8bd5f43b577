// The page's cache of reads from the host. A read is named by its key (an array); the views that
// show it observe it. A view that mounts shows what is cached and reads again in the background;
// a read that fails is tried again after a pause (as often as `retry` says) before its error
// shows; a read started anew (a refetch, an invalidation) supersedes one still running; entries
// nobody observes go after `gcTime`. Results equal to what was cached keep the cached objects, so
// that memoised work on them stays valid.
//
//   const q = useQuery({ queryKey: ["spt_ppn", id], queryFn: () => read(id), enabled: id !== "" });
//   await queryClient.invalidateQueries({ queryKey: ["spt_ppn"] });   // every key starting so

import { createContext, useContext, useEffect, useMemo, useRef, useSyncExternalStore, type ReactNode } from "react";

export type QueryKey = readonly unknown[];

export interface QueryOptions<T> {
  queryKey: QueryKey;
  queryFn: () => T | Promise<T>;
}

interface QueryState<T> {
  data: T | undefined;
  error: unknown;
  status: "pending" | "success" | "error";
  fetching: boolean;
}

export interface QueryClientOptions {
  /** Further tries after a failed read. */
  retry?: number;
  retryDelay?: number;
  gcTime?: number;
}

/** A key as text: objects with their fields in order, so that equal keys read the same. */
function hashKey(key: QueryKey): string {
  return JSON.stringify(key, (_, v: unknown) =>
    v && typeof v === "object" && !Array.isArray(v)
      ? Object.fromEntries(Object.entries(v as Record<string, unknown>).sort(([a], [b]) => (a < b ? -1 : 1)))
      : v,
  );
}

const isPlain = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && Object.getPrototypeOf(v) === Object.prototype;

/** `next`, with every part deep-equal to the same part of `prev` replaced by that part of `prev`. */
export function keepEqual<T>(prev: unknown, next: T): T {
  if (prev === next) return next;
  const arrays = Array.isArray(prev) && Array.isArray(next);
  if (!arrays && !(isPlain(prev) && isPlain(next))) return next;
  const a = prev as Record<string, unknown>;
  const b = next as Record<string, unknown>;
  const keys = Object.keys(b);
  const out = (arrays ? [] : {}) as Record<string, unknown>;
  let same = Object.keys(a).length === keys.length;
  for (const k of keys) {
    out[k] = keepEqual(a[k], b[k]);
    if (out[k] !== a[k] || !(k in a)) same = false;
  }
  return (same ? prev : out) as T;
}

/** One cached read and who observes it. */
export class Query<T = unknown> {
  state: QueryState<T> = { data: undefined, error: null, status: "pending", fetching: false };
  fn: (() => T | Promise<T>) | null = null;
  /** False while its readers wait for something (a client id) before reading. */
  enabled = true;
  private listeners = new Set<() => void>();
  private run = 0;
  private running: Promise<void> | null = null;
  private gc: ReturnType<typeof setTimeout> | undefined;

  constructor(
    readonly queryKey: QueryKey,
    private readonly client: QueryClient,
  ) {}

  private notifying = false;

  // Readers hear of changes together after the current task, so that a read that starts and
  // fails at once draws once (the fault screen stays rather than blinking to a loading state).
  private set(patch: Partial<QueryState<T>>) {
    this.state = { ...this.state, ...patch };
    if (this.notifying) return;
    this.notifying = true;
    setTimeout(() => {
      this.notifying = false;
      for (const l of this.listeners) l();
    }, 0);
  }

  get observed(): boolean {
    return this.listeners.size > 0;
  }

  subscribe = (listener: () => void) => {
    clearTimeout(this.gc);
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
      if (!this.observed) this.gc = setTimeout(() => this.client.remove(this), this.client.options.gcTime);
    };
  };

  setData(data: T) {
    this.set({ data: keepEqual(this.state.data, data), error: null, status: "success" });
  }

  /** Reads again; with `join`, a read already running is waited for instead of superseded. */
  fetch(join = false): Promise<void> {
    if (join && this.running) return this.running;
    const fn = this.fn;
    if (!fn) return Promise.resolve();
    const run = ++this.run;
    const { retry = 0, retryDelay = 1000 } = this.client.options;
    this.set({ fetching: true, ...(this.state.data === undefined && { status: "pending", error: null }) });
    const attempt = async (left: number): Promise<T> => {
      try {
        return await fn();
      } catch (e) {
        if (left <= 0 || run !== this.run) throw e;
        await new Promise((r) => setTimeout(r, retryDelay));
        return attempt(left - 1);
      }
    };
    const done = attempt(retry).then(
      (data) => {
        if (run !== this.run) return;
        this.setData(data);
        this.set({ fetching: false });
      },
      (error: unknown) => {
        if (run === this.run) this.set({ error, status: "error", fetching: false });
      },
    );
    this.running = done.finally(() => {
      if (run === this.run) this.running = null;
    });
    return this.running;
  }
}

export interface QueryFilter {
  /** Every query whose key starts with these parts. */
  queryKey?: QueryKey;
  predicate?: (query: Query) => boolean;
}

export class QueryClient {
  private queries = new Map<string, Query>();

  constructor(readonly options: QueryClientOptions = {}) {}

  query<T>(key: QueryKey): Query<T> {
    const hash = hashKey(key);
    let q = this.queries.get(hash);
    if (!q) {
      q = new Query(key, this);
      this.queries.set(hash, q);
    }
    return q as Query<T>;
  }

  remove(query: Query) {
    const hash = hashKey(query.queryKey);
    if (this.queries.get(hash) === query) this.queries.delete(hash);
  }

  /** Reads into the cache unless a read of the same key is already running; never throws. */
  prefetchQuery<T>({ queryKey, queryFn }: QueryOptions<T>): Promise<void> {
    const q = this.query<T>(queryKey);
    q.fn = queryFn;
    return q.fetch(true);
  }

  getQueryData<T>(key: QueryKey): T | undefined {
    return this.queries.get(hashKey(key))?.state.data as T | undefined;
  }

  setQueryData<T>(key: QueryKey, update: T | undefined | ((cached: T | undefined) => T | undefined)): void {
    const q = this.query<T>(key);
    const next = typeof update === "function" ? (update as (cached: T | undefined) => T | undefined)(q.state.data) : update;
    if (next !== undefined) q.setData(next);
  }

  /** Marks the matching reads out of date: those on screen read again (awaited here), the others when next shown. */
  invalidateQueries(filter: QueryFilter = {}): Promise<void> {
    const prefix = filter.queryKey?.length ? hashKey(filter.queryKey).slice(0, -1) : null;
    const matching = [...this.queries.entries()]
      .filter(([hash, q]) => (prefix === null || hash === `${prefix}]` || hash.startsWith(`${prefix},`)) && (!filter.predicate || filter.predicate(q)))
      .map(([, q]) => q);
    return Promise.all(matching.filter((q) => q.observed && q.enabled).map((q) => q.fetch())).then(() => {});
  }
}

const ClientContext = createContext<QueryClient | null>(null);

export function QueryClientProvider({ client, children }: { client: QueryClient; children: ReactNode }) {
  return <ClientContext.Provider value={client}>{children}</ClientContext.Provider>;
}

export function useQueryClient(): QueryClient {
  const client = useContext(ClientContext);
  if (!client) throw new Error("no query cache above this part");
  return client;
}

export interface QueryResult<T> {
  data: T | undefined;
  /** True while nothing is cached and a read runs. */
  isLoading: boolean;
  isError: boolean;
  error: unknown;
  refetch: () => Promise<void>;
}

export function useQuery<T>({ queryKey, queryFn, enabled = true }: QueryOptions<T> & { enabled?: boolean }): QueryResult<T> {
  const client = useQueryClient();
  const hash = hashKey(queryKey);
  // The key's parts, not the array's identity, name the read.
  const query = useMemo(() => client.query<T>(queryKey), [client, hash]);
  query.fn = queryFn;
  query.enabled = enabled;
  const state = useSyncExternalStore(query.subscribe, () => query.state, () => query.state);

  // Each time a reader shows, it reads again (joining a read already running); until that read
  // has started, the reader already counts as reading.
  const started = useRef<Query<T> | null>(null);
  useEffect(() => {
    if (!enabled) return;
    started.current = query;
    void query.fetch(true);
  }, [query, enabled]);
  const starting = enabled && started.current !== query;
  const fetching = state.fetching || starting;
  const pending = state.status === "pending" || (starting && state.data === undefined);

  return {
    data: state.data,
    isLoading: pending && fetching,
    isError: !pending && state.status === "error",
    error: pending ? null : state.error,
    refetch: () => query.fetch(),
  };
}
