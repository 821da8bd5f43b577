import { QueryClientProvider, type QueryClient } from "@/data/query-cache";
import { render, type RenderResult } from "@testing-library/react";
import type { ReactElement } from "react";
import { createQueryClient } from "@/data/query-client";
import { memoryHistory, Router } from "@/shell/router";
import { createTickerStore, TickerStoreProvider, type TickerStore } from "@/shell/ticker-store";
import { TooltipProvider } from "@/shell/ui/tooltip";

export interface RenderOptions {
  /** Initial path of the memory router (default "/"). */
  path?: string;
  queryClient?: QueryClient;
  store?: TickerStore;
}

export interface AppRender extends RenderResult {
  queryClient: QueryClient;
  store: TickerStore;
}

/** Renders with a query cache (no retries), a router kept in memory, the tooltip provider and a ticker store. */
export function renderWithApp(ui: ReactElement, options: RenderOptions = {}): AppRender {
  const queryClient = options.queryClient ?? createQueryClient({ retry: false });
  const store = options.store ?? createTickerStore();
  const result = render(
    <QueryClientProvider client={queryClient}>
      <TickerStoreProvider store={store}>
        <TooltipProvider>
          <Router history={memoryHistory(options.path ?? "/")}>{ui}</Router>
        </TooltipProvider>
      </TickerStoreProvider>
    </QueryClientProvider>,
  );
  return { ...result, queryClient, store };
}
