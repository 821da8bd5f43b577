import { useEffect, useId, useState, type FormEvent } from "react";
import { toast } from "@/shell/notify";
import { KeyRound, Loader2, PlugZap, Server } from "lucide-react";
import { getFirmSettings, setFirmSettings, testFirmConnection, type FirmSettings } from "@/data/firm";
import { plainError } from "@/data/error-text";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { ClientField } from "@/shell/client-form";
import { Input } from "@/shell/ui/input";
import { reloadPage } from "./reload-page";
import { connectionOf, connectionToSave, formOf, testSummary, TLS_CHOICES, type FirmForm } from "./firm-form";
import { FirmCopyCard } from "./firm-copy-card";

const KEYRING_MISSING =
  "Keyring desktop tidak tersedia, jadi kata sandi tidak dapat disimpan. Masuk ke sesi desktop yang menyediakan keyring, lalu buka halaman ini lagi.";

function Choice({ name, checked, onChange, label, hint }: { name: string; checked: boolean; onChange: () => void; label: string; hint?: string }) {
  return (
    <label className="flex items-start gap-2 text-sm">
      <input type="radio" name={name} checked={checked} onChange={onChange} className="mt-1" />
      <span>
        {label}
        {hint && <span className="block text-xs text-muted-foreground">{hint}</span>}
      </span>
    </label>
  );
}

/** Where the store lives: this computer's file or the firm's server, and how to reach the server. */
export function FirmModePage() {
  const [settings, setSettings] = useState<FirmSettings | null>(null);
  const [readError, setReadError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    getFirmSettings().then(
      (s) => live && setSettings(s),
      (e: unknown) => live && setReadError(plainError(e)),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <div className="flex flex-col gap-6 p-6">
      <div>
        <h1 className="text-2xl font-bold uppercase tracking-tight">Mode Kantor</h1>
        <p className="mt-1 text-sm text-muted-foreground">
          Bekerja dengan data di komputer ini, atau bersama rekan kantor pada satu server database.
        </p>
      </div>
      {readError ? (
        <p role="alert" className="text-sm text-destructive">
          Pengaturan mode kantor tidak dapat dibaca: {readError}
        </p>
      ) : settings === null ? (
        <p className="text-sm text-muted-foreground">Memuat pengaturan...</p>
      ) : (
        <FirmSettingsCard settings={settings} onSaved={setSettings} />
      )}
      <FirmCopyCard />
    </div>
  );
}

function FirmSettingsCard({ settings, onSaved }: { settings: FirmSettings; onSaved: (s: FirmSettings) => void }) {
  const id = useId();
  const [form, setForm] = useState<FirmForm>(() => formOf(settings));
  const [busy, setBusy] = useState<"test" | "save" | null>(null);
  const [message, setMessage] = useState<{ ok: boolean; text: string } | null>(null);
  const set = (field: keyof FirmForm) => (value: string) => setForm((f) => ({ ...f, [field]: value }));
  const onServer = form.mode === "server";

  async function run(kind: "test" | "save", work: () => Promise<string | null>) {
    setBusy(kind);
    setMessage(null);
    try {
      const text = await work();
      if (text) setMessage({ ok: true, text });
    } catch (error) {
      setMessage({ ok: false, text: plainError(error) });
    } finally {
      setBusy(null);
    }
  }

  const test = () => {
    const read = connectionOf(form);
    if ("error" in read) return setMessage({ ok: false, text: read.error });
    void run("test", async () => testSummary(await testFirmConnection(read.connection)));
  };

  const save = (e: FormEvent) => {
    e.preventDefault();
    const read = connectionToSave(form);
    if ("error" in read) return setMessage({ ok: false, text: read.error });
    void run("save", async () => {
      const saved = await setFirmSettings(form.mode, read.connection);
      setForm((f) => ({ ...f, password: "" }));
      onSaved(saved);
      // Every view and cache start again on the store now in use.
      if (saved.active !== settings.active) reloadPage();
      toast.success("Pengaturan mode kantor tersimpan");
      return saved.notice;
    });
  };

  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Server className="size-4" aria-hidden /> Tempat Data
        </CardTitle>
        <CardDescription>
          Saat ini Fiskora memakai {settings.active === "server" ? "server kantor" : "berkas data di komputer ini"}.
        </CardDescription>
      </CardHeader>
      <CardContent>
        {settings.notice && (
          <p role="status" className="mb-4 rounded-md border border-amber-500/40 bg-amber-500/10 p-3 text-sm">
            {settings.notice}
          </p>
        )}
        <form onSubmit={save} className="flex flex-col gap-4" aria-label="Mode kantor">
          <fieldset className="flex flex-col gap-2">
            <legend className="mb-1 text-sm font-medium">Mode</legend>
            <Choice name={`${id}-mode`} checked={!onServer} onChange={() => set("mode")("local")} label="Lokal: data di komputer ini" />
            <Choice name={`${id}-mode`} checked={onServer} onChange={() => set("mode")("server")} label="Server kantor: data bersama rekan" />
          </fieldset>
          <ConnectionFields id={id} form={form} set={set} settings={settings} />
          <FormFooter message={message} busy={busy} onTest={test} />
        </form>
      </CardContent>
    </Card>
  );
}

