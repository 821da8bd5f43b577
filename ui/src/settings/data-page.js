import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useState } from "react";
import { toast } from "sonner";
import { ArchiveRestore, Database, HardDriveDownload, Loader2 } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { backupStore, checkRestoreFile, listBackups, restoreStore } from "@/data/backups";
import { openFileDialog, saveFileDialog } from "@/data/files-and-print";
import { reloadPage } from "./reload-page";
import { backupDate, backupKindLabel, backupSize, defaultBackupName, fileName } from "./backup-format";
const DB_FILTER = [{ name: "Basis data Fiskora", extensions: ["db"] }];
// A restore reloads the page; its success toast is shown by the page that loads.
export const RESTORED_NOTICE_KEY = "fiskora:restored-from";
function errorText(error) {
    return typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
}
export function DataPage() {
    const [backups, setBackups] = useState(null);
    const [listError, setListError] = useState(null);
    const [busy, setBusy] = useState(false);
    const [confirming, setConfirming] = useState(null);
    async function loadBackups() {
        try {
            setBackups(await listBackups());
            setListError(null);
        }
        catch (error) {
            setListError(errorText(error));
        }
    }
    useEffect(() => {
        void loadBackups();
        const restored = sessionStorage.getItem(RESTORED_NOTICE_KEY);
        if (restored) {
            sessionStorage.removeItem(RESTORED_NOTICE_KEY);
            toast.success("Data berhasil dipulihkan", { description: `Dari ${restored}` });
        }
    }, []);
    async function backupNow() {
        if (busy)
            return;
        setBusy(true);
        try {
            const path = await saveFileDialog({
                title: "Cadangkan Data",
                defaultName: defaultBackupName(new Date()),
                filters: DB_FILTER,
            });
            if (!path)
                return;
            const written = await backupStore(path);
            toast.success("Cadangan tersimpan", { description: written });
        }
        catch (error) {
            toast.error("Gagal mencadangkan data", { description: errorText(error) });
        }
        finally {
            setBusy(false);
        }
    }
    async function chooseFile() {
        if (busy)
            return;
        setBusy(true);
        try {
            const path = await openFileDialog({ title: "Pulihkan Data", filters: DB_FILTER });
            if (!path)
                return;
            setConfirming(await checkRestoreFile(path));
        }
        catch (error) {
            toast.error("Berkas tidak dapat dipulihkan", { description: errorText(error) });
        }
        finally {
            setBusy(false);
        }
    }
    async function restore(file) {
        setBusy(true);
        try {
            await restoreStore(file.path);
            sessionStorage.setItem(RESTORED_NOTICE_KEY, fileName(file.path));
            setConfirming(null);
            // Every view, cache and the ticker list start again from the restored store.
            reloadPage();
        }
        catch (error) {
            toast.error("Pemulihan gagal", { description: errorText(error) });
            setConfirming(null);
            void loadBackups();
        }
        finally {
            setBusy(false);
        }
    }
    return (_jsxs("div", { className: "flex flex-col gap-6 p-6", children: [_jsxs("div", { children: [_jsx("h1", { className: "text-2xl font-bold uppercase tracking-tight", children: "Data" }), _jsx("p", { className: "mt-1 text-sm text-muted-foreground", children: "Cadangan dan pemulihan seluruh data Fiskora." })] }), _jsxs("div", { className: "grid grid-cols-1 gap-6 md:grid-cols-2", children: [_jsxs(Card, { children: [_jsxs(CardHeader, { children: [_jsxs(CardTitle, { className: "flex items-center gap-2", children: [_jsx(HardDriveDownload, { className: "size-4", "aria-hidden": true }), " Cadangkan"] }), _jsx(CardDescription, { children: "Salin seluruh data ke berkas pilihan Anda, kapan saja." })] }), _jsx(CardContent, { children: _jsxs(Button, { className: "w-full", disabled: busy, onClick: () => void backupNow(), children: [busy ? _jsx(Loader2, { className: "animate-spin", "aria-hidden": true }) : _jsx(Database, { "aria-hidden": true }), "Cadangkan Sekarang"] }) })] }), _jsxs(Card, { children: [_jsxs(CardHeader, { children: [_jsxs(CardTitle, { className: "flex items-center gap-2", children: [_jsx(ArchiveRestore, { className: "size-4", "aria-hidden": true }), " Pulihkan"] }), _jsx(CardDescription, { children: "Ganti data saat ini dengan isi sebuah berkas cadangan." })] }), _jsx(CardContent, { children: _jsx(Button, { variant: "outline", className: "w-full", disabled: busy, onClick: () => void chooseFile(), children: "Pulihkan dari Berkas..." }) })] })] }), _jsxs(Card, { children: [_jsxs(CardHeader, { children: [_jsx(CardTitle, { children: "Cadangan Otomatis" }), _jsx(CardDescription, { children: "Dibuat sekali sehari; 7 cadangan harian dan 4 mingguan terakhir disimpan di samping berkas data." })] }), _jsx(CardContent, { children: listError ? (_jsxs("p", { className: "text-sm text-destructive", children: ["Daftar cadangan tidak dapat dibaca: ", listError] })) : backups === null ? (_jsx("p", { className: "text-sm text-muted-foreground", children: "Memuat daftar cadangan..." })) : backups.length === 0 ? (_jsx("p", { className: "text-sm text-muted-foreground", children: "Belum ada cadangan otomatis." })) : (_jsxs("table", { className: "w-full text-sm", "aria-label": "Cadangan otomatis", children: [_jsx("thead", { children: _jsxs("tr", { className: "border-b text-left text-muted-foreground", children: [_jsx("th", { className: "py-2 font-medium", children: "Tanggal" }), _jsx("th", { className: "py-2 font-medium", children: "Jenis" }), _jsx("th", { className: "py-2 text-right font-medium", children: "Ukuran" }), _jsx("th", { className: "py-2" })] }) }), _jsx("tbody", { children: backups.map((file) => (_jsxs("tr", { className: "border-b last:border-0", title: file.path, children: [_jsx("td", { className: "py-2 tabular-nums", children: backupDate(file.time) }), _jsx("td", { className: "py-2", children: backupKindLabel(file.kind) }), _jsx("td", { className: "py-2 text-right tabular-nums", children: backupSize(file.size) }), _jsx("td", { className: "py-2 text-right", children: _jsx(Button, { variant: "outline", size: "sm", disabled: busy, onClick: () => setConfirming(file), children: "Pulihkan" }) })] }, file.path))) })] })) })] }), _jsx(Dialog, { open: confirming !== null, onOpenChange: (open) => !open && !busy && setConfirming(null), children: _jsxs(DialogContent, { children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Pulihkan data?" }), _jsx(DialogDescription, { children: confirming
                                        ? `Data saat ini akan diganti dengan cadangan ${fileName(confirming.path)} tertanggal ${backupDate(confirming.time)}. Data saat ini disimpan dulu sebagai cadangan.`
                                        : "" })] }), _jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", disabled: busy, onClick: () => setConfirming(null), children: "Batal" }), _jsxs(Button, { disabled: busy, onClick: () => confirming && void restore(confirming), children: [busy && _jsx(Loader2, { className: "animate-spin", "aria-hidden": true }), "Pulihkan"] })] })] }) })] }));
}
