import { cn } from "@/shell/ui/cn";
import { trendChange } from "./trend";

export interface TrendMarkerProps {
  current: number | null | undefined;
  previous: number | null | undefined;
  invertPolarity?: boolean;
  /** The change text beside the triangle on hover; a narrow table tells it elsewhere (a title). */
  showChange?: boolean;
}

/**
 * A small triangle, green when the change is favourable and red otherwise, with the change text that
 * appears while the pointer is over the table row (rows carry the `group` class).
 */
export function TrendMarker({ current, previous, invertPolarity = false, showChange = true }: TrendMarkerProps) {
  const trend = trendChange(current, previous, invertPolarity);
  if (!trend) return null;
  const colour = trend.favourable ? "text-emerald-600 dark:text-emerald-400" : "text-rose-600 dark:text-rose-400";
  return (
    <span
      className={cn("inline-flex items-center gap-1", colour)}
      data-direction={trend.direction}
      data-favourable={trend.favourable}
    >
      {showChange && (
        <span className="text-[10px] tabular-nums opacity-0 transition-opacity duration-150 group-hover:opacity-100">
          {trend.text}
        </span>
      )}
      <svg
        width="12"
        height="12"
        viewBox="0 0 12 12"
        aria-hidden="true"
        className={cn(trend.direction === "down" && "rotate-180")}
      >
        <path d="M6 1.8c.4 0 .7.2.9.5l3.6 6.2c.4.7-.1 1.5-.9 1.5H2.4c-.8 0-1.3-.8-.9-1.5l3.6-6.2c.2-.3.5-.5.9-.5z" fill="currentColor" />
      </svg>
    </span>
  );
}
