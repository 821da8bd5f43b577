import { useEffect, useRef } from "react";
import { AppLayout } from "@/shell/app-layout";
import { AppRoutes } from "./app-routes";
import { SidebarProvider } from "@/shell/sidebar";
import { CriticalErrorScreen, LoadingState } from "@/shell/startup-screens";
import { FirstClientGuide } from "@/shell/first-client-guide";
import { useTickerStore } from "@/shell/ticker-store";

type Screen = "loading" | "error" | "guide" | "layout";

/** Start-up screens until a ticker is active (the guide on a first start), then the layout with the routes. */
export function AppContent() {
  const store = useTickerStore();
  const { loading, activeTicker, error, firstStart, load } = store;
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    console.log("[AppContent] Monitoring state:", { loading, hasActiveTicker: activeTicker !== null, error });
    load().catch((e: unknown) => console.error("[AppContent] loadTickers failed:", e));
    // Runs once per page start.
  }, []);

  const screen: Screen = activeTicker
    ? "layout"
    : loading
      ? "loading"
      : error
        ? "error"
        : firstStart
          ? "guide"
          : "layout";

  useEffect(() => {
    if (screen === "loading") console.log("[AppContent] Rendering LoadingState");
    else if (screen === "error") console.error("[AppContent] Critical Error:", error);
    else if (screen === "guide") console.log("[AppContent] Rendering the first-client guide");
    else console.log("[AppContent] Rendering AppLayout with routes");
  }, [screen, error]);

  if (screen === "loading") return <LoadingState />;
  if (screen === "error") return <CriticalErrorScreen error={error ?? ""} />;
  if (screen === "guide") return <FirstClientGuide />;
  return (
    <SidebarProvider>
      <AppLayout>
        <AppRoutes />
      </AppLayout>
    </SidebarProvider>
  );
}
