import { useNavigate } from "./router";
import { HOME_PATH } from "./routes";
import { ClientField, useNewClientForm } from "./client-form";
import { StatusPkpSelect } from "./status-pkp-select";
import { Button } from "./ui/button";

/**
 * The first start's screen: the consultant adds the first client (code, name, NPWP) with the
 * checks of "Tambah Klien", and lands on its ratio view. The rest of the identity can be
 * completed later on the client's settings page.
 */
export function FirstClientGuide() {
  const navigate = useNavigate();
  const client = useNewClientForm(() => navigate(HOME_PATH, { replace: true }));
  const { form, saving, set } = client;
  return (
    <main className="flex h-full w-full items-center justify-center overflow-y-auto p-6" aria-labelledby="first-client-title">
      <div className="flex w-full max-w-lg flex-col gap-6 rounded-xl border bg-card p-8 shadow-sm">
        <div className="flex flex-col gap-2">
          <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">Selamat datang di Fiskora</p>
          <h1 id="first-client-title" className="text-xl font-bold">
            Tambahkan klien pertama Anda
          </h1>
          <ol className="list-decimal space-y-1 pl-5 text-sm text-muted-foreground">
            <li>Isi kode singkat klien, nama perusahaan, dan NPWP-nya.</li>
            <li>Fiskora membuka analisis rasio klien tersebut.</li>
            <li>Klien lain dapat ditambahkan kapan saja dari daftar klien di kiri.</li>
          </ol>
        </div>
        <form noValidate aria-label="Klien pertama" className="flex flex-col gap-4" onSubmit={client.onSubmit}>
          {client.identity}
          <ClientField id="client-status_pkp" label="Status PKP">
            <StatusPkpSelect id="client-status_pkp" value={form.status_pkp} onChange={(v) => set("status_pkp", v)} />
          </ClientField>
          <p className="text-xs text-muted-foreground">
            Kode klien tidak dapat diubah setelah disimpan. Alamat, KLU, dan telepon dapat dilengkapi nanti di halaman Info Klien.
          </p>
          <Button type="submit" disabled={saving}>
            {saving ? "Menyimpan..." : "Tambah Klien"}
          </Button>
        </form>
      </div>
    </main>
  );
}
