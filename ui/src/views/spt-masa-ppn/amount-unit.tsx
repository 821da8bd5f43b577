// The unit the month grid shows its amounts in. The consultant picks whole rupiah or thousands
// with the two buttons above the grid, and the pick is kept; until then the grid shows whole
// rupiah wherever the twelve months and their total fit the width in them, and thousands where
// they do not, saying so beside the buttons and in the label heading.
import { useCallback, useEffect, useState } from "react";
import { cn } from "@/shell/ui/cn";
import type { AmountUnit } from "@/views/shared/compact-grid";

const KEY = "fiskora.satuan.spt-masa-ppn";

function readChosen(): AmountUnit | null {
  try {
    const stored = window.localStorage.getItem(KEY);
    return stored === "rupiah" || stored === "ribuan" ? stored : null;
  } catch {
    return null;
  }
}

/** The unit the consultant chose (null: none yet), and the setter that keeps it. */
export function useChosenUnit(): [AmountUnit | null, (unit: AmountUnit) => void] {
  const [chosen, setChosen] = useState<AmountUnit | null>(readChosen);
  const choose = useCallback((unit: AmountUnit) => {
    setChosen(unit);
    try {
      window.localStorage.setItem(KEY, unit);
    } catch {
      // Without storage the choice holds for this session only.
    }
  }, []);
  return [chosen, choose];
}

/**
 * The width of the element given to the returned ref, followed as it changes; 0 until it is
 * known. A ref callback: the element may appear only after the view has loaded.
 */
export function useWidth(): [(element: HTMLElement | null) => void, number] {
  const [element, setElement] = useState<HTMLElement | null>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(element.getBoundingClientRect().width));
    observer.observe(element);
    return () => observer.disconnect();
  }, [element]);
  return [setElement, width];
}

export interface GridWidths {
  label: number;
  column: number;
  total: number;
  columns: number;
}

// The frozen total's extra room for the overlaid scroll bar (0.5rem), and the borders beside the
// label column and the total.
const TOTAL_ROOM_PX = 8;
const BORDERS_PX = 2;

/** Whether a grid of these widths fits `width` without scrolling sideways (an unknown width fits). */
export function gridFits(width: number, { label, column, total, columns }: GridWidths): boolean {
  if (width <= 0) return true;
  return label + (columns - 1) * column + total + TOTAL_ROOM_PX + BORDERS_PX <= width;
}

/**
 * The unit when the consultant has not chosen one: whole rupiah where they fit, and thousands only
 * where they do not and thousands make the columns narrower (a wide text such as "PEMBETULAN 1" is
 * as wide in both; thousands would then hide small amounts and fit no better).
 */
export function unitWithoutChoice(
  width: number,
  layout: { label: number; columns: number },
  widths: Record<AmountUnit, { column: number; total: number }>,
): AmountUnit {
  if (gridFits(width, { ...layout, ...widths.rupiah })) return "rupiah";
  const narrower = widths.ribuan.column < widths.rupiah.column || widths.ribuan.total < widths.rupiah.total;
  return narrower ? "ribuan" : "rupiah";
}

/** The two buttons of the choice, and a word on why thousands are shown when nobody chose them. */
export function AmountUnitChoice({
  unit,
  chosen,
  onChoose,
}: {
  unit: AmountUnit;
  chosen: boolean;
  onChoose: (unit: AmountUnit) => void;
}) {
  const options: Array<[AmountUnit, string]> = [
    ["rupiah", "Rupiah penuh"],
    ["ribuan", "Ribuan Rupiah"],
  ];
  return (
    <div className="flex items-center gap-2">
      <span className="text-sm text-muted-foreground" id="satuan-angka">
        Satuan
      </span>
      <div role="group" aria-labelledby="satuan-angka" className="inline-flex rounded-md border">
        {options.map(([value, text]) => (
          <button
            key={value}
            type="button"
            aria-pressed={unit === value}
            onClick={() => onChoose(value)}
            className={cn(
              "h-8 px-3 text-xs outline-none first:rounded-l-md last:rounded-r-md focus-visible:ring-2 focus-visible:ring-ring",
              unit === value ? "bg-primary font-semibold text-primary-foreground" : "hover:bg-accent",
            )}
          >
            {text}
          </button>
        ))}
      </div>
      {!chosen && unit === "ribuan" && (
        <span className="text-xs text-muted-foreground" data-testid="unit-reason">
          Angka penuh tidak muat selebar ini; pilih &ldquo;Rupiah penuh&rdquo; untuk menggeser tabel.
        </span>
      )}
    </div>
  );
}
