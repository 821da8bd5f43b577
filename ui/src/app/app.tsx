import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { AppContent } from "./app-content";
import { BackupFailureNotice } from "./backup-failure-notice";
import { lazyPart } from "@/shell/lazy-part";
import { LinkInterceptor } from "@/shell/link-interceptor";
import { ThemeProvider } from "@/shell/theme-provider";
import { TickerStoreProvider, type TickerStore } from "@/shell/ticker-store";
import { UnsavedChangesProvider } from "@/shell/unsaved-changes";

// The toaster's code loads beside the first view; toasts asked for before it is up wait for it.
const Toaster = lazyPart(
  () => import("@/shell/toaster").then((m) => m.Toaster),
  () => true,
);

/**
 * One route that holds the whole content, whose own routes are matched inside it. A data router,
 * so that the unsaved-changes guard can hold a navigation until the user has answered.
 */
function createAppRouter() {
  return createBrowserRouter([
    {
      path: "*",
      element: (
        <UnsavedChangesProvider>
          <AppContent />
        </UnsavedChangesProvider>
      ),
    },
  ]);
}

/**
 * Providers from the outside in. The toaster stays mounted on every screen, so that the toasts of
 * the default-ticker step show even while the start-up screens replace the layout.
 */
export function App({ queryClient, store }: { queryClient: QueryClient; store: TickerStore }) {
  const [router] = useState(createAppRouter);
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <LinkInterceptor>
          <TickerStoreProvider store={store}>
            <div className="h-screen w-full overflow-auto overscroll-y-none">
              <RouterProvider router={router} />
            </div>
            <Toaster />
            <BackupFailureNotice />
          </TickerStoreProvider>
        </LinkInterceptor>
      </ThemeProvider>
    </QueryClientProvider>
  );
}
