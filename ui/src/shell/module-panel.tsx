import { Link, useLocation } from "./router";
import { CONFIGURATION_GROUPS, TAX_MODULE_GROUPS, type NavGroup } from "./nav-items";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";

export interface ModulePanelProps {
  visible: boolean;
  /** Pinned: the panel takes its place beside the page; otherwise it lies over the page area. */
  pinned: boolean;
  onPointerInside(inside: boolean): void;
  /** A link was followed (the overlay then gets out of the way). */
  onNavigate(): void;
}

const SECTIONS: { title: string; groups: NavGroup[] }[] = [
  { title: "Modul Pajak", groups: TAX_MODULE_GROUPS },
  { title: "Konfigurasi", groups: CONFIGURATION_GROUPS },
];

/** Both navigation sections, whichever page is open. */
export function ModulePanel({ visible, pinned, onPointerInside, onNavigate }: ModulePanelProps) {
  const { pathname } = useLocation();
  const { activeTicker } = useTickerStore();

  return (
    <aside
      aria-label="Modules"
      aria-hidden={!visible}
      data-visible={visible}
      data-pinned={pinned}
      onMouseEnter={() => onPointerInside(true)}
      onMouseLeave={() => onPointerInside(false)}
      className={cn(
        "h-full shrink-0 overflow-hidden border-r bg-panel transition-all duration-300 ease-in-out",
        !pinned && "absolute top-0 left-full z-40 shadow-2xl",
        visible ? "w-64 translate-x-0 opacity-100" : "pointer-events-none w-0 -translate-x-4 opacity-0",
      )}
    >
      <div className="flex h-full w-64 flex-col">
        <div className="border-b px-4 py-4">
          <div className="text-[11px] font-bold tracking-wider text-muted-foreground uppercase">Klien Aktif</div>
          <div className="truncate text-base font-bold">
            {activeTicker ? String(activeTicker.ticker ?? "").toUpperCase() : "No Ticker"}
          </div>
          {activeTicker && <div className="truncate text-xs text-muted-foreground">{activeTicker.nama_perusahaan}</div>}
        </div>
        <nav className="flex-1 overflow-y-auto px-2 py-3">
          {SECTIONS.map((section) => (
            <section key={section.title} aria-label={section.title} className="mb-3">
              <h3 className="px-2 pb-2 text-[11px] font-bold tracking-wider text-muted-foreground uppercase">
                {section.title}
              </h3>
              {section.groups.map((group) => (
                <div key={group.title} className="mb-3">
                  <div className="px-2 pb-1 text-[10px] font-semibold tracking-wider text-muted-foreground/80 uppercase">
                    {group.title}
                  </div>
                  {group.items.map((item) => {
                    const active = item.path === pathname;
                    const Icon = item.icon;
                    return (
                      <Link
                        key={item.path}
                        to={item.path}
                        tabIndex={visible ? undefined : -1}
                        aria-current={active ? "page" : undefined}
                        onClick={onNavigate}
                        className={cn(
                          "flex items-center gap-2 rounded-md px-2 py-1.5 text-sm transition-colors outline-none focus-visible:ring-2 focus-visible:ring-ring",
                          active ? "bg-primary/10 font-bold text-primary" : "hover:bg-accent",
                        )}
                      >
                        <Icon className="size-4" />
                        {item.label}
                      </Link>
                    );
                  })}
                </div>
              ))}
            </section>
          ))}
        </nav>
      </div>
    </aside>
  );
}
