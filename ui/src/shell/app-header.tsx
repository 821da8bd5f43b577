import { Search } from "lucide-react";
import { useEffect } from "react";
import { useLocation } from "./router";
import { SidebarTrigger, useSidebar } from "./sidebar";
import { Button } from "./ui/button";

// The pages' names as the user reads them, tax terms in their proper capitals.
const CRUMBS: Readonly<Record<string, string>> = {
  "spt-masa-ppn": "SPT Masa PPN",
  "spt-tahunan": "SPT Tahunan",
  equalisasi: "Equalisasi",
  ratio: "Rasio Keuangan",
  settings: "Pengaturan",
  ticker: "Info Klien",
  data: "Data",
  about: "Tentang",
  firm: "Mode Kantor",
};

/** "spt-masa-ppn" → "SPT Masa PPN"; an unknown segment in title case. */
export function crumbLabel(segment: string): string {
  const known = CRUMBS[segment];
  if (known) return known;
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
      <nav aria-label="Navigasi halaman" className="hidden items-center gap-1.5 text-sm text-muted-foreground md:flex">
        {/* A plain link on purpose: it reloads the page at "/". */}
        <a href="/" className="rounded-sm outline-none hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring">
          Beranda
        </a>
        {segments.map((s, i) => (
          <span key={`${i}-${s}`} className="flex items-center gap-1.5">
            <span aria-hidden="true">›</span>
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
