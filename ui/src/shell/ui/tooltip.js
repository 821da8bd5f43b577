import { jsx as _jsx } from "react/jsx-runtime";
import * as TooltipPrimitive from "@radix-ui/react-tooltip";
import { cn } from "./cn";
/** Tooltips in this page open without delay. */
export function TooltipProvider({ delayDuration = 0, ...props }) {
    return _jsx(TooltipPrimitive.Provider, { delayDuration: delayDuration, ...props });
}
export const Tooltip = TooltipPrimitive.Root;
export const TooltipTrigger = TooltipPrimitive.Trigger;
export function TooltipContent({ className, sideOffset = 4, ...props }) {
    return (_jsx(TooltipPrimitive.Portal, { children: _jsx(TooltipPrimitive.Content, { sideOffset: sideOffset, className: cn("z-50 max-w-xs rounded-md bg-popover px-3 py-1.5 text-xs text-popover-foreground shadow-md border", className), ...props }) }));
}
