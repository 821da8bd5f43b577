import {
  cloneElement,
  createContext,
  useContext,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type FocusEvent,
  type HTMLAttributes,
  type PointerEvent,
  type ReactElement,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { cn } from "./cn";

// A text that shows beside an element while the pointer rests on it or it has the focus. The
// pointer waits the provider's delay first; the focus, Escape, a click and a scroll act at once.

const DelayContext = createContext(0);

/** Tooltips inside wait this long after the pointer comes (default: none). */
export function TooltipProvider({ delayDuration = 0, children }: { delayDuration?: number; children?: ReactNode }) {
  return <DelayContext.Provider value={delayDuration}>{children}</DelayContext.Provider>;
}

interface TooltipState {
  open: boolean;
  trigger: HTMLElement | null;
  id: string;
  show(trigger: HTMLElement, at: "once" | "after delay"): void;
  hide(): void;
}

const TooltipContext = createContext<TooltipState | null>(null);

function useTooltip(): TooltipState {
  const tooltip = useContext(TooltipContext);
  if (!tooltip) throw new Error("TooltipTrigger and TooltipContent belong inside a Tooltip");
  return tooltip;
}

export function Tooltip({ children }: { children?: ReactNode }) {
  const delay = useContext(DelayContext);
  const [open, setOpen] = useState(false);
  const [trigger, setTrigger] = useState<HTMLElement | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const id = useId();
  useEffect(() => () => clearTimeout(timer.current), []);

  useEffect(() => {
    if (!open) return;
    const close = () => setOpen(false);
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && close();
    window.addEventListener("keydown", onKey);
    // Placed once where the trigger was: a scroll would leave it behind.
    window.addEventListener("scroll", close, true);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("scroll", close, true);
    };
  }, [open]);

  const state = useMemo<TooltipState>(
    () => ({
      open,
      trigger,
      id,
      show(element, at) {
        setTrigger(element);
        clearTimeout(timer.current);
        if (at === "once" || delay <= 0) setOpen(true);
        else timer.current = setTimeout(() => setOpen(true), delay);
      },
      hide() {
        clearTimeout(timer.current);
        setOpen(false);
      },
    }),
    [open, trigger, id, delay],
  );
  return <TooltipContext.Provider value={state}>{children}</TooltipContext.Provider>;
}

type TriggerProps = HTMLAttributes<HTMLElement>;

/** Lends the tooltip's handlers to its one child element (always `asChild`, as the page uses it). */
export function TooltipTrigger({ children }: { asChild?: boolean; children: ReactElement<TriggerProps> }) {
  const tooltip = useTooltip();
  const own = children.props;
  return cloneElement(children, {
    "aria-describedby": tooltip.open ? tooltip.id : own["aria-describedby"],
    onPointerEnter: (e: PointerEvent<HTMLElement>) => {
      own.onPointerEnter?.(e);
      if (e.pointerType !== "touch") tooltip.show(e.currentTarget, "after delay");
    },
    onPointerLeave: (e: PointerEvent<HTMLElement>) => {
      own.onPointerLeave?.(e);
      tooltip.hide();
    },
    onPointerDown: (e: PointerEvent<HTMLElement>) => {
      own.onPointerDown?.(e);
      tooltip.hide();
    },
    onFocus: (e: FocusEvent<HTMLElement>) => {
      own.onFocus?.(e);
      tooltip.show(e.currentTarget, "once");
    },
    onBlur: (e: FocusEvent<HTMLElement>) => {
      own.onBlur?.(e);
      tooltip.hide();
    },
  });
}

type Side = "top" | "right" | "bottom" | "left";
const OPPOSITE: Record<Side, Side> = { top: "bottom", bottom: "top", left: "right", right: "left" };
const MARGIN = 4;

/**
 * Where the content goes on `side` of the trigger, on the other side when it does not fit in the
 * window there, and kept inside the window along the side.
 */
export function placeTooltip(
  trigger: DOMRect,
  content: { width: number; height: number },
  side: Side,
  offset: number,
  view: { width: number; height: number },
): { left: number; top: number; side: Side } {
  const at = (s: Side) => {
    switch (s) {
      case "top":
        return { left: trigger.left + (trigger.width - content.width) / 2, top: trigger.top - offset - content.height };
      case "bottom":
        return { left: trigger.left + (trigger.width - content.width) / 2, top: trigger.bottom + offset };
      case "left":
        return { left: trigger.left - offset - content.width, top: trigger.top + (trigger.height - content.height) / 2 };
      case "right":
        return { left: trigger.right + offset, top: trigger.top + (trigger.height - content.height) / 2 };
    }
  };
  const fits = ({ left, top }: { left: number; top: number }) =>
    left >= MARGIN && top >= MARGIN && left + content.width <= view.width - MARGIN && top + content.height <= view.height - MARGIN;
  const wanted = at(side);
  const other = at(OPPOSITE[side]);
  const [place, chosen] = fits(wanted) || !fits(other) ? [wanted, side] : [other, OPPOSITE[side]];
  const clamp = (v: number, size: number, room: number) => Math.max(MARGIN, Math.min(v, room - MARGIN - size));
  return {
    left: clamp(place.left, content.width, view.width),
    top: clamp(place.top, content.height, view.height),
    side: chosen,
  };
}

export function TooltipContent({
  className,
  style,
  side = "top",
  sideOffset = 4,
  children,
}: {
  className?: string;
  style?: CSSProperties;
  side?: Side;
  sideOffset?: number;
  children?: ReactNode;
}) {
  const { open, trigger, id } = useTooltip();
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<ReturnType<typeof placeTooltip> | null>(null);
  useLayoutEffect(() => {
    if (!open || !trigger || !ref.current) {
      setPlace(null);
      return;
    }
    const box = ref.current.getBoundingClientRect();
    setPlace(
      placeTooltip(trigger.getBoundingClientRect(), box, side, sideOffset, {
        width: window.innerWidth,
        height: window.innerHeight,
      }),
    );
  }, [open, trigger, side, sideOffset]);
  if (!open) return null;
  return createPortal(
    <div
      ref={ref}
      id={id}
      role="tooltip"
      data-side={place?.side ?? side}
      className={cn(
        "fixed z-50 max-w-xs rounded-md bg-popover px-3 py-1.5 text-xs text-popover-foreground shadow-md border",
        className,
      )}
      // Measured hidden first, then placed.
      style={{ ...style, left: place?.left ?? 0, top: place?.top ?? 0, visibility: place ? undefined : "hidden" }}
    >
      {children}
    </div>,
    document.body,
  );
}
