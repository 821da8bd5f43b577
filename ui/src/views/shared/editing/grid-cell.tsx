import { memo, useEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent } from "react";
import { shownAmount, shownText, useCompactLayout } from "@/views/shared/compact-grid";
import { formatCurrency } from "@/views/shared/formats";
import { CheckMarker, type CellCheck } from "@/views/shared/check-marker";
import { ServerChangeMarker } from "./server-change";
import { TrendMarker } from "@/views/shared/trend-marker";
import { cn } from "@/shell/ui/cn";
import { readAmount } from "@/data/amount";
import { boxKey, type Direction } from "./grid-keys";

export interface GridCellProps {
  row: number;
  col: number;
  value: string | number;
  kind: "number" | "text";
  editable: boolean;
  calculated: boolean;
  selected: boolean;
  /** Part of a selected block of several cells. */
  inBlock: boolean;
  /** Differs from the stored document. */
  changed: boolean;
  open: boolean;
  /** Text the box opens with when it was opened by typing a character. */
  openText: string | undefined;
  /** Previous year's value for the trend marker; undefined shows none. */
  trendPrevious?: number | undefined;
  invertPolarity?: boolean;
  /** The outcome of a check on the figure, shown as a marker. */
  check?: CellCheck | undefined;
  /** What someone else saved in this cell under the user's pending change; shown as a marker. */
  serverChange?: string | undefined;
  /** `shift`: the click extends the selection to a block. */
  onClick: (row: number, col: number, shift: boolean) => void;
  /** The box closes with its text committed, then the selection moves if `then` is given. */
  onCommit: (row: number, col: number, text: string, then?: Direction) => void;
  onCancel: () => void;
  /** A block pasted into an open box. */
  onPasteBlock: (row: number, col: number, text: string) => void;
}

function rawText(value: string | number): string {
  return String(value);
}

type BoxProps = Pick<GridCellProps, "row" | "col" | "value" | "kind" | "openText" | "onCommit" | "onCancel" | "onPasteBlock"> & {
  compact: boolean;
};

/**
 * The open box: its text, its focus on opening, and its keys: commit, cancel, a block pasted into
 * it. A part of its own, drawn only while the cell is open, so a closed cell keeps no box state
 * (a change redraws its cells without it).
 */
function CellBox(props: BoxProps) {
  const { row, col, value, kind, openText, compact } = props;
  // The text is set as the box opens, so the box never shows a stale text.
  const [text, setText] = useState(() => openText ?? rawText(value));
  // A new value while the box is open resets its text, as in the editable cell.
  const [valueShown, setValueShown] = useState(value);
  if (value !== valueShown) {
    setValueShown(value);
    setText(rawText(value));
  }
  const inputRef = useRef<HTMLInputElement>(null);
  // Set once the box is closed, so the blur that follows closing does not commit again.
  const closedRef = useRef(true);

  useEffect(() => {
    closedRef.current = false;
    const input = inputRef.current;
    if (!input) return;
    // The cell is in view already (clicked, or scrolled to by the move that selected it).
    input.focus({ preventScroll: true });
    if (openText === undefined) input.select();
    // Opened by a typed character: the caret goes after it, as in a spreadsheet.
    else input.setSelectionRange(openText.length, openText.length);
  }, []);

  const close = (commit: boolean, then?: Direction) => {
    if (closedRef.current) return;
    closedRef.current = true;
    if (commit) props.onCommit(row, col, inputRef.current?.value ?? text, then);
    else props.onCancel();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const action = boxKey(e);
    if (action.kind === "type") return;
    e.preventDefault();
    e.stopPropagation();
    close(action.kind === "commit", action.kind === "commit" ? action.then : undefined);
  };

  const onPaste = (e: ClipboardEvent<HTMLInputElement>) => {
    const pasted = e.clipboardData.getData("text/plain");
    if (!/[\t\n\r]/.test(pasted)) return;
    e.preventDefault();
    closedRef.current = true;
    props.onPasteBlock(row, col, pasted);
  };

  return (
    <input
      ref={inputRef}
      type="text"
      inputMode={kind === "number" ? "decimal" : "text"}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onKeyDown={onKeyDown}
      onBlur={() => close(true)}
      onPaste={onPaste}
      // A one-character intrinsic width keeps the open box from widening its column, which
      // would lay out the whole table again on every open and close.
      size={1}
      className={cn(
        "w-full min-w-0 rounded-sm border border-ring bg-background py-1 tabular-nums outline-none",
        compact ? "px-0.5 text-xs" : "px-2 text-sm",
        kind === "text" ? "text-left" : "text-right",
      )}
    />
  );
}

