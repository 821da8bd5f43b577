import { ChevronRight, Search } from "lucide-react";
import { useEffect } from "react";
import { useLocation } from "react-router";
import { SidebarTrigger, useSidebar } from "./sidebar";
import { Button } from "./ui/button";

/** "spt-masa-ppn" → "Spt Masa Ppn". */
export function crumbLabel(segment: string): string {
  return segment
    .replace(/-/g, " ")
    .split(" ")
    .map((w) => (w ? w[0]!.toUpperCase() + w.slice(1) : w))
    .join(" ");
}

export function AppHeader({ onOpenPalette }: { onOpenPalette(): void }) {
  const { pathname } = useLocation();
  const { state, open } = useSidebar();
  const segments = pathname.split("/").filter(Boolean);

  useEffect(() => {
    console.log("[AppHeader] Sidebar State:", state, open);
  }, [state, open]);

  return (
    <header className="sticky top-0 z-40 flex h-14 shrink-0 items-center gap-2 border-b bg-background/95 px-4 backdrop-blur">
      <SidebarTrigger onClick={() => console.log("[AppHeader] SidebarTrigger clicked")} />
      <nav aria-label="Breadcrumb" className="hidden items-center gap-1.5 text-sm text-muted-foreground md:flex">
        {/* A plain link on purpose: it reloads the page at "/". */}
        <a href="/" className="rounded-sm outline-none hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring">
          Home
        </a>
        {segments.map((s, i) => (
          <span key={`${i}-${s}`} className="flex items-center gap-1.5">
            <ChevronRight className="size-3.5" />
            <span className={i === segments.length - 1 ? "text-foreground" : undefined}>{crumbLabel(s)}</span>
          </span>
        ))}
      </nav>
      <div className="ml-auto">
        <Button variant="outline" size="sm" onClick={onOpenPalette} className="gap-2 text-muted-foreground">
          <Search />
          Cari klien atau tampilan
          <kbd className="rounded border bg-muted px-1.5 font-sans text-[10px] font-semibold">Ctrl K</kbd>
        </Button>
      </div>
    </header>
  );
}
