import { PanelLeft } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { Button } from "./ui/button";

export const SIDEBAR_COOKIE = "sidebar_state";
const SIDEBAR_COOKIE_MAX_AGE = 60 * 60 * 24 * 7;

interface SidebarContextValue {
  /** The module panel is pinned open beside the page (otherwise it lies over the page on demand). */
  open: boolean;
  state: "expanded" | "collapsed";
  toggleSidebar(): void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

/** The pinned flag as the cookie last recorded it; unpinned when there is none. */
export function readPinnedCookie(cookie: string): boolean {
  return cookie.split(";").some((part) => part.trim() === `${SIDEBAR_COOKIE}=true`);
}

/** Holds the module panel's pinned flag; the cookie keeps it for the next start. */
export function SidebarProvider({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(() => readPinnedCookie(document.cookie));

  const toggleSidebar = useCallback(() => {
    setOpen((o) => {
      const next = !o;
      document.cookie = `${SIDEBAR_COOKIE}=${next}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
      return next;
    });
  }, []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.key === "b" || e.key === "B") && (e.metaKey || e.ctrlKey)) {
        e.preventDefault();
        toggleSidebar();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [toggleSidebar]);

  const value = useMemo<SidebarContextValue>(
    () => ({ open, state: open ? "expanded" : "collapsed", toggleSidebar }),
    [open, toggleSidebar],
  );
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarContextValue {
  const ctx = useContext(SidebarContext);
  if (!ctx) throw new Error("useSidebar needs a SidebarProvider");
  return ctx;
}

export function SidebarTrigger({ onClick }: { onClick?: () => void }) {
  const { toggleSidebar, open } = useSidebar();
  return (
    <Button
      variant="ghost"
      size="icon"
      className="size-8"
      aria-pressed={open}
      title={open ? "Lepas panel modul (Ctrl+B)" : "Sematkan panel modul (Ctrl+B)"}
      onClick={() => {
        onClick?.();
        toggleSidebar();
      }}
    >
      <PanelLeft />
      <span className="sr-only">Buka atau Tutup Panel</span>
    </Button>
  );
}
