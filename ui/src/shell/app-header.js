import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Search } from "lucide-react";
import { useEffect } from "react";
import { useLocation } from "react-router";
import { SidebarTrigger, useSidebar } from "./sidebar";
import { Button } from "./ui/button";
// The pages' names as the user reads them, tax terms in their proper capitals.
const CRUMBS = {
    "spt-masa-ppn": "SPT Masa PPN",
    "spt-tahunan": "SPT Tahunan",
    equalisasi: "Equalisasi",
    ratio: "Rasio Keuangan",
    settings: "Pengaturan",
    ticker: "Info Klien",
    data: "Data",
    about: "Tentang",
};
/** "spt-masa-ppn" → "SPT Masa PPN"; an unknown segment in title case. */
export function crumbLabel(segment) {
    const known = CRUMBS[segment];
    if (known)
        return known;
    return segment
        .replace(/-/g, " ")
        .split(" ")
        .map((w) => (w ? w[0].toUpperCase() + w.slice(1) : w))
        .join(" ");
}
export function AppHeader({ onOpenPalette }) {
    const { pathname } = useLocation();
    const { state, open } = useSidebar();
    const segments = pathname.split("/").filter(Boolean);
    useEffect(() => {
        console.log("[AppHeader] Sidebar State:", state, open);
    }, [state, open]);
    return (_jsxs("header", { className: "sticky top-0 z-40 flex h-14 shrink-0 items-center gap-2 border-b bg-background/95 px-4 backdrop-blur", children: [_jsx(SidebarTrigger, { onClick: () => console.log("[AppHeader] SidebarTrigger clicked") }), _jsxs("nav", { "aria-label": "Breadcrumb", className: "hidden items-center gap-1.5 text-sm text-muted-foreground md:flex", children: [_jsx("a", { href: "/", className: "rounded-sm outline-none hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring", children: "Beranda" }), segments.map((s, i) => (_jsxs("span", { className: "flex items-center gap-1.5", children: [_jsx("span", { "aria-hidden": "true", children: "\u203A" }), _jsx("span", { className: i === segments.length - 1 ? "text-foreground" : undefined, children: crumbLabel(s) })] }, `${i}-${s}`)))] }), _jsx("div", { className: "ml-auto", children: _jsxs(Button, { variant: "outline", size: "sm", onClick: onOpenPalette, className: "gap-2 text-muted-foreground", children: [_jsx(Search, {}), "Cari klien atau tampilan", _jsx("kbd", { className: "rounded border bg-muted px-1.5 font-sans text-[10px] font-semibold", children: "Ctrl K" })] }) })] }));
}
