import { ClientField, useNewClientForm } from "./client-form";
import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";
import { StatusPkpSelect } from "./status-pkp-select";

/** "Tambah Klien": the identity fields of the settings page plus the code; checked before anything is created. */
export function AddClientDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const client = useNewClientForm(() => change(false));
  const { form, saving, set, text } = client;

  function change(next: boolean) {
    if (!next) client.reset();
    onOpenChange(next);
  }

  return (
    <Dialog open={open} onOpenChange={change}>
      <DialogContent className="max-h-[calc(100vh-2rem)] max-w-2xl overflow-y-auto">
        <DialogHeader>
          <DialogTitle>Tambah Klien</DialogTitle>
          <DialogDescription>Identitas WP baru. Kode klien tidak dapat diubah setelah disimpan.</DialogDescription>
        </DialogHeader>
        <form noValidate className="grid grid-cols-1 gap-4 sm:grid-cols-2" onSubmit={client.onSubmit}>
          {client.identity}
          {text("klu", "KLU (Klasifikasi Lapangan Usaha)", "62010 - Aktivitas Pemrograman Komputer")}
          <ClientField id="client-status_pkp" label="Status PKP">
            <StatusPkpSelect id="client-status_pkp" value={form.status_pkp} onChange={(v) => set("status_pkp", v)} />
          </ClientField>
          {text("telepon", "Nomor Telepon", "021-1234567")}
          <div className="sm:col-span-2">{text("alamat", "Alamat Lengkap", "Jl. Sudirman No. 1, Jakarta Pusat...")}</div>
          <DialogFooter className="sm:col-span-2">
            <Button type="button" variant="outline" onClick={() => change(false)}>
              Batal
            </Button>
            <Button type="submit" disabled={saving}>
              {saving ? "Menyimpan..." : "Tambah Klien"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
