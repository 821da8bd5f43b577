// The year a view shows, kept per client and view across switches and restarts.
import { useCallback, useState } from "react";
import { YEARS } from "@/data/periods";

const key = (tickerId: string, view: string) => `fiskora.year.${view}.${tickerId}`;

/** The stored year when it is still one of the list, else `fallback`. */
export function readRememberedYear(tickerId: string, view: string, fallback: number): number {
  try {
    const stored = Number(window.localStorage.getItem(key(tickerId, view)));
    return (YEARS as readonly number[]).includes(stored) ? stored : fallback;
  } catch {
    return fallback;
  }
}

export function useRememberedYear(tickerId: string, view: string, fallback: number): [number, (year: number) => void] {
  // Keyed by client and view: a switch reads that client's year on the next draw.
  const [chosen, setChosen] = useState<{ tickerId: string; view: string; year: number } | null>(null);
  const year =
    chosen && chosen.tickerId === tickerId && chosen.view === view ? chosen.year : readRememberedYear(tickerId, view, fallback);
  const setYear = useCallback(
    (next: number) => {
      setChosen({ tickerId, view, year: next });
      try {
        window.localStorage.setItem(key(tickerId, view), String(next));
      } catch {
        // Without storage the year is kept for this session only.
      }
    },
    [tickerId, view],
  );
  return [year, setYear];
}
