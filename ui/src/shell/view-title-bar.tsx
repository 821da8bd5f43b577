import type { ReactNode } from "react";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";

/**
 * Whose figures these are: the active client's company name, NPWP and code. It sits in every
 * working paper's title bar and on the settings page, so a screenshot or printout names the client.
 */
export function ActiveClientIdentity({ className }: { className?: string }) {
  const { activeTicker } = useTickerStore();
  if (!activeTicker) return null;
  const npwp = activeTicker.npwp?.trim() ? activeTicker.npwp : "—";
  return (
    <p
      data-testid="client-identity"
      className={cn("flex min-w-0 flex-wrap items-center gap-x-2 text-xs text-muted-foreground", className)}
    >
      <span className="font-semibold text-foreground" data-testid="client-name">
        {activeTicker.nama_perusahaan}
      </span>
      <span aria-hidden>·</span>
      <span>
        NPWP <span className="tabular-nums" data-testid="client-npwp">{npwp}</span>
      </span>
      <span aria-hidden>·</span>
      <span className="rounded bg-muted px-1.5 py-px font-semibold text-foreground" data-testid="client-code">
        {String(activeTicker.ticker ?? "").toUpperCase()}
      </span>
    </p>
  );
}

export interface ViewTitleBarProps {
  title: ReactNode;
  /** The view's own controls, placed after the title (year list, edit toggle, save). */
  children?: ReactNode;
  /** Buttons at the right end of the bar that act on the whole view (export, print). */
  actions?: ReactNode;
}

/** The bar above a working paper: title and active client at the left, controls, then actions. */
export function ViewTitleBar({ title, children, actions }: ViewTitleBarProps) {
  return (
    <div className="flex flex-wrap items-center gap-x-3 gap-y-2 border-b px-4 py-3" data-testid="view-title-bar">
      <div className="flex min-w-0 flex-col gap-0.5">
        <h2 className="text-lg leading-tight font-bold">{title}</h2>
        <ActiveClientIdentity />
      </div>
      {/* Takes the free space, so the view's controls and the actions sit together at the right. */}
      <div className="flex-1" aria-hidden />
      {children}
      {actions && (
        <div className="flex items-center gap-2" data-testid="view-actions">
          {actions}
        </div>
      )}
    </div>
  );
}
