import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { AlertTriangle, CircleCheck } from "lucide-react";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/shell/ui/tooltip";
import { cn } from "@/shell/ui/cn";
/**
 * A check of a typed figure against what the return's own figures give: a
 * warning when they disagree, a quiet tick when they agree. The text shows on
 * hover and is the marker's accessible name. Nothing is changed: the typed
 * figure stays what is stored.
 */
export function CheckMarker({ check }) {
    const Icon = check.ok ? CircleCheck : AlertTriangle;
    return (_jsx(TooltipProvider, { delayDuration: 150, children: _jsxs(Tooltip, { children: [_jsx(TooltipTrigger, { asChild: true, children: _jsx("span", { role: "img", "aria-label": check.text, "data-check": check.ok ? "ok" : "warning", className: cn("inline-flex shrink-0", check.ok ? "text-muted-foreground/70" : "text-amber-600 dark:text-amber-400"), children: _jsx(Icon, { className: "size-3.5", "aria-hidden": "true" }) }) }), _jsx(TooltipContent, { side: "top", className: "max-w-96 whitespace-pre-line", children: check.text })] }) }));
}
