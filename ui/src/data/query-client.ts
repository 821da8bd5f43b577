import { QueryClient } from "./query-cache";

export const CACHE_GC_MS = 5 * 60 * 1000;

/**
 * The page's one query cache: a failed read is tried once more after 1 s, data is stale at once
 * (mounting readers refresh in the background), unused entries go after 5 min.
 * Tests pass `{ retry: false }`.
 */
export function createQueryClient(options: { retry?: boolean } = {}): QueryClient {
  return new QueryClient({ retry: options.retry === false ? 0 : 1, retryDelay: 1000, gcTime: CACHE_GC_MS });
}
