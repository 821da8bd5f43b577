import { jsx as _jsx } from "react/jsx-runtime";
import { QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { createQueryClient } from "@/data/query-client";
import { createTickerStore, TickerStoreProvider } from "@/shell/ticker-store";
import { TooltipProvider } from "@/shell/ui/tooltip";
/** Renders with a query cache (no retries), a memory router, the tooltip provider and a ticker store. */
export function renderWithApp(ui, options = {}) {
    const queryClient = options.queryClient ?? createQueryClient({ retry: false });
    const store = options.store ?? createTickerStore(queryClient);
    const result = render(_jsx(QueryClientProvider, { client: queryClient, children: _jsx(TickerStoreProvider, { store: store, children: _jsx(TooltipProvider, { children: _jsx(MemoryRouter, { initialEntries: [options.path ?? "/"], children: ui }) }) }) }));
    return { ...result, queryClient, store };
}
