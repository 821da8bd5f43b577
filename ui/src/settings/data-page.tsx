import { ArchiveRestore, Database, HardDriveDownload, Loader2 } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { backupDate, backupKindLabel, backupSize, fileName } from "./backup-format";
import { HistoryLimitCard } from "./history-limit-card";
import { useBackups, type BackupActions } from "./use-backups";

export { RESTORED_NOTICE_KEY } from "./use-backups";

export function DataPage() {
  const actions = useBackups();
  return (
    <div className="flex flex-col gap-6 p-6">
      <div>
        <h1 className="text-2xl font-bold uppercase tracking-tight">Data</h1>
        <p className="mt-1 text-sm text-muted-foreground">Cadangan dan pemulihan seluruh data Fiskora.</p>
      </div>

      <div className="grid grid-cols-1 gap-6 md:grid-cols-2">
        <BackupAndRestoreCards actions={actions} />
      </div>

      <AutomaticBackups actions={actions} />

      <HistoryLimitCard />

      <RestoreQuestion actions={actions} />
    </div>
  );
}

function BackupAndRestoreCards({ actions: { busy, backupNow, chooseFile } }: { actions: BackupActions }) {
  return (
    <>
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
    </>
  );
}

function AutomaticBackups({ actions: { backups, listError, busy, setConfirming } }: { actions: BackupActions }) {
  return (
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
  );
}

function RestoreQuestion({ actions: { confirming, busy, setConfirming, restore } }: { actions: BackupActions }) {
  return (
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
  );
}
