// A modal dialog: drawn above the page in a layer of its own, the rest of the page hidden from
// assistive technology and out of reach of the keyboard while it is open. Focus moves into it on
// opening (an autofocused field keeps it), Tab cycles within it, Escape and a press outside close
// it, and on closing focus goes back to where it was.
//
//   <Dialog open={open} onOpenChange={setOpen}>
//     <DialogContent aria-describedby="x-text">
//       <DialogTitle>...</DialogTitle>
//       <p id="x-text">...</p>
//     </DialogContent>
//   </Dialog>

import { X } from "lucide-react";
import { createContext, useContext, useEffect, useId, useRef, type HTMLAttributes, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cn } from "./cn";

interface DialogState {
  open: boolean;
  close(): void;
  titleId: string;
  descriptionId: string;
}

const DialogContext = createContext<DialogState | null>(null);

function useDialog(): DialogState {
  const state = useContext(DialogContext);
  if (!state) throw new Error("a dialog part outside <Dialog>");
  return state;
}

export function Dialog({ open, onOpenChange, children }: { open: boolean; onOpenChange(open: boolean): void; children: ReactNode }) {
  const id = useId();
  const state = { open, close: () => onOpenChange(false), titleId: `${id}-title`, descriptionId: `${id}-description` };
  return <DialogContext.Provider value={state}>{children}</DialogContext.Provider>;
}

const TABBABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The elements Tab reaches inside `root`, in order. */
export function tabbables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(TABBABLE)].filter((el) => !el.closest("[hidden], [inert]"));
}

/** Elements beside the layers that stay reachable while a dialog is open (the toasts). */
const STAYS_LIVE = "[data-stays-live]";

/**
 * Hides every other part of the page from assistive technology and the keyboard while `layer`
 * is open; the returned function puts back what each had before, so dialogs opened over one
 * another each restore what they found.
 */
function hideOthers(layer: HTMLElement): () => void {
  const hidden = [...document.body.children].filter(
    (el): el is HTMLElement => el !== layer && el instanceof HTMLElement && !el.matches(STAYS_LIVE),
  );
  const before = hidden.map((el) => [el.getAttribute("aria-hidden"), el.hasAttribute("inert")] as const);
  for (const el of hidden) {
    el.setAttribute("aria-hidden", "true");
    el.inert = true;
  }
  return () =>
    hidden.forEach((el, i) => {
      const [ariaHidden, inert] = before[i]!;
      if (ariaHidden === null) el.removeAttribute("aria-hidden");
      else el.setAttribute("aria-hidden", ariaHidden);
      el.inert = inert;
    });
}

export interface DialogContentProps extends HTMLAttributes<HTMLDivElement> {
  showClose?: boolean;
  /** Before Escape closes the dialog; preventDefault keeps it open. */
  onEscapeKeyDown?(event: globalThis.KeyboardEvent): void;
  /** Before a press outside closes the dialog; preventDefault keeps it open. */
  onPointerDownOutside?(event: Event): void;
  onInteractOutside?(event: Event): void;
}

export function DialogContent({
  className,
  children,
  showClose = true,
  onEscapeKeyDown,
  onPointerDownOutside,
  onInteractOutside,
  ...props
}: DialogContentProps) {
  const { open, close, titleId, descriptionId } = useDialog();
  if (!open) return null;
  return (
    <DialogLayer
      onEscape={(e) => {
        onEscapeKeyDown?.(e);
        if (!e.defaultPrevented) close();
      }}
      onOutside={(e) => {
        onPointerDownOutside?.(e);
        onInteractOutside?.(e);
        if (!e.defaultPrevented) close();
      }}
      aria-labelledby={titleId}
      aria-describedby={descriptionId}
      className={cn(
        "fixed left-1/2 top-1/2 z-50 grid w-full max-w-lg -translate-x-1/2 -translate-y-1/2 gap-4 rounded-xl border bg-card p-6 text-card-foreground shadow-lg",
        className,
      )}
      {...props}
    >
      {children}
      {showClose && (
        <button
          type="button"
          onClick={close}
          className="absolute right-4 top-4 rounded-sm opacity-70 hover:opacity-100 focus-visible:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <X className="size-4" />
          <span className="sr-only">Tutup</span>
        </button>
      )}
    </DialogLayer>
  );
}

/**
 * The layer under a modal surface (the dialogs, the palette): the overlay, the hiding of the
 * rest of the page, focus in and back, Tab kept inside, Escape and a press on the overlay.
 */
export function DialogLayer({
  onEscape,
  onOutside,
  className,
  onKeyDown,
  children,
  ...props
}: HTMLAttributes<HTMLDivElement> & {
  onEscape(event: globalThis.KeyboardEvent): void;
  onOutside(event: Event): void;
}) {
  const layer = useRef<HTMLDivElement | null>(null);
  const content = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const returnTo = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const restore = hideOthers(layer.current!);
    const box = content.current;
    if (box && !box.contains(document.activeElement)) {
      (tabbables(box).find((t) => t.tagName !== "A") ?? box).focus();
    }
    return () => {
      restore();
      // Back to where focus was, unless something else has taken it meanwhile.
      setTimeout(() => {
        const now = document.activeElement;
        if ((!now || now === document.body) && returnTo?.isConnected) returnTo.focus();
      }, 0);
    };
  }, []);

  const trapKeys = (e: KeyboardEvent<HTMLDivElement>) => {
    onKeyDown?.(e);
    const box = content.current;
    if (e.defaultPrevented) return;
    if (!box) return;
    if (e.key === "Escape") {
      e.stopPropagation();
      onEscape(e.nativeEvent);
      return;
    }
    if (e.key !== "Tab") return;
    e.stopPropagation();
    const all = tabbables(box);
    const first = all[0];
    const last = all[all.length - 1];
    const active = document.activeElement;
    if (!first || !last) {
      e.preventDefault();
    } else if (e.shiftKey && (active === first || active === box)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && active === last) {
      e.preventDefault();
      first.focus();
    }
  };

  return createPortal(
    <div ref={layer} data-dialog-layer="">
      <div className="fixed inset-0 z-50 bg-black/50" aria-hidden onPointerDown={(e) => onOutside(e.nativeEvent)} />
      <div
        ref={content}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        className={cn("outline-none", className)}
        onKeyDown={trapKeys}
        {...props}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}

export function DialogHeader({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("flex flex-col gap-1.5", className)} {...props} />;
}

export function DialogFooter({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("flex justify-end gap-2", className)} {...props} />;
}

export function DialogTitle({ className, ...props }: HTMLAttributes<HTMLHeadingElement>) {
  return <h2 id={useDialog().titleId} className={cn("text-lg font-bold", className)} {...props} />;
}

export function DialogDescription({ className, ...props }: HTMLAttributes<HTMLParagraphElement>) {
  return <p id={useDialog().descriptionId} className={cn("text-sm text-muted-foreground", className)} {...props} />;
}
