import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { AlertTriangle } from "lucide-react";
/** The destructive panel that stands in for an analysis table whose data could not be read. */
export function ErrorPanel({ heading, children }) {
    return (_jsxs("div", { role: "alert", className: "m-4 flex min-h-[300px] flex-col items-center justify-center gap-3 rounded-xl border border-destructive/40 bg-destructive/10 p-8 text-center text-destructive", children: [_jsx(AlertTriangle, { className: "size-10" }), _jsx("h2", { className: "text-lg font-bold", children: heading }), children] }));
}
