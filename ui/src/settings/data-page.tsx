import { useEffect, useState } from "react";
import { toast } from "sonner";
import { ArchiveRestore, Database, HardDriveDownload, Loader2 } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { backupStore, checkRestoreFile, listBackups, restoreStore, type BackupFile } from "@/data/backups";
import { openFileDialog, saveFileDialog } from "@/data/files-and-print";
import { reloadPage } from "./reload-page";
import { backupDate, backupKindLabel, backupSize, defaultBackupName, fileName } from "./backup-format";
import { plainError } from "@/data/error-text";
import { HistoryLimitCard } from "./history-limit-card";

const DB_FILTER = [{ name: "Basis data Fiskora", extensions: ["db"] }];
// A restore reloads the page; its success toast is shown by the page that loads.
export const RESTORED_NOTICE_KEY = "fiskora:restored-from";

export function DataPage() {
  const [backups, setBackups] = useState<BackupFile[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState<BackupFile | null>(null);

  async function loadBackups() {
    try {
      setBackups(await listBackups());
      setListError(null);
    } catch (error) {
      setListError(plainError(error));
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
    if (busy) return;
    setBusy(true);
    try {
      const path = await saveFileDialog({
        title: "Cadangkan Data",
        defaultName: defaultBackupName(new Date()),
        filters: DB_FILTER,
      });
      if (!path) return;
      const written = await backupStore(path);
      toast.success("Cadangan tersimpan", { description: written });
    } catch (error) {
      toast.error("Gagal mencadangkan data", { description: plainError(error) });
    } finally {
      setBusy(false);
    }
  }

  async function chooseFile() {
    if (busy) return;
    setBusy(true);
    try {
      const path = await openFileDialog({ title: "Pulihkan Data", filters: DB_FILTER });
      if (!path) return;
      setConfirming(await checkRestoreFile(path));
    } catch (error) {
      toast.error("Berkas tidak dapat dipulihkan", { description: plainError(error) });
    } finally {
      setBusy(false);
    }
  }

  async function restore(file: BackupFile) {
    setBusy(true);
    try {
      await restoreStore(file.path);
      sessionStorage.setItem(RESTORED_NOTICE_KEY, fileName(file.path));
      setConfirming(null);
      // Every view, cache and the ticker list start again from the restored store.
      reloadPage();
    } catch (error) {
      toast.error("Pemulihan gagal", { description: plainError(error) });
      setConfirming(null);
      void loadBackups();
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="flex flex-col gap-6 p-6">
      <div>
        <h1 className="text-2xl font-bold uppercase tracking-tight">Data</h1>
        <p className="mt-1 text-sm text-muted-foreground">Cadangan dan pemulihan seluruh data Fiskora.</p>
      </div>

      <div className="grid grid-cols-1 gap-6 md:grid-cols-2">
        <Card>
          <CardHeader>
            <CardTitle className="flex items-center gap-2">
              <HardDriveDownload className="size-4" aria-hidden /> Cadangkan
            </CardTitle>
            <CardDescription>Salin seluruh data ke berkas pilihan Anda, kapan saja.</CardDescription>
          </CardHeader>
          <CardContent>
            <Button className="w-full" disabled={busy} onClick={() => void backupNow()}>
              {busy ? <Loader2 className="animate-spin" aria-hidden /> : <Database aria-hidden />}
              Cadangkan Sekarang
            </Button>
          </CardContent>
        </Card>
        <Card>
          <CardHeader>
            <CardTitle className="flex items-center gap-2">
              <ArchiveRestore className="size-4" aria-hidden /> Pulihkan
            </CardTitle>
            <CardDescription>Ganti data saat ini dengan isi sebuah berkas cadangan.</CardDescription>
          </CardHeader>
          <CardContent>
            <Button variant="outline" className="w-full" disabled={busy} onClick={() => void chooseFile()}>
              Pulihkan dari Berkas...
            </Button>
          </CardContent>
        </Card>
      </div>

      <Card>
        <CardHeader>
          <CardTitle>Cadangan Otomatis</CardTitle>
          <CardDescription>
            Dibuat sekali sehari; 7 cadangan harian dan 4 mingguan terakhir disimpan di samping berkas data.
          </CardDescription>
        </CardHeader>
        <CardContent>
          {listError ? (
            <p className="text-sm text-destructive">Daftar cadangan tidak dapat dibaca: {listError}</p>
          ) : backups === null ? (
            <p className="text-sm text-muted-foreground">Memuat daftar cadangan...</p>
          ) : backups.length === 0 ? (
            <p className="text-sm text-muted-foreground">Belum ada cadangan otomatis.</p>
          ) : (
            <table className="w-full text-sm" aria-label="Cadangan otomatis">
              <thead>
                <tr className="border-b text-left text-muted-foreground">
                  <th className="py-2 font-medium">Tanggal</th>
                  <th className="py-2 font-medium">Jenis</th>
                  <th className="py-2 text-right font-medium">Ukuran</th>
                  <th className="py-2" />
                </tr>
              </thead>
              <tbody>
                {backups.map((file) => (
                  <tr key={file.path} className="border-b last:border-0" title={file.path}>
                    <td className="py-2 tabular-nums">{backupDate(file.time)}</td>
                    <td className="py-2">{backupKindLabel(file.kind)}</td>
                    <td className="py-2 text-right tabular-nums">{backupSize(file.size)}</td>
                    <td className="py-2 text-right">
                      <Button variant="outline" size="sm" disabled={busy} onClick={() => setConfirming(file)}>
                        Pulihkan
                      </Button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </CardContent>
      </Card>

      <HistoryLimitCard />

      <Dialog open={confirming !== null} onOpenChange={(open) => !open && !busy && setConfirming(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Pulihkan data?</DialogTitle>
            <DialogDescription>
              {confirming
                ? `Data saat ini akan diganti dengan cadangan ${fileName(confirming.path)} tertanggal ${backupDate(confirming.time)}. Data saat ini disimpan dulu sebagai cadangan.`
                : ""}
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setConfirming(null)}>
              Batal
            </Button>
            <Button disabled={busy} onClick={() => confirming && void restore(confirming)}>
              {busy && <Loader2 className="animate-spin" aria-hidden />}
              Pulihkan
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}
