import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { History } from "lucide-react";
import { useEffect, useRef } from "react";
/** The context menu of a grid cell, at the pointer. */
export function CellMenu({ x, y, onHistory, onClose }) {
    const ref = useRef(null);
    useEffect(() => {
        ref.current?.querySelector("[role='menuitem']")?.focus();
        const away = (e) => {
            if (!ref.current?.contains(e.target))
                onClose();
        };
        document.addEventListener("pointerdown", away, true);
        return () => document.removeEventListener("pointerdown", away, true);
    }, [onClose]);
    return (_jsx("div", { ref: ref, role: "menu", "aria-label": "Menu sel", className: "fixed z-50 min-w-40 rounded-md border bg-popover p-1 text-popover-foreground shadow-md", style: { left: x, top: y }, onKeyDown: (e) => {
            if (e.key === "Escape") {
                e.preventDefault();
                onClose();
            }
        }, children: _jsxs("button", { type: "button", role: "menuitem", className: "flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-left text-sm outline-none hover:bg-accent focus:bg-accent", onClick: onHistory, children: [_jsx(History, { className: "size-4" }), "Riwayat", _jsx("span", { className: "ml-auto text-xs text-muted-foreground", children: "Ctrl+H" })] }) }));
}
