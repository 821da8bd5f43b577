// The rows of the grids inside an editing view, told to the view's frame, so
// that the conflict can name a value by the row that shows it.

import { createContext, useCallback, useContext, useEffect, useState } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";

type Register = (rows: readonly RowDefinition[]) => () => void;

export const GridRowsContext = createContext<Register | null>(null);

/** The frame's side: every grid's rows, and the function the grids register them with. */
export function useGridRowsRegistry(): [ReadonlyArray<readonly RowDefinition[]>, Register] {
  const [sets, setSets] = useState<ReadonlyArray<readonly RowDefinition[]>>([]);
  const register = useCallback<Register>((rows) => {
    setSets((all) => [...all, rows]);
    return () => setSets((all) => all.filter((r) => r !== rows));
  }, []);
  return [sets, register];
}

/** The grid's side: tells the frame (if there is one) its rows while it shows them. */
export function useRegisterGridRows(rows: readonly RowDefinition[]): void {
  const register = useContext(GridRowsContext);
  useEffect(() => register?.(rows), [register, rows]);
}
