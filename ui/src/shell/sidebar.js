import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { PanelLeft } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useState } from "react";
import { Button } from "./ui/button";
export const SIDEBAR_COOKIE = "sidebar_state";
const SIDEBAR_COOKIE_MAX_AGE = 60 * 60 * 24 * 7;
const SidebarContext = createContext(null);
/** The pinned flag as the cookie last recorded it; unpinned when there is none. */
export function readPinnedCookie(cookie) {
    return cookie.split(";").some((part) => part.trim() === `${SIDEBAR_COOKIE}=true`);
}
/** Holds the module panel's pinned flag; the cookie keeps it for the next start. */
export function SidebarProvider({ children }) {
    const [open, setOpen] = useState(() => readPinnedCookie(document.cookie));
    const toggleSidebar = useCallback(() => {
        setOpen((o) => {
            const next = !o;
            document.cookie = `${SIDEBAR_COOKIE}=${next}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
            return next;
        });
    }, []);
    useEffect(() => {
        const onKey = (e) => {
            if ((e.key === "b" || e.key === "B") && (e.metaKey || e.ctrlKey)) {
                e.preventDefault();
                toggleSidebar();
            }
        };
        window.addEventListener("keydown", onKey);
        return () => window.removeEventListener("keydown", onKey);
    }, [toggleSidebar]);
    const value = useMemo(() => ({ open, state: open ? "expanded" : "collapsed", toggleSidebar }), [open, toggleSidebar]);
    return _jsx(SidebarContext.Provider, { value: value, children: children });
}
export function useSidebar() {
    const ctx = useContext(SidebarContext);
    if (!ctx)
        throw new Error("useSidebar needs a SidebarProvider");
    return ctx;
}
export function SidebarTrigger({ onClick }) {
    const { toggleSidebar, open } = useSidebar();
    return (_jsxs(Button, { variant: "ghost", size: "icon", className: "size-8", "aria-pressed": open, title: open ? "Lepas panel modul (Ctrl+B)" : "Sematkan panel modul (Ctrl+B)", onClick: () => {
            onClick?.();
            toggleSidebar();
        }, children: [_jsx(PanelLeft, {}), _jsx("span", { className: "sr-only", children: "Buka atau Tutup Panel" })] }));
}
