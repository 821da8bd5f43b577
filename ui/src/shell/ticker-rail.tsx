import { Plus, Settings } from "lucide-react";
import { useEffect, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { getEntities, validReply } from "@/data/commands";
import { UserTickerSchema, type UserTicker } from "@/data/schemas";
import { cn } from "./ui/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "./ui/tooltip";

export type HoveredItem = string | null;

/** The rail's own ticker read: every ticker entity made into a `UserTicker`; null while reading. */
function useRailTickers(): UserTicker[] | null {
  const [tickers, setTickers] = useState<UserTicker[] | null>(null);
  useEffect(() => {
    let live = true;
    getEntities({ entity_type: "ticker" })
      .then((reply) => validReply(reply).map((e) => UserTickerSchema.parse(e)))
      .then(
        (list) => live && setTickers(list),
        (e: unknown) => {
          console.error("Failed to load tickers:", e);
          if (live) setTickers([]);
        },
      );
    return () => {
      live = false;
    };
  }, []);
  return tickers;
}

export interface TickerRailProps {
  hovered: HoveredItem;
  onHover(item: HoveredItem): void;
  highlightedId: string | null;
  onHighlight(id: string): void;
}

export function TickerRail({ hovered, onHover, highlightedId, onHighlight }: TickerRailProps) {
  const tickers = useRailTickers();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const first = tickers?.[0];

  return (
    <nav
      aria-label="Ticker"
      className="flex h-full w-[72px] shrink-0 flex-col items-center bg-rail py-3 text-rail-foreground"
    >
      <div className="flex flex-1 flex-col items-center gap-2">
        {tickers === null ? (
          <div className="size-9 animate-pulse rounded-xl bg-white/15" data-testid="rail-placeholder" />
        ) : first ? (
          <div className="relative flex w-[72px] justify-center">
            <span
              className={cn(
                "absolute left-0 top-1/2 w-1 -translate-y-1/2 rounded-r-full bg-white transition-all",
                highlightedId === first.id ? "h-6" : hovered === first.id ? "h-2" : "h-0",
              )}
            />
            <button
              type="button"
              title={first.nama_perusahaan}
              onMouseEnter={() => onHover(first.id)}
              onClick={() => {
                onHighlight(first.id);
                if (pathname.startsWith("/settings")) navigate("/");
              }}
              className={cn(
                "flex size-9 items-center justify-center rounded-xl text-sm font-bold transition-colors",
                highlightedId === first.id
                  ? "bg-primary text-primary-foreground shadow-lg"
                  : "bg-white/10 hover:bg-white/20",
              )}
            >
              {String(first.ticker ?? "").slice(0, 2).toUpperCase()}
            </button>
          </div>
        ) : (
          <Tooltip>
            <TooltipTrigger asChild>
              <button
                type="button"
                aria-label="Add Ticker"
                className="flex size-9 items-center justify-center rounded-xl border border-dashed border-white/30 hover:bg-white/10"
              >
                <Plus className="size-4" />
              </button>
            </TooltipTrigger>
            <TooltipContent side="right">Add Ticker</TooltipContent>
          </Tooltip>
        )}
      </div>
      <div className="flex w-full flex-col items-center border-t border-white/15 pt-3">
        <button
          type="button"
          aria-label="Settings"
          onMouseEnter={() => onHover("settings")}
          onClick={() => navigate("/settings/about")}
          className="flex size-9 items-center justify-center rounded-xl hover:bg-white/10"
        >
          <Settings className="size-5" />
        </button>
      </div>
    </nav>
  );
}
