import { useEffect, useRef } from "react";
import { AppLayout } from "@/shell/app-layout";
import { AppRoutes } from "./app-routes";
import { SidebarProvider } from "@/shell/sidebar";
import { CriticalErrorScreen, LoadingState } from "@/shell/startup-screens";
import { useTickerStore } from "@/shell/ticker-store";

type Screen = "loading" | "error" | "layout";

/** Start-up screens until a ticker is active, then the layout with the routes. */
export function AppContent() {
  const store = useTickerStore();
  const { loading, activeTicker, error, load } = store;
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    console.log("[AppContent] Monitoring state:", { loading, hasActiveTicker: activeTicker !== null, error });
    load().catch((e: unknown) => console.error("[AppContent] loadTickers failed:", e));
    // Runs once per page start.
  }, []);

  const screen: Screen = loading && !activeTicker ? "loading" : error && !activeTicker ? "error" : "layout";

  useEffect(() => {
    if (screen === "loading") console.log("[AppContent] Rendering LoadingState");
    else if (screen === "error") console.error("[AppContent] Critical Error:", error);
    else console.log("[AppContent] Rendering AppLayout with routes");
  }, [screen, error]);

  if (screen === "loading") return <LoadingState />;
  if (screen === "error") return <CriticalErrorScreen error={error ?? ""} />;
  return (
    <SidebarProvider>
      <AppLayout>
        <AppRoutes />
      </AppLayout>
    </SidebarProvider>
  );
}
