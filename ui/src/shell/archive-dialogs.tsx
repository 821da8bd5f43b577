import { ArchiveRestore } from "lucide-react";
import { useEffect, useState } from "react";
import { toast } from "./notify";
import type { UserTicker } from "@/data/schemas";
import { normalCode, restoreConflict } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";

// The archive's two dialogs, opened through the client dialogs' context.

const label = (client: UserTicker) => `${normalCode(client.ticker)} — ${client.nama_perusahaan}`;

export function ConfirmArchiveDialog({ client, onDone }: { client: UserTicker | null; onDone(): void }) {
  const { archiveClient } = useTickerStore();
  const [busy, setBusy] = useState(false);
  async function archive() {
    if (!client) return;
    setBusy(true);
    try {
      if (await archiveClient(client.id)) {
        toast.success("Klien diarsipkan", { description: `${label(client)} dapat dipulihkan dari daftar arsip.` });
      }
      onDone();
    } catch (error) {
      console.error("Failed to archive client:", error);
      toast.error("Gagal mengarsipkan klien", { description: "Terjadi kesalahan saat berkomunikasi dengan database." });
    } finally {
      setBusy(false);
    }
  }
  return (
    <Dialog open={client !== null} onOpenChange={(open) => !open && onDone()}>
      <DialogContent className="max-w-md">
        <DialogHeader>
          <DialogTitle>Arsipkan Klien</DialogTitle>
          <DialogDescription>
            Arsipkan <strong className="text-foreground">{client ? label(client) : ""}</strong>? Klien hilang dari daftar,
            tetapi semua dokumennya tetap tersimpan dan dapat dipulihkan kapan saja.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={onDone}>
            Batal
          </Button>
          <Button variant="destructive" disabled={busy} onClick={() => void archive()}>
            Arsipkan
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export function ArchivedClientsDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { listArchived, restoreClient, tickers } = useTickerStore();
  const [archived, setArchived] = useState<UserTicker[] | null>(null);

  useEffect(() => {
    if (!open) return;
    let live = true;
    setArchived(null);
    listArchived().then(
      (list) => live && setArchived(list),
      (error: unknown) => {
        console.error("Failed to list archived clients:", error);
        if (live) setArchived([]);
      },
    );
    return () => {
      live = false;
    };
  }, [open, listArchived]);

  async function bringBack(client: UserTicker) {
    try {
      if (await restoreClient(client)) {
        toast.success("Klien dipulihkan", { description: label(client) });
        onOpenChange(false);
      }
    } catch (error) {
      toast.error("Gagal memulihkan klien", { description: error instanceof Error ? error.message : String(error) });
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-lg">
        <DialogHeader>
          <DialogTitle>Arsip Klien</DialogTitle>
          <DialogDescription>Klien yang diarsipkan beserta dokumennya tetap tersimpan.</DialogDescription>
        </DialogHeader>
        {archived === null ? (
          <p className="text-sm text-muted-foreground">Memuat...</p>
        ) : archived.length === 0 ? (
          <p className="text-sm text-muted-foreground">Tidak ada klien yang diarsipkan.</p>
        ) : (
          <ul className="flex max-h-[50vh] flex-col divide-y overflow-y-auto rounded-md border" aria-label="Klien diarsipkan">
            {archived.map((client) => {
              const conflict = restoreConflict(client, tickers);
              return (
                <li key={client.id} className="flex items-center gap-3 px-3 py-2">
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-sm font-semibold">{label(client)}</div>
                    {client.npwp && <div className="text-xs text-muted-foreground tabular-nums">NPWP {client.npwp}</div>}
                    {conflict && <div className="text-xs text-destructive">{conflict}</div>}
                  </div>
                  <Button size="sm" variant="outline" disabled={conflict !== null} onClick={() => void bringBack(client)}>
                    <ArchiveRestore />
                    Pulihkan
                  </Button>
                </li>
              );
            })}
          </ul>
        )}
      </DialogContent>
    </Dialog>
  );
}
