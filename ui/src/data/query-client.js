import { QueryClient } from "@tanstack/react-query";
export const CACHE_GC_MS = 5 * 60 * 1000;
/**
 * The page's one query cache: a failed read is tried once more after 1 s, focus does not refetch,
 * data is stale at once (mounting readers refresh in the background), unused entries go after 5 min.
 * Tests pass `{ retry: false }`.
 */
export function createQueryClient(options = {}) {
    return new QueryClient({
        defaultOptions: {
            queries: {
                retry: options.retry === false ? false : 1,
                retryDelay: 1000,
                refetchOnWindowFocus: false,
                staleTime: 0,
                gcTime: CACHE_GC_MS,
            },
        },
    });
}
