import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Command } from "cmdk";
import { Archive, Building2, Plus, Search } from "lucide-react";
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { useClientDialogs } from "./client-dialogs";
import { normalCode } from "./client-rules";
import { CONFIGURATION_GROUPS, TAX_MODULE_GROUPS } from "./nav-items";
import { paletteScore } from "./palette-search";
import { useTickerStore } from "./ticker-store";
const VIEWS = [...TAX_MODULE_GROUPS, ...CONFIGURATION_GROUPS].flatMap((g) => g.items.map((item) => ({ ...item, group: g.title })));
const ITEM = "flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 text-sm outline-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground";
const GROUP = "px-1 py-1 [&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-[11px] [&_[cmdk-group-heading]]:font-bold [&_[cmdk-group-heading]]:tracking-wider [&_[cmdk-group-heading]]:text-muted-foreground [&_[cmdk-group-heading]]:uppercase";
/** Ctrl+K opens it anywhere; it finds clients by code, name or NPWP and views by name. */
export function CommandPalette({ open, onOpenChange }) {
    const { tickers, activeTicker, switchTo } = useTickerStore();
    const { openAddClient, openArchive, confirmArchive } = useClientDialogs();
    const navigate = useNavigate();
    useEffect(() => {
        const onKey = (e) => {
            if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === "k" || e.key === "K")) {
                e.preventDefault();
                onOpenChange(!open);
            }
        };
        window.addEventListener("keydown", onKey);
        return () => window.removeEventListener("keydown", onKey);
    }, [open, onOpenChange]);
    const run = (action) => () => {
        onOpenChange(false);
        action();
    };
    return (_jsxs(Command.Dialog, { open: open, onOpenChange: onOpenChange, label: "Cari klien atau tampilan", filter: (_value, search, keywords) => paletteScore(search, keywords ?? []), loop: true, overlayClassName: "fixed inset-0 z-50 bg-black/50", contentClassName: "fixed top-[12vh] left-1/2 z-50 w-[min(36rem,calc(100vw-2rem))] -translate-x-1/2 overflow-hidden rounded-xl border bg-popover text-popover-foreground shadow-2xl", children: [_jsxs("div", { className: "flex items-center gap-2 border-b px-3", children: [_jsx(Search, { className: "size-4 shrink-0 text-muted-foreground", "aria-hidden": true }), _jsx(Command.Input, { placeholder: "Cari klien (kode, nama, NPWP) atau tampilan...", className: "h-12 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground" })] }), _jsxs(Command.List, { className: "max-h-[min(24rem,60vh)] overflow-y-auto p-1", children: [_jsx(Command.Empty, { className: "px-3 py-6 text-center text-sm text-muted-foreground", children: "Tidak ada yang cocok." }), _jsx(Command.Group, { heading: "Klien", className: GROUP, children: tickers.map((t) => {
                            const code = normalCode(t.ticker);
                            return (_jsxs(Command.Item, { value: `client:${t.id}`, keywords: [code, t.nama_perusahaan, t.npwp ?? ""], onSelect: run(() => void switchTo(t.id)), className: ITEM, children: [_jsx("span", { className: "w-14 shrink-0 font-bold", children: code }), _jsx("span", { className: "min-w-0 flex-1 truncate", children: t.nama_perusahaan }), activeTicker?.id === t.id && _jsx("span", { className: "text-xs text-muted-foreground", children: "aktif" })] }, t.id));
                        }) }), _jsx(Command.Group, { heading: "Tampilan", className: GROUP, children: VIEWS.map((v) => {
                            const Icon = v.icon;
                            return (_jsxs(Command.Item, { value: `view:${v.path}`, keywords: [v.label, v.group], onSelect: run(() => navigate(v.path)), className: ITEM, children: [_jsx(Icon, { className: "size-4 text-muted-foreground", "aria-hidden": true }), v.label] }, v.path));
                        }) }), _jsxs(Command.Group, { heading: "Tindakan", className: GROUP, children: [_jsx(Action, { value: "action:add", keywords: ["Tambah Klien", "baru"], onSelect: run(openAddClient), icon: _jsx(Plus, {}), children: "Tambah Klien" }), _jsx(Action, { value: "action:archive-list", keywords: ["Arsip Klien", "pulihkan"], onSelect: run(openArchive), icon: _jsx(Archive, {}), children: "Arsip Klien" }), activeTicker && (_jsxs(Action, { value: "action:archive-active", keywords: ["Arsipkan klien aktif", normalCode(activeTicker.ticker)], onSelect: run(() => confirmArchive(activeTicker)), icon: _jsx(Building2, {}), children: ["Arsipkan ", normalCode(activeTicker.ticker)] }))] })] })] }));
}
function Action(props) {
    return (_jsxs(Command.Item, { value: props.value, keywords: props.keywords, onSelect: props.onSelect, className: ITEM, children: [_jsx("span", { className: "text-muted-foreground [&_svg]:size-4", "aria-hidden": true, children: props.icon }), props.children] }));
}
