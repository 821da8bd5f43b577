import { useCallback, useEffect, useRef, useState, type FocusEvent, type ReactNode } from "react";
import { AppHeader } from "./app-header";
import { ClientDialogsProvider } from "./client-dialogs";
import { useClientSwitchGuard } from "./client-switch-guard";
import { lazyPart } from "./lazy-part";
import { ModulePanel } from "./module-panel";
import { useSidebar } from "./sidebar";
import { TickerRail, type HoveredItem } from "./ticker-rail";
import { useTickerStore } from "./ticker-store";

// Neither is needed before the first view. The palette's code loads when it first opens; the
// help panel's with the layout, since its keys (F1, ?) are its own.
const CommandPalette = lazyPart(
  () => import("./command-palette").then((m) => m.CommandPalette),
  (p: { open: boolean; onOpenChange(open: boolean): void }) => p.open,
);
const ShortcutsHelp = lazyPart(
  () => import("./shortcuts-help").then((m) => m.ShortcutsHelp),
  () => true,
);
// What others save on the firm's server, and its connection; loads beside the first view.
const StoreEvents = lazyPart(
  () => import("./store-events").then((m) => m.StoreEvents),
  () => true,
);

function isKeyboardFocus(target: EventTarget | null): boolean {
  try {
    return target instanceof Element && target.matches(":focus-visible");
  } catch {
    return false;
  }
}

/** Ctrl+K opens the palette anywhere, and closes it again. */
function usePaletteShortcut(open: boolean, setOpen: (open: boolean) => void) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === "k" || e.key === "K")) {
        e.preventDefault();
        setOpen(!open);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open, setOpen]);
}

/** Ctrl+1 to Ctrl+9 switch to the first nine clients of the rail. */
function useClientShortcuts() {
  const { tickers, switchTo } = useTickerStore();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!e.ctrlKey || e.altKey || e.metaKey || e.shiftKey || !/^[1-9]$/.test(e.key)) return;
      const target = tickers[Number(e.key) - 1];
      if (!target) return;
      e.preventDefault();
      void switchTo(target.id);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [tickers, switchTo]);
}

export function AppLayout({ children }: { children: ReactNode }) {
  const { open: pinned } = useSidebar();
  const [hovered, setHovered] = useState<HoveredItem>(null);
  const [overPanel, setOverPanel] = useState(false);
  const [keyboardInside, setKeyboardInside] = useState(false);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const navRef = useRef<HTMLDivElement>(null);
  useClientShortcuts();
  usePaletteShortcut(paletteOpen, setPaletteOpen);
  useClientSwitchGuard();

  const dismiss = useCallback(() => {
    setHovered(null);
    setOverPanel(false);
    setKeyboardInside(false);
  }, []);

  // The panel opens for the pointer and for keyboard focus in the rail or panel; a mouse click
  // that leaves focus on a rail button does not hold it open.
  const onFocus = (e: FocusEvent) => {
    if (isKeyboardFocus(e.target)) setKeyboardInside(true);
  };
  const onBlur = (e: FocusEvent) => {
    if (!navRef.current?.contains(e.relatedTarget as Node | null)) setKeyboardInside(false);
  };

  return (
    <ClientDialogsProvider>
      <div className="flex h-full w-full">
        <div
          ref={navRef}
          className="relative z-40 flex h-full shrink-0"
          onMouseLeave={() => {
            setHovered(null);
            setOverPanel(false);
          }}
          onFocus={onFocus}
          onBlur={onBlur}
          onKeyDown={(e) => {
            if (e.key !== "Escape" || pinned) return;
            dismiss();
            navRef.current?.querySelector<HTMLElement>('nav[aria-label="Klien"] button[aria-current="true"]')?.focus();
          }}
        >
          <TickerRail hovered={hovered} onHover={setHovered} />
          <ModulePanel
            visible={pinned || hovered !== null || overPanel || keyboardInside}
            pinned={pinned}
            onPointerInside={setOverPanel}
            onNavigate={() => !pinned && dismiss()}
          />
        </div>
        <div className="flex h-full min-w-0 flex-1 flex-col">
          <AppHeader onOpenPalette={() => setPaletteOpen(true)} />
          <main className="min-h-0 flex-1 overflow-auto">
            {/* The card is exactly as high as the area: a view's table scrolls inside it, longer
                pages scroll the card, and the page never shows two vertical scroll bars. */}
            <div className="h-full p-3 md:p-4">
              <div className="flex h-full min-w-full flex-col overflow-auto rounded-2xl border bg-card shadow-xl">
                {children}
              </div>
            </div>
          </main>
        </div>
      </div>
      <CommandPalette open={paletteOpen} onOpenChange={setPaletteOpen} />
      <ShortcutsHelp />
      <StoreEvents />
    </ClientDialogsProvider>
  );
}
