import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { ArchiveRestore } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useState } from "react";
import { toast } from "sonner";
import { AddClientDialog } from "./add-client-dialog";
import { normalCode, restoreConflict } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";
const ClientDialogsContext = createContext(null);
/** The rail, the palette and the settings page open the client dialogs through this. */
export function useClientDialogs() {
    const ctx = useContext(ClientDialogsContext);
    if (!ctx)
        throw new Error("useClientDialogs needs a ClientDialogsProvider");
    return ctx;
}
/** The same, or null outside the layout (a page drawn on its own). */
export function useMaybeClientDialogs() {
    return useContext(ClientDialogsContext);
}
export function ClientDialogsProvider({ children }) {
    const [adding, setAdding] = useState(false);
    const [listing, setListing] = useState(false);
    const [archiving, setArchiving] = useState(null);
    const openAddClient = useCallback(() => setAdding(true), []);
    const openArchive = useCallback(() => setListing(true), []);
    const value = useMemo(() => ({ openAddClient, openArchive, confirmArchive: setArchiving }), [openAddClient, openArchive]);
    return (_jsxs(ClientDialogsContext.Provider, { value: value, children: [children, _jsx(AddClientDialog, { open: adding, onOpenChange: setAdding }), _jsx(ArchivedClientsDialog, { open: listing, onOpenChange: setListing }), _jsx(ConfirmArchiveDialog, { client: archiving, onDone: () => setArchiving(null) })] }));
}
const label = (client) => `${normalCode(client.ticker)} — ${client.nama_perusahaan}`;
function ConfirmArchiveDialog({ client, onDone }) {
    const { archiveClient } = useTickerStore();
    const [busy, setBusy] = useState(false);
    async function archive() {
        if (!client)
            return;
        setBusy(true);
        try {
            if (await archiveClient(client.id)) {
                toast.success("Klien diarsipkan", { description: `${label(client)} dapat dipulihkan dari daftar arsip.` });
            }
            onDone();
        }
        catch (error) {
            console.error("Failed to archive client:", error);
            toast.error("Gagal mengarsipkan klien", { description: "Terjadi kesalahan saat berkomunikasi dengan database." });
        }
        finally {
            setBusy(false);
        }
    }
    return (_jsx(Dialog, { open: client !== null, onOpenChange: (open) => !open && onDone(), children: _jsxs(DialogContent, { className: "max-w-md", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Arsipkan Klien" }), _jsxs(DialogDescription, { children: ["Arsipkan ", _jsx("strong", { className: "text-foreground", children: client ? label(client) : "" }), "? Klien hilang dari daftar, tetapi semua dokumennya tetap tersimpan dan dapat dipulihkan kapan saja."] })] }), _jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", onClick: onDone, children: "Batal" }), _jsx(Button, { variant: "destructive", disabled: busy, onClick: () => void archive(), children: "Arsipkan" })] })] }) }));
}
function ArchivedClientsDialog({ open, onOpenChange }) {
    const { listArchived, restoreClient, tickers } = useTickerStore();
    const [archived, setArchived] = useState(null);
    useEffect(() => {
        if (!open)
            return;
        let live = true;
        setArchived(null);
        listArchived().then((list) => live && setArchived(list), (error) => {
            console.error("Failed to list archived clients:", error);
            if (live)
                setArchived([]);
        });
        return () => {
            live = false;
        };
    }, [open, listArchived]);
    async function bringBack(client) {
        try {
            if (await restoreClient(client)) {
                toast.success("Klien dipulihkan", { description: label(client) });
                onOpenChange(false);
            }
        }
        catch (error) {
            toast.error("Gagal memulihkan klien", { description: error instanceof Error ? error.message : String(error) });
        }
    }
    return (_jsx(Dialog, { open: open, onOpenChange: onOpenChange, children: _jsxs(DialogContent, { className: "max-w-lg", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Arsip Klien" }), _jsx(DialogDescription, { children: "Klien yang diarsipkan beserta dokumennya tetap tersimpan." })] }), archived === null ? (_jsx("p", { className: "text-sm text-muted-foreground", children: "Memuat..." })) : archived.length === 0 ? (_jsx("p", { className: "text-sm text-muted-foreground", children: "Tidak ada klien yang diarsipkan." })) : (_jsx("ul", { className: "flex max-h-[50vh] flex-col divide-y overflow-y-auto rounded-md border", "aria-label": "Klien diarsipkan", children: archived.map((client) => {
                        const conflict = restoreConflict(client, tickers);
                        return (_jsxs("li", { className: "flex items-center gap-3 px-3 py-2", children: [_jsxs("div", { className: "min-w-0 flex-1", children: [_jsx("div", { className: "truncate text-sm font-semibold", children: label(client) }), client.npwp && _jsxs("div", { className: "text-xs text-muted-foreground tabular-nums", children: ["NPWP ", client.npwp] }), conflict && _jsx("div", { className: "text-xs text-destructive", children: conflict })] }), _jsxs(Button, { size: "sm", variant: "outline", disabled: conflict !== null, onClick: () => void bringBack(client), children: [_jsx(ArchiveRestore, {}), "Pulihkan"] })] }, client.id));
                    }) }))] }) }));
}
