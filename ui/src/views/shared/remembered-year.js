// The year a view shows, kept per client and view across switches and restarts.
import { useCallback, useState } from "react";
import { YEARS } from "@/data/periods";
const key = (tickerId, view) => `fiskora.year.${view}.${tickerId}`;
/** The stored year when it is still one of the list, else `fallback`. */
export function readRememberedYear(tickerId, view, fallback) {
    try {
        const stored = Number(window.localStorage.getItem(key(tickerId, view)));
        return YEARS.includes(stored) ? stored : fallback;
    }
    catch {
        return fallback;
    }
}
export function useRememberedYear(tickerId, view, fallback) {
    // Keyed by client: a switch reads that client's year on the next draw.
    const [chosen, setChosen] = useState(null);
    const year = chosen && chosen.tickerId === tickerId ? chosen.year : readRememberedYear(tickerId, view, fallback);
    const setYear = useCallback((next) => {
        setChosen({ tickerId, year: next });
        try {
            window.localStorage.setItem(key(tickerId, view), String(next));
        }
        catch {
            // Without storage the year is kept for this session only.
        }
    }, [tickerId, view]);
    return [year, setYear];
}
