import { QueryClientProvider, type QueryClient } from "@/data/query-cache";
import { useState } from "react";
import { AppContent } from "./app-content";
import { BackupFailureNotice } from "./backup-failure-notice";
import { lazyPart } from "@/shell/lazy-part";
import { LinkInterceptor } from "@/shell/link-interceptor";
import { browserHistory, Router } from "@/shell/router";
import { ThemeProvider } from "@/shell/theme-provider";
import { TickerStoreProvider, type TickerStore } from "@/shell/ticker-store";
import { UnsavedChangesProvider } from "@/shell/unsaved-changes";

// The toaster's code loads beside the first view; toasts asked for before it is up wait for it.
const Toaster = lazyPart(
  () => import("@/shell/toaster").then((m) => m.Toaster),
  () => true,
);

/**
 * Providers from the outside in. The toaster stays mounted on every screen, so that the toasts of
 * the default-ticker step show even while the start-up screens replace the layout.
 */
export function App({ queryClient, store }: { queryClient: QueryClient; store: TickerStore }) {
  const [history] = useState(browserHistory);
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <LinkInterceptor>
          <TickerStoreProvider store={store}>
            <div className="h-screen w-full overflow-auto overscroll-y-none">
              <Router history={history}>
                <UnsavedChangesProvider>
                  <AppContent />
                </UnsavedChangesProvider>
              </Router>
            </div>
            <Toaster />
            <BackupFailureNotice />
          </TickerStoreProvider>
        </LinkInterceptor>
      </ThemeProvider>
    </QueryClientProvider>
  );
}
