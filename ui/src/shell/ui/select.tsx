// A drop-down list: a button (role combobox) that shows the chosen item and opens a list
// (role listbox) below it, or above when there is no room. In the list the arrows, Home and End
// move, letters jump to an item that starts with them, Enter or Space chooses, Escape and Tab
// close; a press outside closes it too. Focus goes back to the button.
//
//   <Select value={v} onValueChange={setV}>
//     <SelectTrigger aria-label="Tahun"><SelectValue placeholder="Pilih" /></SelectTrigger>
//     <SelectContent>{years.map((y) => <SelectItem key={y} value={y}>{y}</SelectItem>)}</SelectContent>
//   </Select>
//
// The items stand inside SelectContent (directly, in arrays or in other elements); the button
// finds the chosen one's text among them.

import { Check, ChevronDown } from "lucide-react";
import {
  Children,
  createContext,
  isValidElement,
  useContext,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ButtonHTMLAttributes,
  type CSSProperties,
  type HTMLAttributes,
  type KeyboardEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { createPortal } from "react-dom";
import { cn } from "./cn";

interface SelectState {
  value: string;
  label: ReactNode;
  open: boolean;
  setOpen(open: boolean): void;
  choose(value: string): void;
  trigger: RefObject<HTMLButtonElement | null>;
  listId: string;
  disabled: boolean;
}

const SelectContext = createContext<SelectState | null>(null);

function useSelect(): SelectState {
  const state = useContext(SelectContext);
  if (!state) throw new Error("a select part outside <Select>");
  return state;
}

/** The text of the item with `value` among `children`, looked for at any depth. */
function labelOf(children: ReactNode, value: string): ReactNode {
  let found: ReactNode = undefined;
  const walk = (nodes: ReactNode) =>
    Children.forEach(nodes, (node) => {
      if (found !== undefined || !isValidElement<{ value?: string; children?: ReactNode }>(node)) return;
      if (node.type === SelectItem && node.props.value === value) found = node.props.children;
      else walk(node.props.children);
    });
  walk(children);
  return found;
}

export function Select({
  value,
  onValueChange,
  disabled = false,
  children,
}: {
  value: string;
  onValueChange(value: string): void;
  disabled?: boolean;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const trigger = useRef<HTMLButtonElement | null>(null);
  const listId = useId();
  const state: SelectState = {
    value,
    label: labelOf(children, value),
    open,
    setOpen,
    choose: (next) => {
      setOpen(false);
      trigger.current?.focus();
      if (next !== value) onValueChange(next);
    },
    trigger,
    listId,
    disabled,
  };
  return <SelectContext.Provider value={state}>{children}</SelectContext.Provider>;
}

export function SelectValue({ placeholder }: { placeholder?: string }) {
  const { label } = useSelect();
  return label === undefined ? <span data-placeholder="">{placeholder}</span> : <span>{label}</span>;
}

export function SelectTrigger({ className, children, onKeyDown, ...props }: ButtonHTMLAttributes<HTMLButtonElement>) {
  const { open, setOpen, trigger, listId, disabled } = useSelect();
  return (
    <button
      ref={trigger}
      type="button"
      role="combobox"
      aria-haspopup="listbox"
      aria-expanded={open}
      aria-controls={open ? listId : undefined}
      data-state={open ? "open" : "closed"}
      disabled={disabled}
      className={cn(
        "flex h-9 w-full items-center justify-between gap-2 rounded-md border border-input bg-transparent px-3 py-2 text-sm shadow-sm",
        "focus:outline-none focus:ring-2 focus:ring-ring disabled:cursor-not-allowed disabled:opacity-50 [&>span]:truncate",
        className,
      )}
      onClick={() => setOpen(!open)}
      onKeyDown={(e) => {
        onKeyDown?.(e);
        if (e.defaultPrevented || (e.key !== "ArrowDown" && e.key !== "ArrowUp")) return;
        e.preventDefault();
        setOpen(true);
      }}
      {...props}
    >
      {children}
      <ChevronDown className="size-4 opacity-50" aria-hidden />
    </button>
  );
}

const options = (list: HTMLElement) => [...list.querySelectorAll<HTMLElement>('[role="option"]:not([data-disabled])')];

/** Where the list goes: under the button, or over it when there is no room below. */
function usePlacement(list: RefObject<HTMLDivElement | null>, trigger: RefObject<HTMLButtonElement | null>) {
  const [style, setStyle] = useState<CSSProperties>({ position: "fixed", visibility: "hidden" });
  useLayoutEffect(() => {
    const box = trigger.current?.getBoundingClientRect();
    const height = list.current?.offsetHeight ?? 0;
    if (!box) return;
    const below = box.bottom + 4;
    const top = below + height > window.innerHeight && box.top - 4 - height >= 0 ? box.top - 4 - height : below;
    setStyle({ position: "fixed", top, left: box.left, minWidth: box.width });
  }, [list, trigger]);
  return style;
}

export function SelectContent({ className, children }: { className?: string; children: ReactNode }) {
  const { open } = useSelect();
  return open ? <SelectList className={className}>{children}</SelectList> : null;
}

function SelectList({ className, children }: { className?: string; children: ReactNode }) {
  const { setOpen, trigger, listId } = useSelect();
  const list = useRef<HTMLDivElement | null>(null);
  const style = usePlacement(list, trigger);
  const typed = useRef({ text: "", at: 0 });

  const close = () => {
    setOpen(false);
    trigger.current?.focus();
  };

  // Focus on the chosen item (or the first); a press outside, a resize or a scroll elsewhere closes.
  useEffect(() => {
    const el = list.current!;
    const first = el.querySelector<HTMLElement>('[aria-selected="true"]') ?? options(el)[0];
    first?.focus();
    first?.scrollIntoView({ block: "nearest" });
    const outside = (e: Event) => {
      const t = e.target as Node;
      if (!el.contains(t) && !trigger.current?.contains(t)) setOpen(false);
    };
    const away = (e: Event) => {
      if (!(e.target instanceof Node && el.contains(e.target))) setOpen(false);
    };
    const shut = () => setOpen(false);
    document.addEventListener("pointerdown", outside, true);
    document.addEventListener("scroll", away, true);
    window.addEventListener("resize", shut);
    return () => {
      document.removeEventListener("pointerdown", outside, true);
      document.removeEventListener("scroll", away, true);
      window.removeEventListener("resize", shut);
    };
  }, [setOpen, trigger]);

  const keys = (e: KeyboardEvent<HTMLDivElement>) => {
    // The list's keys are its own: a dialog around the select must not take Escape or Tab.
    e.stopPropagation();
    const all = options(list.current!);
    const at = all.indexOf(document.activeElement as HTMLElement);
    const move = (i: number) => {
      const target = all[Math.max(0, Math.min(all.length - 1, i))];
      target?.focus();
      target?.scrollIntoView({ block: "nearest" });
    };
    if (e.key === "ArrowDown") move(at + 1);
    else if (e.key === "ArrowUp") move(at < 0 ? 0 : at - 1);
    else if (e.key === "Home") move(0);
    else if (e.key === "End") move(all.length - 1);
    else if (e.key === "Enter" || e.key === " ") (document.activeElement as HTMLElement | null)?.click();
    else if (e.key === "Escape" || e.key === "Tab") close();
    else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
      const now = Date.now();
      typed.current = { text: (now - typed.current.at < 1000 ? typed.current.text : "") + e.key.toLowerCase(), at: now };
      const hit = all.find((o) => (o.textContent ?? "").trim().toLowerCase().startsWith(typed.current.text));
      if (hit) move(all.indexOf(hit));
    } else return;
    e.preventDefault();
  };

  return createPortal(
    <div
      ref={list}
      id={listId}
      role="listbox"
      style={style}
      onKeyDown={keys}
      className={cn(
        "z-[60] max-h-96 min-w-[8rem] overflow-y-auto rounded-md border bg-popover p-1 text-popover-foreground shadow-md",
        className,
      )}
    >
      {children}
    </div>,
    document.body,
  );
}

export function SelectItem({
  className,
  children,
  value,
  disabled = false,
  ...props
}: HTMLAttributes<HTMLDivElement> & { value: string; disabled?: boolean }) {
  const { value: chosen, choose } = useSelect();
  const selected = value === chosen;
  return (
    <div
      role="option"
      aria-selected={selected}
      aria-disabled={disabled || undefined}
      data-disabled={disabled ? "" : undefined}
      data-state={selected ? "checked" : "unchecked"}
      tabIndex={-1}
      onClick={() => !disabled && choose(value)}
      onPointerMove={(e) => !disabled && e.currentTarget.focus()}
      className={cn(
        "relative flex w-full cursor-default select-none items-center rounded-sm py-1.5 pl-2 pr-8 text-sm outline-none",
        "focus:bg-accent focus:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50",
        className,
      )}
      {...props}
    >
      <span className="absolute right-2 flex size-3.5 items-center justify-center">
        {selected && <Check className="size-4" />}
      </span>
      {children}
    </div>
  );
}
