import { useEffect, useState, type ReactNode } from "react";
import { toast } from "@/shell/notify";
import { Archive, Building2, Hash, Loader2, MapPin, Phone, Save, ShieldCheck } from "lucide-react";
import { updateEntity, validReply } from "@/data/commands";
import { useTickerStore } from "@/shell/ticker-store";
import { Button } from "@/shell/ui/button";
import { ActiveClientIdentity } from "@/shell/view-title-bar";
import { useMaybeClientDialogs } from "@/shell/client-dialogs";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Input } from "@/shell/ui/input";
import { StatusPkpSelect } from "@/shell/status-pkp-select";
import { reloadPage } from "./reload-page";
import {
  emptyTickerForm,
  readTickerIdentity,
  shortTickerCode,
  shortTickerId,
  tickerDocument,
  type TickerForm,
  type TickerIdentity,
} from "./ticker-form";

type TextField = Exclude<keyof TickerForm, "status_pkp">;

export function TickerSettingsPage() {
  const { activeTicker, reloadAfterTickerChange } = useTickerStore();
  const dialogs = useMaybeClientDialogs();
  const identity = readTickerIdentity(activeTicker);
  const [form, setForm] = useState<TickerForm>(() => identity?.form ?? emptyTickerForm);
  const [saving, setSaving] = useState(false);

  // The `updated_at` of the copy the form was filled from: the save's base.
  const [base, setBase] = useState(activeTicker?.updated_at);

  // Refill the form whenever the stored identity changes, not on every new
  // object for the same values, so a re-render of the store keeps the edits.
  const storedKey = identity ? JSON.stringify([identity.id, identity.form, activeTicker?.updated_at]) : "";
  useEffect(() => {
    setForm(identity ? identity.form : emptyTickerForm);
    setBase(activeTicker?.updated_at);
  }, [storedKey]);

  if (!identity) return <NoTicker />;

  const setField = (field: keyof TickerForm, value: string) =>
    setForm((f) => ({ ...f, [field]: value }));

  async function save() {
    if (!identity) return;
    setSaving(true);
    try {
      validReply(await updateEntity(identity.id, { data: tickerDocument(form, identity) }, base));
      await reloadAfterTickerChange();
      toast.success("Data klien berhasil diperbarui", {
        description: `Informasi untuk ${identity.code} telah disimpan ke database.`,
      });
    } catch (error) {
      console.error("Failed to update ticker:", error);
      toast.error("Gagal memperbarui data", {
        description: "Terjadi kesalahan saat berkomunikasi dengan database.",
      });
    } finally {
      setSaving(false);
    }
  }

  // As high as the page's card, so the head and the foot bar stay while the body scrolls.
  return (
    <div className="flex h-full min-h-[28rem] flex-col">
      <header className="shrink-0 border-b px-6 pt-6 pb-4">
        <h1 className="text-3xl font-bold uppercase italic tracking-tight text-primary">Info Klien</h1>
        <p className="mt-1 text-sm text-muted-foreground">Kelola identitas dan detil legalitas WP.</p>
        <ActiveClientIdentity className="mt-2" />
      </header>

      <div className="min-h-0 flex-1 overflow-y-auto p-6">
        <div className="grid grid-cols-1 gap-6 md:grid-cols-3">
          <ClientCode identity={identity} />
          <ProfileCard form={form} setField={setField} />
        </div>
      </div>

      <footer className="flex shrink-0 justify-end gap-3 border-t px-6 py-4">
        {dialogs && activeTicker && (
          <Button variant="ghost" className="mr-auto text-destructive" onClick={() => dialogs.confirmArchive(activeTicker)}>
            <Archive aria-hidden />
            Arsipkan Klien
          </Button>
        )}
        <Button variant="outline" disabled={saving} onClick={reloadPage}>
          Batalkan
        </Button>
        <Button disabled={saving} onClick={() => void save()}>
          {saving ? <Loader2 className="animate-spin" aria-hidden /> : <Save aria-hidden />}
          {saving ? "Menyimpan..." : "Simpan Perubahan"}
        </Button>
      </footer>
    </div>
  );
}

