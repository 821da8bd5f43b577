import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { QueryClientProvider } from "@tanstack/react-query";
import { useState } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { AppContent } from "./app-content";
import { BackupFailureNotice } from "./backup-failure-notice";
import { LinkInterceptor } from "@/shell/link-interceptor";
import { ThemeProvider } from "@/shell/theme-provider";
import { TickerStoreProvider } from "@/shell/ticker-store";
import { Toaster } from "@/shell/toaster";
import { UnsavedChangesProvider } from "@/shell/unsaved-changes";
/**
 * One route that holds the whole content, whose own routes are matched inside it. A data router,
 * so that the unsaved-changes guard can hold a navigation until the user has answered.
 */
function createAppRouter() {
    return createBrowserRouter([
        {
            path: "*",
            element: (_jsx(UnsavedChangesProvider, { children: _jsx(AppContent, {}) })),
        },
    ]);
}
/**
 * Providers from the outside in. The toaster stays mounted on every screen, so that the toasts of
 * the default-ticker step show even while the start-up screens replace the layout.
 */
export function App({ queryClient, store }) {
    const [router] = useState(createAppRouter);
    return (_jsx(QueryClientProvider, { client: queryClient, children: _jsx(ThemeProvider, { children: _jsx(LinkInterceptor, { children: _jsxs(TickerStoreProvider, { store: store, children: [_jsx("div", { className: "h-screen w-full overflow-auto overscroll-y-none", children: _jsx(RouterProvider, { router: router }) }), _jsx(Toaster, {}), _jsx(BackupFailureNotice, {})] }) }) }) }));
}
