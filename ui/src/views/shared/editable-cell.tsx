import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { toast } from "sonner";
import { parseDecimalText, readAmount } from "@/data/amount";
import { cn } from "@/shell/ui/cn";
import { formatAmount } from "./formats";

export type CellValue = string | number | null | undefined;

export interface EditableCellProps {
  value: CellValue;
  type: "text" | "number";
  onCommit?: (value: string | number) => void;
  readonly?: boolean;
  isCalculated?: boolean;
  className?: string;
}

export const AMOUNT_FORMAT_WARNING = "Format angka tidak dikenali";
export const AMOUNT_FORMAT_HINT =
  "Tulis jumlah tanpa pemisah ribuan dan gunakan titik untuk desimal, misalnya 1500000.5. Nilai lama dipertahankan.";

function rawText(value: CellValue): string {
  return value === null || value === undefined ? "" : String(value);
}

/** A table cell that shows a value and, when editable, opens an input box on click. */
export function EditableCell({ value, type, onCommit, readonly = false, isCalculated = false, className }: EditableCellProps) {
  const editable = !readonly && !isCalculated;
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(() => rawText(value));
  const inputRef = useRef<HTMLInputElement>(null);
  // Set once the box is closed, so the blur that follows closing does not commit again.
  const closedRef = useRef(true);

  useEffect(() => {
    setText(rawText(value));
  }, [value]);

  useEffect(() => {
    if (editing) {
      inputRef.current?.focus();
      inputRef.current?.select();
    }
  }, [editing]);

  const open = () => {
    if (!editable || editing) return;
    setText(rawText(value));
    closedRef.current = false;
    setEditing(true);
  };

  const commit = () => {
    if (closedRef.current) return;
    closedRef.current = true;
    setEditing(false);
    if (!editable || !onCommit) return;
    if (type === "text") {
      onCommit(text);
      return;
    }
    if (text.trim() === "") {
      onCommit(0);
      return;
    }
    const n = parseDecimalText(text);
    if (n === null) {
      // A grouped figure such as "1.500.000" must not silently become 0: keep the old value.
      setText(rawText(value));
      toast.warning(AMOUNT_FORMAT_WARNING, { description: AMOUNT_FORMAT_HINT });
      return;
    }
    onCommit(n);
  };

  const cancel = () => {
    closedRef.current = true;
    setText(rawText(value));
    setEditing(false);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      commit();
    } else if (e.key === "Escape") {
      e.preventDefault();
      cancel();
    }
  };

  if (editing) {
    return (
      <input
        ref={inputRef}
        type="text"
        inputMode={type === "number" ? "decimal" : "text"}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        onBlur={commit}
        className={cn(
          "w-full rounded-sm border border-ring bg-background px-2 py-1 text-right tabular-nums text-sm outline-none",
          className,
        )}
      />
    );
  }

  const shown = type === "number" ? formatAmount(readAmount(value)) : rawText(value);
  return (
    <div
      role={editable ? "button" : undefined}
      tabIndex={editable ? 0 : undefined}
      onClick={open}
      onKeyDown={(e) => {
        if (editable && (e.key === "Enter" || e.key === " ")) {
          e.preventDefault();
          open();
        }
      }}
      className={cn(
        "min-h-7 w-full rounded-sm px-2 py-1 text-right tabular-nums text-sm",
        isCalculated && "text-muted-foreground",
        editable && "cursor-pointer hover:bg-accent",
        className,
      )}
    >
      {shown}
    </div>
  );
}
