export interface TrendChange {
  /** Percentage change against the previous value; NaN when a value is not finite. */
  change: number;
  direction: "up" | "down";
  favourable: boolean;
  /** "+12,5%", "-25,0%" with the Indonesian decimal comma, or "-" without a figure. */
  text: string;
}

/** Below this (in percent) a change reads "0,0%": no change to point at, only rounding. */
const NO_CHANGE = 0.05;

/**
 * The trend between a value and the same row's value one year older. Null (nothing to show) when a
 * value is absent, the previous one is 0, or the change is too small to show (an unchanged figure,
 * or two ratios that differ only in their last binary digits). A rise is favourable unless
 * `invertPolarity` is set.
 */
export function trendChange(
  current: number | null | undefined,
  previous: number | null | undefined,
  invertPolarity = false,
): TrendChange | null {
  if (current === null || current === undefined || previous === null || previous === undefined) return null;
  if (previous === 0) return null;
  const change = ((current - previous) / Math.abs(previous)) * 100;
  if (Math.abs(change) < NO_CHANGE) return null;
  const direction = change >= 0 ? "up" : "down";
  const favourable = invertPolarity ? direction === "down" : direction === "up";
  const text =
    Number.isFinite(current) && Number.isFinite(previous)
      ? `${change >= 0 ? "+" : ""}${change.toFixed(1).replace(".", ",")}%`
      : "-";
  return { change, direction, favourable, text };
}
