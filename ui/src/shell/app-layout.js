import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useCallback, useEffect, useRef, useState } from "react";
import { AppHeader } from "./app-header";
import { ClientDialogsProvider } from "./client-dialogs";
import { useClientSwitchGuard } from "./client-switch-guard";
import { ShortcutsHelp } from "./shortcuts-help";
import { CommandPalette } from "./command-palette";
import { ModulePanel } from "./module-panel";
import { useSidebar } from "./sidebar";
import { TickerRail } from "./ticker-rail";
import { useTickerStore } from "./ticker-store";
function isKeyboardFocus(target) {
    try {
        return target instanceof Element && target.matches(":focus-visible");
    }
    catch {
        return false;
    }
}
/** Ctrl+1 to Ctrl+9 switch to the first nine clients of the rail. */
function useClientShortcuts() {
    const { tickers, switchTo } = useTickerStore();
    useEffect(() => {
        const onKey = (e) => {
            if (!e.ctrlKey || e.altKey || e.metaKey || e.shiftKey || !/^[1-9]$/.test(e.key))
                return;
            const target = tickers[Number(e.key) - 1];
            if (!target)
                return;
            e.preventDefault();
            void switchTo(target.id);
        };
        window.addEventListener("keydown", onKey);
        return () => window.removeEventListener("keydown", onKey);
    }, [tickers, switchTo]);
}
export function AppLayout({ children }) {
    const { open: pinned } = useSidebar();
    const [hovered, setHovered] = useState(null);
    const [overPanel, setOverPanel] = useState(false);
    const [keyboardInside, setKeyboardInside] = useState(false);
    const [paletteOpen, setPaletteOpen] = useState(false);
    const navRef = useRef(null);
    useClientShortcuts();
    useClientSwitchGuard();
    const dismiss = useCallback(() => {
        setHovered(null);
        setOverPanel(false);
        setKeyboardInside(false);
    }, []);
    // The panel opens for the pointer and for keyboard focus in the rail or panel; a mouse click
    // that leaves focus on a rail button does not hold it open.
    const onFocus = (e) => {
        if (isKeyboardFocus(e.target))
            setKeyboardInside(true);
    };
    const onBlur = (e) => {
        if (!navRef.current?.contains(e.relatedTarget))
            setKeyboardInside(false);
    };
    return (_jsxs(ClientDialogsProvider, { children: [_jsxs("div", { className: "flex h-full w-full", children: [_jsxs("div", { ref: navRef, className: "relative z-40 flex h-full shrink-0", onMouseLeave: () => {
                            setHovered(null);
                            setOverPanel(false);
                        }, onFocus: onFocus, onBlur: onBlur, onKeyDown: (e) => {
                            if (e.key !== "Escape" || pinned)
                                return;
                            dismiss();
                            navRef.current?.querySelector('nav[aria-label="Ticker"] button[aria-current="true"]')?.focus();
                        }, children: [_jsx(TickerRail, { hovered: hovered, onHover: setHovered }), _jsx(ModulePanel, { visible: pinned || hovered !== null || overPanel || keyboardInside, pinned: pinned, onPointerInside: setOverPanel, onNavigate: () => !pinned && dismiss() })] }), _jsxs("div", { className: "flex h-full min-w-0 flex-1 flex-col", children: [_jsx(AppHeader, { onOpenPalette: () => setPaletteOpen(true) }), _jsx("main", { className: "min-h-0 flex-1 overflow-auto", children: _jsx("div", { className: "h-full p-3 md:p-4", children: _jsx("div", { className: "flex h-full min-w-full flex-col overflow-auto rounded-2xl border bg-card shadow-xl", children: children }) }) })] })] }), _jsx(CommandPalette, { open: paletteOpen, onOpenChange: setPaletteOpen }), _jsx(ShortcutsHelp, {})] }));
}
