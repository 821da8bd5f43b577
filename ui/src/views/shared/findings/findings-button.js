import { Fragment as _Fragment, jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { ListChecks } from "lucide-react";
import { useEffect, useState } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
/**
 * "Temuan": the working paper's findings as a list; choosing one closes the
 * list and moves to its cell, so a marker seen nowhere on screen can be found.
 */
export function FindingsButton({ findings, onJump }) {
    const [open, setOpen] = useState(false);
    useEffect(() => {
        const onKey = (e) => {
            if (!(e.ctrlKey && e.shiftKey) || e.altKey || e.metaKey || e.key.toLowerCase() !== "t")
                return;
            e.preventDefault();
            setOpen(true);
        };
        window.addEventListener("keydown", onKey);
        return () => window.removeEventListener("keydown", onKey);
    }, []);
    return (_jsxs(_Fragment, { children: [_jsxs(Button, { variant: "outline", size: "sm", onClick: () => setOpen(true), "data-testid": "findings-button", "aria-keyshortcuts": "Control+Shift+T", className: findings.length > 0 ? "border-amber-500/60 text-amber-700 dark:text-amber-300" : undefined, children: [_jsx(ListChecks, {}), "Temuan (", findings.length, ")"] }), _jsx(Dialog, { open: open, onOpenChange: setOpen, children: _jsxs(DialogContent, { className: "max-w-2xl", "aria-describedby": "findings-text", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Temuan" }), _jsx(DialogDescription, { id: "findings-text", children: findings.length === 0
                                        ? "Tidak ada temuan: semua pemeriksaan sesuai."
                                        : "Pemeriksaan yang gagal, angka di luar benchmark dan selisih yang belum dijelaskan. Pilih satu untuk menuju selnya." })] }), findings.length > 0 && (_jsx("ul", { className: "flex max-h-[60vh] flex-col gap-1 overflow-y-auto", "data-testid": "findings-list", children: findings.map((f, i) => (_jsx("li", { children: _jsxs("button", { type: "button", className: "w-full rounded-md border px-3 py-2 text-left text-sm hover:bg-accent focus-visible:outline-2 focus-visible:outline-ring", onClick: () => {
                                        setOpen(false);
                                        // After the dialog has handed the focus back.
                                        setTimeout(() => onJump(f), 0);
                                    }, children: [_jsx("span", { className: "block font-semibold", children: f.where }), _jsx("span", { className: "block whitespace-pre-line text-muted-foreground", children: f.text })] }) }, `${f.rowId}-${f.col}-${i}`))) }))] }) })] }));
}
