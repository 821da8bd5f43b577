import { CircleCheck, Info, OctagonX, TriangleAlert } from "lucide-react";
import { useEffect, useRef, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { currentToasts, subscribeToasts, toast, type Toast, type ToastKind } from "./notify";

/** At most this many at once; later ones wait for a place. */
const VISIBLE = 3;
const DURATION = 4000;

const ICONS: Record<ToastKind, typeof Info> = {
  success: CircleCheck,
  info: Info,
  warning: TriangleAlert,
  error: OctagonX,
};

/**
 * The toasts in the bottom right corner, newest at the bottom, side by side rather than stacked so
 * that a warning never hides behind a success that came with it. They stay reachable while a
 * dialog is open.
 */
export function Toaster() {
  const all = useSyncExternalStore(subscribeToasts, currentToasts, currentToasts);
  const shown = all.slice(0, VISIBLE);
  return createPortal(
    <section aria-label="Notifikasi" aria-live="polite" data-stays-live="" className="pointer-events-none fixed right-4 bottom-4 z-[100] w-[356px] max-w-[calc(100vw-2rem)]">
      <ol className="flex flex-col gap-2">
        {shown.map((t) => (
          <ToastItem key={t.id} toast={t} />
        ))}
      </ol>
    </section>,
    document.body,
  );
}

/** One toast: it goes after its time, which stops while the pointer is on it. */
function ToastItem({ toast: t }: { toast: Toast }) {
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const start = () => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => toast.dismiss(t.id), t.duration ?? DURATION);
  };
  const stop = () => clearTimeout(timer.current);
  useEffect(() => {
    start();
    return stop;
    // The time starts once, when the toast is first shown.
  }, []);

  const Icon = ICONS[t.kind];
  return (
    <li
      data-toast=""
      data-type={t.kind}
      onMouseEnter={stop}
      onMouseLeave={start}
      className="pointer-events-auto flex items-center gap-2 rounded-[var(--radius)] border bg-popover p-4 text-[13px] text-popover-foreground shadow-lg"
    >
      <Icon className="size-4 shrink-0" aria-hidden />
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <div data-title="" className="font-medium">
          {t.message}
        </div>
        {t.description !== undefined && (
          <div data-description="" className="text-muted-foreground">
            {t.description}
          </div>
        )}
      </div>
      {t.action && (
        <button
          type="button"
          className="shrink-0 rounded-md bg-primary px-2 py-1 text-xs font-medium text-primary-foreground"
          onClick={() => {
            toast.dismiss(t.id);
            t.action!.onClick();
          }}
        >
          {t.action.label}
        </button>
      )}
    </li>
  );
}
