import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { BrowserRouter } from "react-router";
import { AppContent } from "./app-content";
import { BackupFailureNotice } from "./backup-failure-notice";
import { LinkInterceptor } from "@/shell/link-interceptor";
import { ThemeProvider } from "@/shell/theme-provider";
import { TickerStoreProvider, type TickerStore } from "@/shell/ticker-store";
import { Toaster } from "@/shell/toaster";

/**
 * Providers from the outside in. The toaster stays mounted on every screen, so that the toasts of
 * the default-ticker step show even while the start-up screens replace the layout.
 */
export function App({ queryClient, store }: { queryClient: QueryClient; store: TickerStore }) {
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <LinkInterceptor>
          <TickerStoreProvider store={store}>
            <div className="h-screen w-full overflow-auto overscroll-y-none">
              <BrowserRouter>
                <AppContent />
              </BrowserRouter>
            </div>
            <Toaster />
            <BackupFailureNotice />
          </TickerStoreProvider>
        </LinkInterceptor>
      </ThemeProvider>
    </QueryClientProvider>
  );
}
