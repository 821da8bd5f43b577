import { useState, type ReactNode } from "react";
import { toast } from "sonner";
import { emptyNewClientForm, type NewClientErrors, type NewClientForm } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";
import { Input } from "./ui/input";
import { StatusPkpSelect } from "./status-pkp-select";

type TextField = Exclude<keyof NewClientForm, "status_pkp">;

/** "Tambah Klien": the identity fields of the settings page plus the code; checked before anything is created. */
export function AddClientDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { addClient } = useTickerStore();
  const [form, setForm] = useState<NewClientForm>(emptyNewClientForm);
  const [errors, setErrors] = useState<NewClientErrors>({});
  const [saving, setSaving] = useState(false);

  const change = (next: boolean) => {
    if (!next) {
      setForm(emptyNewClientForm);
      setErrors({});
    }
    onOpenChange(next);
  };
  const set = (field: keyof NewClientForm, value: string) => {
    setForm((f) => ({ ...f, [field]: value }));
    setErrors((e) => ({ ...e, [field]: undefined }));
  };

  async function submit() {
    setSaving(true);
    try {
      const result = await addClient(form);
      setErrors(result.errors);
      if (result.created) change(false);
    } catch (error) {
      console.error("Failed to add client:", error);
      toast.error("Gagal menambah klien", { description: "Terjadi kesalahan saat berkomunikasi dengan database." });
    } finally {
      setSaving(false);
    }
  }

  const text = (field: TextField, label: string, placeholder: string, autoFocus = false) => (
    <ClientField id={`client-${field}`} label={label} error={errors[field]}>
      <Input
        id={`client-${field}`}
        value={form[field]}
        placeholder={placeholder}
        autoFocus={autoFocus}
        aria-invalid={errors[field] ? true : undefined}
        aria-describedby={errors[field] ? `client-${field}-error` : undefined}
        onChange={(e) => set(field, e.target.value)}
      />
    </ClientField>
  );

  return (
    <Dialog open={open} onOpenChange={change}>
      <DialogContent className="max-h-[calc(100vh-2rem)] max-w-2xl overflow-y-auto">
        <DialogHeader>
          <DialogTitle>Tambah Klien</DialogTitle>
          <DialogDescription>Identitas WP baru. Kode klien tidak dapat diubah setelah disimpan.</DialogDescription>
        </DialogHeader>
        <form
          noValidate
          className="grid grid-cols-1 gap-4 sm:grid-cols-2"
          onSubmit={(e) => {
            e.preventDefault();
            void submit();
          }}
        >
          {text("ticker", "Kode Klien", "SMK", true)}
          {text("nama_perusahaan", "Nama Perusahaan", "PT Contoh Indonesia")}
          {text("npwp", "NPWP (15/16 Digit)", "01.234.567.8-901.000")}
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

function ClientField({ id, label, error, children }: { id: string; label: string; error?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
      {error && (
        <p id={`${id}-error`} role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
