import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import { cn } from "./cn";
export const Dialog = DialogPrimitive.Root;
export const DialogTrigger = DialogPrimitive.Trigger;
export const DialogClose = DialogPrimitive.Close;
export function DialogContent({ className, children, showClose = true, ...props }) {
    return (_jsxs(DialogPrimitive.Portal, { children: [_jsx(DialogPrimitive.Overlay, { className: "fixed inset-0 z-50 bg-black/50" }), _jsxs(DialogPrimitive.Content, { className: cn("fixed left-1/2 top-1/2 z-50 grid w-full max-w-lg -translate-x-1/2 -translate-y-1/2 gap-4 rounded-xl border bg-card p-6 text-card-foreground shadow-lg", className), ...props, children: [children, showClose && (_jsxs(DialogPrimitive.Close, { className: "absolute right-4 top-4 rounded-sm opacity-70 hover:opacity-100 focus-visible:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring", children: [_jsx(X, { className: "size-4" }), _jsx("span", { className: "sr-only", children: "Tutup" })] }))] })] }));
}
export function DialogHeader({ className, ...props }) {
    return _jsx("div", { className: cn("flex flex-col gap-1.5", className), ...props });
}
export function DialogFooter({ className, ...props }) {
    return _jsx("div", { className: cn("flex justify-end gap-2", className), ...props });
}
export function DialogTitle({ className, ...props }) {
    return _jsx(DialogPrimitive.Title, { className: cn("text-lg font-bold", className), ...props });
}
export function DialogDescription({ className, ...props }) {
    return _jsx(DialogPrimitive.Description, { className: cn("text-sm text-muted-foreground", className), ...props });
}
