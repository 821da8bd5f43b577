import { Link, useLocation } from "react-router";
import { CONFIGURATION_GROUPS, showsConfiguration, TAX_MODULE_GROUPS } from "./nav-items";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";

export interface ModulePanelProps {
  visible: boolean;
  hovered: string | null;
  onPointerInside(inside: boolean): void;
}

export function ModulePanel({ visible, hovered, onPointerInside }: ModulePanelProps) {
  const { pathname } = useLocation();
  const { activeTicker } = useTickerStore();
  const config = showsConfiguration(hovered, pathname);
  const groups = config ? CONFIGURATION_GROUPS : TAX_MODULE_GROUPS;

  return (
    <aside
      aria-label="Modules"
      aria-hidden={!visible}
      data-visible={visible}
      onMouseEnter={() => onPointerInside(true)}
      onMouseLeave={() => onPointerInside(false)}
      className={cn(
        "h-full shrink-0 overflow-hidden border-r bg-panel transition-all duration-300 ease-in-out",
        visible ? "w-64 translate-x-0 opacity-100" : "pointer-events-none w-0 -translate-x-4 opacity-0",
      )}
    >
      <div className="flex h-full w-64 flex-col">
        <div className="border-b px-4 py-4">
          <div className="text-[11px] font-bold uppercase tracking-wider text-muted-foreground">
            {config ? "Configuration" : "Tax Modules"}
          </div>
          <div className="truncate text-base font-bold">
            {activeTicker ? String(activeTicker.ticker ?? "").toUpperCase() : "No Ticker"}
          </div>
        </div>
        <nav className="flex-1 overflow-y-auto px-2 py-3">
          {groups.map((group) => (
            <div key={group.title} className="mb-4">
              <div className="px-2 pb-1 text-[11px] font-bold uppercase tracking-wider text-muted-foreground">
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
                    className={cn(
                      "flex items-center gap-2 rounded-md px-2 py-1.5 text-sm transition-colors",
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
        </nav>
      </div>
    </aside>
  );
}
