import { useState, type ReactNode } from "react";
import { AppHeader } from "./app-header";
import { ModulePanel } from "./module-panel";
import { TickerRail, type HoveredItem } from "./ticker-rail";

export function AppLayout({ children }: { children: ReactNode }) {
  const [hovered, setHovered] = useState<HoveredItem>(null);
  const [highlightedId, setHighlightedId] = useState<string | null>(null);
  const [overPanel, setOverPanel] = useState(false);

  return (
    <div className="flex h-full w-full">
      <div
        className="flex h-full shrink-0"
        onMouseLeave={() => {
          setHovered(null);
          setOverPanel(false);
        }}
      >
        <TickerRail hovered={hovered} onHover={setHovered} highlightedId={highlightedId} onHighlight={setHighlightedId} />
        <ModulePanel visible={hovered !== null || overPanel} hovered={hovered} onPointerInside={setOverPanel} />
      </div>
      <div className="flex h-full min-w-0 flex-1 flex-col">
        <AppHeader />
        <main className="min-h-0 flex-1 overflow-auto">
          <div className="p-6 md:p-8">
            <div className="min-w-full overflow-hidden rounded-2xl border bg-card shadow-xl">{children}</div>
          </div>
        </main>
      </div>
    </div>
  );
}
