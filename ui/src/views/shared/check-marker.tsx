import { AlertTriangle, CircleCheck } from "lucide-react";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/shell/ui/tooltip";
import { cn } from "@/shell/ui/cn";

/** The outcome of a check on a typed figure: its text names both figures. */
export interface CellCheck {
  text: string;
  /** The typed figure agrees; otherwise the marker is a warning. */
  ok?: boolean;
}

/**
 * A check of a typed figure against what the return's own figures give: a
 * warning when they disagree, a quiet tick when they agree. The text shows on
 * hover and is the marker's accessible name. Nothing is changed: the typed
 * figure stays what is stored.
 */
export function CheckMarker({ check, corner = false }: { check: CellCheck; /** Small, in the cell's top left corner: a compact grid's figure keeps the whole width. */ corner?: boolean }) {
  const Icon = check.ok ? CircleCheck : AlertTriangle;
  return (
    <TooltipProvider delayDuration={150}>
      <Tooltip>
        <TooltipTrigger asChild>
          <span
            role="img"
            aria-label={check.text}
            data-check={check.ok ? "ok" : "warning"}
            className={cn(
              "inline-flex shrink-0",
              corner && "absolute top-0.5 left-0.5",
              check.ok ? "text-muted-foreground/70" : "text-amber-600 dark:text-amber-400",
            )}
          >
            <Icon className={corner ? "size-2.5" : "size-3.5"} aria-hidden="true" />
          </span>
        </TooltipTrigger>
        <TooltipContent side="top" className="max-w-96 whitespace-pre-line">
          {check.text}
        </TooltipContent>
      </Tooltip>
    </TooltipProvider>
  );
}
