import { History } from "lucide-react";
import { useEffect, useRef } from "react";

/** The context menu of a grid cell, at the pointer. */
export function CellMenu({ x, y, onHistory, onClose }: { x: number; y: number; onHistory: () => void; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    ref.current?.querySelector<HTMLElement>("[role='menuitem']")?.focus();
    const away = (e: Event) => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    document.addEventListener("pointerdown", away, true);
    return () => document.removeEventListener("pointerdown", away, true);
  }, [onClose]);
  return (
    <div
      ref={ref}
      role="menu"
      aria-label="Menu sel"
      className="fixed z-50 min-w-40 rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
      style={{ left: x, top: y }}
      onKeyDown={(e) => {
        if (e.key === "Escape") {
          e.preventDefault();
          onClose();
        }
      }}
    >
      <button
        type="button"
        role="menuitem"
        className="flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-left text-sm outline-none hover:bg-accent focus:bg-accent"
        onClick={onHistory}
      >
        <History className="size-4" />
        Riwayat
        <span className="ml-auto text-xs text-muted-foreground">Ctrl+H</span>
      </button>
    </div>
  );
}
