import { jsx as _jsx } from "react/jsx-runtime";
import { useEffect, useRef } from "react";
import { AppLayout } from "@/shell/app-layout";
import { AppRoutes } from "./app-routes";
import { SidebarProvider } from "@/shell/sidebar";
import { CriticalErrorScreen, LoadingState } from "@/shell/startup-screens";
import { useTickerStore } from "@/shell/ticker-store";
import { TooltipProvider } from "@/shell/ui/tooltip";
/** Start-up screens until a ticker is active, then the layout with the routes. */
export function AppContent() {
    const store = useTickerStore();
    const { loading, activeTicker, error, load } = store;
    const started = useRef(false);
    useEffect(() => {
        if (started.current)
            return;
        started.current = true;
        console.log("[AppContent] Monitoring state:", { loading, hasActiveTicker: activeTicker !== null, error });
        load().catch((e) => console.error("[AppContent] loadTickers failed:", e));
        // Runs once per page start.
    }, []);
    const screen = loading && !activeTicker ? "loading" : error && !activeTicker ? "error" : "layout";
    useEffect(() => {
        if (screen === "loading")
            console.log("[AppContent] Rendering LoadingState");
        else if (screen === "error")
            console.error("[AppContent] Critical Error:", error);
        else
            console.log("[AppContent] Rendering AppLayout with routes");
    }, [screen, error]);
    if (screen === "loading")
        return _jsx(LoadingState, {});
    if (screen === "error")
        return _jsx(CriticalErrorScreen, { error: error ?? "" });
    return (_jsx(TooltipProvider, { children: _jsx(SidebarProvider, { children: _jsx(AppLayout, { children: _jsx(AppRoutes, {}) }) }) }));
}
