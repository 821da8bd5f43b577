import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Link, useLocation } from "react-router";
import { CONFIGURATION_GROUPS, TAX_MODULE_GROUPS } from "./nav-items";
import { useTickerStore } from "./ticker-store";
import { cn } from "./ui/cn";
const SECTIONS = [
    { title: "Modul Pajak", groups: TAX_MODULE_GROUPS },
    { title: "Konfigurasi", groups: CONFIGURATION_GROUPS },
];
/** Both navigation sections, whichever page is open. */
export function ModulePanel({ visible, pinned, onPointerInside, onNavigate }) {
    const { pathname } = useLocation();
    const { activeTicker } = useTickerStore();
    return (_jsx("aside", { "aria-label": "Modules", "aria-hidden": !visible, "data-visible": visible, "data-pinned": pinned, onMouseEnter: () => onPointerInside(true), onMouseLeave: () => onPointerInside(false), className: cn("h-full shrink-0 overflow-hidden border-r bg-panel transition-all duration-300 ease-in-out", !pinned && "absolute top-0 left-full z-40 shadow-2xl", visible ? "w-64 translate-x-0 opacity-100" : "pointer-events-none w-0 -translate-x-4 opacity-0"), children: _jsxs("div", { className: "flex h-full w-64 flex-col", children: [_jsxs("div", { className: "border-b px-4 py-4", children: [_jsx("div", { className: "text-[11px] font-bold tracking-wider text-muted-foreground uppercase", children: "Klien Aktif" }), _jsx("div", { className: "truncate text-base font-bold", children: activeTicker ? String(activeTicker.ticker ?? "").toUpperCase() : "No Ticker" }), activeTicker && _jsx("div", { className: "truncate text-xs text-muted-foreground", children: activeTicker.nama_perusahaan })] }), _jsx("nav", { className: "flex-1 overflow-y-auto px-2 py-3", children: SECTIONS.map((section) => (_jsxs("section", { "aria-label": section.title, className: "mb-3", children: [_jsx("h3", { className: "px-2 pb-2 text-[11px] font-bold tracking-wider text-muted-foreground uppercase", children: section.title }), section.groups.map((group) => (_jsxs("div", { className: "mb-3", children: [_jsx("div", { className: "px-2 pb-1 text-[10px] font-semibold tracking-wider text-muted-foreground/80 uppercase", children: group.title }), group.items.map((item) => {
                                        const active = item.path === pathname;
                                        const Icon = item.icon;
                                        return (_jsxs(Link, { to: item.path, tabIndex: visible ? undefined : -1, "aria-current": active ? "page" : undefined, onClick: onNavigate, className: cn("flex items-center gap-2 rounded-md px-2 py-1.5 text-sm transition-colors outline-none focus-visible:ring-2 focus-visible:ring-ring", active ? "bg-primary/10 font-bold text-primary" : "hover:bg-accent"), children: [_jsx(Icon, { className: "size-4" }), item.label] }, item.path));
                                    })] }, group.title)))] }, section.title))) })] }) }));
}
