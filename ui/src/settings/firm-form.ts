// The fields of the "Mode Kantor" form and what is sent from them. The
// password is never read back from the core: the field starts empty and is
// sent only when the user typed something into it.

import type { ConnectionTest, FirmConnection, FirmMode, FirmSettings, FirmTls } from "@/data/firm";

export interface FirmForm {
  mode: FirmMode;
  server: string;
  port: string;
  database: string;
  user: string;
  tls: FirmTls;
  /** What the user typed; empty keeps the saved password. */
  password: string;
}

export const DEFAULT_PORT = 5432;

export const TLS_CHOICES: ReadonlyArray<{ value: FirmTls; label: string; hint: string }> = [
  { value: "prefer", label: "Aman bila server menawarkan", hint: "Koneksi aman (TLS) dipakai setiap kali server menawarkannya." },
  { value: "require", label: "Wajib aman", hint: "Tanpa koneksi aman (TLS) tidak tersambung." },
  {
    value: "verify-full",
    label: "Wajib aman + periksa sertifikat",
    hint: "Tanpa TLS tidak tersambung, dan sertifikat server harus cocok dengan alamatnya.",
  },
];

export function formOf(settings: FirmSettings): FirmForm {
  return {
    mode: settings.mode,
    server: settings.server,
    port: String(settings.port || DEFAULT_PORT),
    database: settings.database,
    user: settings.user,
    tls: settings.tls,
    password: "",
  };
}

/** The connection to send, or the Indonesian reason it cannot be sent yet. */
export function connectionOf(form: FirmForm): { connection: FirmConnection } | { error: string } {
  const server = form.server.trim();
  const database = form.database.trim();
  const user = form.user.trim();
  if (!server) return { error: "Isi alamat server kantor." };
  const port = Number(form.port.trim());
  if (!/^\d+$/.test(form.port.trim()) || port < 1 || port > 65535) return { error: "Port berupa bilangan dari 1 sampai 65535." };
  if (!database) return { error: "Isi nama database." };
  if (!user) return { error: "Isi nama pengguna." };
  const connection: FirmConnection = { server, port, database, user, tls: form.tls };
  if (form.password !== "") connection.password = form.password;
  return { connection };
}

/** What a successful test tells the user. */
export function testSummary(test: ConnectionTest): string {
  const secure = test.tls ? "koneksi aman (TLS)" : "tanpa TLS";
  const schema = test.schema === "ready" ? "Database siap dipakai." : "Tabel Fiskora akan dibuat saat pertama tersambung.";
  return `Tersambung ke PostgreSQL ${test.serverVersion}, ${secure}. ${schema}`;
}

/** What "Simpan" sends: on the local file an incomplete server is kept as typed, since none is used. */
export function connectionToSave(form: FirmForm): { connection: FirmConnection } | { error: string } {
  const read = connectionOf(form);
  if ("connection" in read || form.mode === "server") return read;
  const port = Number(form.port) || DEFAULT_PORT;
  return { connection: { server: form.server.trim(), port, database: form.database.trim(), user: form.user.trim(), tls: form.tls } };
}
