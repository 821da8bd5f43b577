import { jsx as _jsx } from "react/jsx-runtime";
import { CircleCheck, Info, LoaderCircle, OctagonX, TriangleAlert } from "lucide-react";
import { Toaster as Sonner } from "sonner";
import { useTheme } from "./theme-provider";
export function Toaster() {
    const { resolved } = useTheme();
    return (_jsx(Sonner, { theme: resolved, position: "bottom-right", visibleToasts: 3, 
        // Side by side, not stacked: a warning never hides behind a success that came with it.
        expand: true, duration: 4000, icons: {
            success: _jsx(CircleCheck, { className: "size-4" }),
            info: _jsx(Info, { className: "size-4" }),
            warning: _jsx(TriangleAlert, { className: "size-4" }),
            error: _jsx(OctagonX, { className: "size-4" }),
            loading: _jsx(LoaderCircle, { className: "size-4 animate-spin" }),
        }, style: {
            "--normal-bg": "var(--popover)",
            "--normal-text": "var(--popover-foreground)",
            "--normal-border": "var(--border)",
            "--border-radius": "var(--radius)",
        } }));
}
