import { Archive, Plus, Settings } from "lucide-react";
import type { ReactNode } from "react";
import { useLocation, useNavigate } from "./router";
import { HOME_PATH, ROUTES, SETTINGS_PREFIX } from "./routes";
import { useClientDialogs } from "./client-dialogs";
import { normalCode } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";

export type HoveredItem = string | null;

export interface TickerRailProps {
  hovered: HoveredItem;
  onHover(item: HoveredItem): void;
}

function RailIconButton(props: { label: string; onClick(): void; onMouseEnter?: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-label={props.label}
      title={props.label}
      onMouseEnter={props.onMouseEnter}
      onClick={props.onClick}
      className={cn(RAIL_BUTTON, "hover:bg-white/10")}
    >
      {props.children}
    </button>
  );
}

const RAIL_BUTTON =
  "flex size-11 items-center justify-center rounded-xl outline-none transition-colors focus-visible:ring-2 focus-visible:ring-white focus-visible:ring-offset-2 focus-visible:ring-offset-rail";

/** One button per active client, in a stable order; the active one is marked; "Tambah Klien" at the end. */
export function TickerRail({ hovered, onHover }: TickerRailProps) {
  const { tickers, activeTicker, switchTo } = useTickerStore();
  const { openAddClient, openArchive } = useClientDialogs();
  const navigate = useNavigate();
  const { pathname } = useLocation();

  const choose = (id: string) => {
    void switchTo(id).then((switched) => {
      // The settings page follows the client; the other settings pages make way for its papers.
      if (switched && pathname.startsWith(SETTINGS_PREFIX) && pathname !== ROUTES.clientSettings) navigate(HOME_PATH);
    });
  };

  return (
    <nav aria-label="Klien" className="flex h-full w-[72px] shrink-0 flex-col items-center bg-rail py-3 text-rail-foreground">
      <ul className="flex min-h-0 w-full flex-1 flex-col items-center gap-2 overflow-y-auto py-1 [scrollbar-width:none]">
        {tickers.map((t, i) => {
          const active = activeTicker?.id === t.id;
          const code = normalCode(t.ticker);
          return (
            <li key={t.id} className="relative flex w-[72px] shrink-0 justify-center">
              <span
                aria-hidden
                className={cn(
                  "absolute top-1/2 left-0 w-1 -translate-y-1/2 rounded-r-full bg-white transition-all",
                  active ? "h-6" : hovered === t.id ? "h-2" : "h-0",
                )}
              />
              <button
                type="button"
                title={`${code} — ${t.nama_perusahaan}${i < 9 ? ` (Ctrl+${i + 1})` : ""}`}
                aria-label={`${code} — ${t.nama_perusahaan}`}
                aria-current={active ? "true" : undefined}
                data-client-code={code}
                onMouseEnter={() => onHover(t.id)}
                onClick={() => choose(t.id)}
                className={cn(
                  RAIL_BUTTON,
                  "overflow-hidden px-0.5 text-[11px] leading-none font-bold tracking-tight",
                  active ? "bg-primary text-primary-foreground shadow-lg" : "bg-white/10 hover:bg-white/20",
                )}
              >
                <span className="truncate">{code.slice(0, 5)}</span>
              </button>
            </li>
          );
        })}
        <li className="flex w-[72px] shrink-0 justify-center">
          <button
            type="button"
            aria-label="Tambah Klien"
            title="Tambah Klien"
            onClick={openAddClient}
            className={cn(RAIL_BUTTON, "border border-dashed border-white/30 hover:bg-white/10")}
          >
            <Plus className="size-4" />
          </button>
        </li>
      </ul>
      <div className="flex w-full flex-col items-center gap-2 border-t border-white/15 pt-3">
        <RailIconButton label="Arsip Klien" onClick={openArchive}>
          <Archive className="size-5" />
        </RailIconButton>
        <RailIconButton label="Pengaturan" onMouseEnter={() => onHover("settings")} onClick={() => navigate(ROUTES.aboutSettings)}>
          <Settings className="size-5" />
        </RailIconButton>
      </div>
    </nav>
  );
}
