import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { render, type RenderResult } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter } from "react-router";
import { createQueryClient } from "@/data/query-client";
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

/** Renders with a query cache (no retries), a memory router, the tooltip provider and a ticker store. */
export function renderWithApp(ui: ReactElement, options: RenderOptions = {}): AppRender {
  const queryClient = options.queryClient ?? createQueryClient({ retry: false });
  const store = options.store ?? createTickerStore();
  const result = render(
    <QueryClientProvider client={queryClient}>
      <TickerStoreProvider store={store}>
        <TooltipProvider>
          <MemoryRouter initialEntries={[options.path ?? "/"]}>{ui}</MemoryRouter>
        </TooltipProvider>
      </TickerStoreProvider>
    </QueryClientProvider>,
  );
  return { ...result, queryClient, store };
}