/** The client's code and id, and the reminder to keep the identity as on the legal papers. */
function ClientCode({ identity }: { identity: TickerIdentity }) {
  return (
    <div className="flex flex-col gap-6">
      <Card>
        <CardHeader>
          <CardTitle>Kode Klien</CardTitle>
        </CardHeader>
        <CardContent>
          <div className="font-mono text-4xl font-bold" data-testid="ticker-code">
            {identity.code ? shortTickerCode(identity.code) : "—"}
          </div>
          <div className="mt-2 text-xs text-muted-foreground">{shortTickerId(identity.id)}</div>
        </CardContent>
      </Card>

      <div className="flex gap-3 rounded-lg border border-primary/30 bg-primary/5 p-4">
        <ShieldCheck className="mt-0.5 size-5 shrink-0 text-primary" aria-hidden />
        <div>
          <div className="text-sm font-semibold">Integritas Data</div>
          <p className="mt-1 text-xs text-muted-foreground">
            Pastikan NPWP dan Nama Perusahaan sesuai dengan dokumen legal (SKT/SPPKP) untuk akurasi pelaporan
            pajak.
          </p>
        </div>
      </div>
    </div>
  );
}

/** The client's identity as it appears on every working paper and export. */
function ProfileCard({ form, setField }: { form: TickerForm; setField: (field: keyof TickerForm, value: string) => void }) {
  const textInput = (field: TextField, id: string, placeholder: string) => (
    <Input
      id={id}
      value={form[field]}
      placeholder={placeholder}
      onChange={(e) => setField(field, e.target.value)}
      className="pl-9"
    />
  );
  return (
    <Card className="md:col-span-2">
      <CardHeader>
        <CardTitle>Profil WP</CardTitle>
        <CardDescription>Informasi ini akan muncul di seluruh modul pelaporan dan ekspor dokumen.</CardDescription>
      </CardHeader>
      <CardContent>
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          <Field label="Nama Perusahaan" htmlFor="ticker-nama" icon={<Building2 />}>
            {textInput("nama_perusahaan", "ticker-nama", "PT Contoh Indonesia")}
          </Field>
          <Field label="NPWP (15/16 Digit)" htmlFor="ticker-npwp" icon={<Hash />}>
            {textInput("npwp", "ticker-npwp", "01.234.567.8-901.000")}
          </Field>
          <Field label="KLU (Klasifikasi Lapangan Usaha)" htmlFor="ticker-klu">
            <Input
              id="ticker-klu"
              value={form.klu}
              placeholder="62010 - Aktivitas Pemrograman Komputer"
              onChange={(e) => setField("klu", e.target.value)}
            />
          </Field>
          <Field label="Status PKP" htmlFor="ticker-status">
            <StatusPkpSelect id="ticker-status" value={form.status_pkp} onChange={(v) => setField("status_pkp", v)} />
          </Field>
          <Field label="Alamat Lengkap" htmlFor="ticker-alamat" icon={<MapPin />} wide>
            <textarea
              id="ticker-alamat"
              rows={3}
              value={form.alamat}
              placeholder="Jl. Sudirman No. 1, Jakarta Pusat..."
              onChange={(e) => setField("alamat", e.target.value)}
              className="w-full resize-none rounded-md border border-input bg-transparent py-2 pr-3 pl-9 text-sm shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
            />
          </Field>
          <Field label="Nomor Telepon" htmlFor="ticker-telepon" icon={<Phone />} wide>
            {textInput("telepon", "ticker-telepon", "021-1234567")}
          </Field>
        </div>
      </CardContent>
    </Card>
  );
}

function Field(props: { label: string; htmlFor: string; icon?: ReactNode; wide?: boolean; children: ReactNode }) {
  return (
    <div className={props.wide ? "flex flex-col gap-2 sm:col-span-2" : "flex flex-col gap-2"}>
      <label htmlFor={props.htmlFor} className="text-sm font-medium">
        {props.label}
      </label>
      <div className="relative">
        {props.icon && (
          <span className="pointer-events-none absolute top-2.5 left-3 text-muted-foreground [&_svg]:size-4" aria-hidden>
            {props.icon}
          </span>
        )}
        {props.children}
      </div>
    </div>
  );
}

function NoTicker() {
  return (
    <div className="flex h-full min-h-[24rem] flex-col items-center justify-center gap-4 p-8 text-center">
      <div className="flex size-16 items-center justify-center rounded-full bg-muted">
        <Building2 className="size-8 text-muted-foreground" aria-hidden />
      </div>
      <h2 className="text-xl font-semibold">Tidak Ada Klien Terpilih</h2>
      <p className="max-w-md text-sm text-muted-foreground">
        Silakan pilih klien terlebih dahulu melalui panel kiri untuk melihat atau mengubah informasi detail perusahaan.
      </p>
    </div>
  );
}
