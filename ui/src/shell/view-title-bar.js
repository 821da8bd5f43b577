import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";
/**
 * Whose figures these are: the active client's company name, NPWP and code. It sits in every
 * working paper's title bar and on the settings page, so a screenshot or printout names the client.
 */
export function ActiveClientIdentity({ className }) {
    const { activeTicker } = useTickerStore();
    if (!activeTicker)
        return null;
    const npwp = activeTicker.npwp?.trim() ? activeTicker.npwp : "—";
    return (_jsxs("p", { "data-testid": "client-identity", className: cn("flex min-w-0 flex-wrap items-center gap-x-2 text-xs text-muted-foreground", className), children: [_jsx("span", { className: "font-semibold text-foreground", "data-testid": "client-name", children: activeTicker.nama_perusahaan }), _jsx("span", { "aria-hidden": true, children: "\u00B7" }), _jsxs("span", { children: ["NPWP ", _jsx("span", { className: "tabular-nums", "data-testid": "client-npwp", children: npwp })] }), _jsx("span", { "aria-hidden": true, children: "\u00B7" }), _jsx("span", { className: "rounded bg-muted px-1.5 py-px font-semibold text-foreground", "data-testid": "client-code", children: String(activeTicker.ticker ?? "").toUpperCase() })] }));
}
/** The bar above a working paper: title and active client at the left, controls, then actions. */
export function ViewTitleBar({ title, children, actions }) {
    return (_jsxs("div", { className: "flex flex-wrap items-center gap-x-3 gap-y-2 border-b px-4 py-3", "data-testid": "view-title-bar", children: [_jsxs("div", { className: "flex min-w-0 flex-col gap-0.5", children: [_jsx("h2", { className: "text-lg leading-tight font-bold", children: title }), _jsx(ActiveClientIdentity, {})] }), _jsx("div", { className: "flex-1", "aria-hidden": true }), children, actions && (_jsx("div", { className: "flex items-center gap-2", "data-testid": "view-actions", children: actions }))] }));
}