/**
 * One cell of an editing grid: the editable cell's display and box, driven by
 * the grid's selection so that keys can open, commit and move.
 */
export const GridCell = memo(function GridCell(props: GridCellProps) {
  const { row, col, value, kind, editable, calculated, selected, inBlock, changed, open } = props;
  // Texts read from the left, amounts line up at the right; so does "-", a column's sign for
  // "no figure" (a year without a return), which stands where the figure would.
  const alignLeft = kind === "text" && value !== "-";
  // A compact grid draws its figures smaller, and perhaps in thousands; the title keeps the exact amount.
  const compact = useCompactLayout();
  const amount = kind === "number" ? readAmount(value) : null;
  const scaled = amount !== null && compact?.unit === "ribuan";
  const whole = amount === null ? rawText(value) : "";

  const marker =
    props.trendPrevious === undefined ? null : (
      <TrendMarker
        current={readAmount(value)}
        previous={props.trendPrevious}
        invertPolarity={props.invertPolarity ?? false}
      />
    );

  return (
    <div
      data-row={row}
      data-col={col}
      data-selected={selected || undefined}
      data-in-block={inBlock || undefined}
      data-changed={changed || undefined}
      className={cn(
        // A fixed height and strict containment: what happens inside a cell (a new figure, a
        // marker, the box) lays out that cell alone, never the rows and columns around it. The
        // cell's own box never changes (no border or padding that comes and goes), since a
        // change of its size would lay out the whole table again.
        "flex h-7 items-center gap-1 overflow-hidden rounded-sm [contain:strict]",
        alignLeft ? "justify-start" : "justify-end",
        inBlock && "bg-primary/10",
        // A change not saved yet: a bar at the cell's left edge (a shadow, not a border) and a warm tint.
        changed && "bg-amber-500/10 shadow-[inset_2px_0_0_var(--color-amber-500)]",
        // The marker sits beside its value, not at the far edge next to the column before.
        !open && "[&>:first-child]:ml-1",
        editable && !open && "cursor-pointer hover:bg-accent",
        selected && "ring-2 ring-inset ring-primary",
      )}
      onClick={(e) => props.onClick(row, col, e.shiftKey)}
    >
      {props.serverChange !== undefined && <ServerChangeMarker text={props.serverChange} />}
      {props.check !== undefined && <CheckMarker check={props.check} corner={compact !== null} />}
      {marker}
      {open ? (
        <CellBox
          row={row}
          col={col}
          value={value}
          kind={kind}
          openText={props.openText}
          compact={compact !== null}
          onCommit={props.onCommit}
          onCancel={props.onCancel}
          onPasteBlock={props.onPasteBlock}
        />
      ) : (
        <span
          className={cn(
            "whitespace-nowrap py-1 tabular-nums",
            // Compact: figures at 12px, texts (a status, a choice) at 11px set tight.
            compact ? (amount !== null ? "px-0.5 text-xs" : "px-0.5 text-[11px] tracking-tight") : "px-2 text-sm",
            alignLeft ? "text-left" : "text-right",
            // A computed figure is a subtotal of the rows above it.
            calculated && "font-semibold text-muted-foreground",
          )}
          // The exact amount of a figure shown in thousands; the whole of a text that may be cut short.
          title={scaled ? formatCurrency(amount) : amount === null && whole !== "" && whole !== "-" ? whole : undefined}
        >
          {amount !== null ? shownAmount(amount, compact?.unit) : shownText(whole, compact)}
        </span>
      )}
    </div>
  );
});
