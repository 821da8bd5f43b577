import { Bell, ChevronRight } from "lucide-react";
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

export function AppHeader() {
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
        <a href="/" className="hover:text-foreground">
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
        <Button variant="ghost" size="icon" aria-label="Notifications">
          <Bell />
        </Button>
      </div>
    </header>
  );
}
