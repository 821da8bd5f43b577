import { jsx as _jsx } from "react/jsx-runtime";
import * as ProgressPrimitive from "@radix-ui/react-progress";
import { cn } from "./cn";
export function Progress({ className, value, ...props }) {
    const v = value ?? 0;
    return (_jsx(ProgressPrimitive.Root, { value: value, className: cn("relative h-2 w-full overflow-hidden rounded-full bg-primary/20", className), ...props, children: _jsx(ProgressPrimitive.Indicator, { className: "h-full w-full flex-1 bg-primary transition-transform", style: { transform: `translateX(-${100 - Math.max(0, Math.min(100, v))}%)` } }) }));
}