/** Where the server is, who signs in, and how the connection is secured. */
function ConnectionFields({ id, form, set, settings }: { id: string; form: FirmForm; set: (field: keyof FirmForm) => (value: string) => void; settings: FirmSettings }) {
  return (
    <>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-[1fr_8rem]">
        <ClientField id={`${id}-server`} label="Server">
          <Input id={`${id}-server`} value={form.server} placeholder="db.kantor" onChange={(e) => set("server")(e.target.value)} />
        </ClientField>
        <ClientField id={`${id}-port`} label="Port">
          <Input id={`${id}-port`} inputMode="numeric" value={form.port} onChange={(e) => set("port")(e.target.value)} />
        </ClientField>
        <ClientField id={`${id}-database`} label="Database">
          <Input id={`${id}-database`} value={form.database} onChange={(e) => set("database")(e.target.value)} />
        </ClientField>
        <div />
        <ClientField id={`${id}-user`} label="Nama pengguna">
          <Input id={`${id}-user`} value={form.user} autoComplete="username" onChange={(e) => set("user")(e.target.value)} />
        </ClientField>
        <div />
        <ClientField id={`${id}-password`} label="Kata sandi">
          <Input
            id={`${id}-password`}
            type="password"
            autoComplete="new-password"
            value={form.password}
            disabled={!settings.keyringAvailable}
            placeholder={settings.passwordSaved ? "tersimpan di keyring" : ""}
            aria-describedby={`${id}-password-note`}
            onChange={(e) => set("password")(e.target.value)}
          />
          <span id={`${id}-password-note`} className="flex items-center gap-1 text-xs text-muted-foreground">
            <KeyRound className="size-3" aria-hidden />
            {!settings.keyringAvailable
              ? KEYRING_MISSING
              : settings.passwordSaved
                ? "Kata sandi tersimpan di keyring. Isi hanya untuk menggantinya."
                : "Kata sandi disimpan di keyring desktop, tidak di berkas."}
          </span>
        </ClientField>
      </div>
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium">Koneksi aman (TLS)</legend>
        {TLS_CHOICES.map((c) => (
          <Choice key={c.value} name={`${id}-tls`} checked={form.tls === c.value} onChange={() => set("tls")(c.value)} label={c.label} hint={c.hint} />
        ))}
      </fieldset>
    </>
  );
}

/** The outcome of the last test or save, and the two buttons. */
function FormFooter({ message, busy, onTest }: { message: { ok: boolean; text: string } | null; busy: "test" | "save" | null; onTest: () => void }) {
  return (
    <>
      {message && (
        <p role={message.ok ? "status" : "alert"} className={message.ok ? "text-sm" : "text-sm text-destructive"}>
          {message.text}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <Button type="button" variant="outline" disabled={busy !== null} onClick={onTest}>
          {busy === "test" ? <Loader2 className="animate-spin" aria-hidden /> : <PlugZap aria-hidden />}
          Uji Koneksi
        </Button>
        <Button type="submit" disabled={busy !== null}>
          {busy === "save" && <Loader2 className="animate-spin" aria-hidden />}
          Simpan
        </Button>
      </div>
    </>
  );
}
