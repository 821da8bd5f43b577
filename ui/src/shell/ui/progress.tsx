import type { HTMLAttributes } from "react";
import { cn } from "./cn";

/** A bar filled to `value` percent (0 to 100). */
export function Progress({ className, value, ...props }: HTMLAttributes<HTMLDivElement> & { value?: number | null }) {
  const v = Math.max(0, Math.min(100, value ?? 0));
  return (
    <div
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={value ?? undefined}
      className={cn("relative h-2 w-full overflow-hidden rounded-full bg-primary/20", className)}
      {...props}
    >
      <div className="h-full w-full flex-1 bg-primary transition-transform" style={{ transform: `translateX(-${100 - v}%)` }} />
    </div>
  );
}
