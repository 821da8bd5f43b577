// Firm mode: where the store lives (this computer's file or the firm's server),
// the connection test, the copy of a whole store between the two, and the
// events the core sends while the page works on the server.

import * as z from "zod/mini";
import { invoke, listenHost } from "./bridge";

export type FirmMode = "local" | "server";
export type FirmTls = "prefer" | "require" | "verify-full";

const FirmSettingsSchema = z.object({
  mode: z.enum(["local", "server"]),
  server: z.string(),
  port: z.number(),
  database: z.string(),
  user: z.string(),
  tls: z.enum(["prefer", "require", "verify-full"]),
  passwordSaved: z.boolean(),
  keyringAvailable: z.boolean(),
  active: z.enum(["local", "server"]),
  notice: z.nullable(z.string()),
});

export type FirmSettings = z.infer<typeof FirmSettingsSchema>;

/** What the user sets: the connection, and a password only when one was typed. */
export interface FirmConnection {
  server: string;
  port: number;
  database: string;
  user: string;
  tls: FirmTls;
  password?: string;
}

const ConnectionTestSchema = z.object({
  ok: z.literal(true),
  serverVersion: z.string(),
  tls: z.boolean(),
  schema: z.enum(["ready", "will be created"]),
});

export type ConnectionTest = z.infer<typeof ConnectionTestSchema>;

const CopyCountsSchema = z.object({ entities: z.number(), history: z.number() });

export type CopyCounts = z.infer<typeof CopyCountsSchema>;

/** A reply of an unexpected form is a failure like any other: the page shows it and changes nothing. */
function checked<S extends z.ZodMiniType>(cmd: string, schema: S, raw: unknown): z.infer<S> {
  const result = z.safeParse(schema, raw);
  if (result.success) return result.data;
  throw new Error(`Jawaban ${cmd} tidak berbentuk seperti yang diharapkan.`);
}

/** The password goes along only when there is one to send. */
function connectionArgs(connection: FirmConnection): Record<string, unknown> {
  const { password, ...rest } = connection;
  return password ? { ...rest, password } : rest;
}

export async function getFirmSettings(): Promise<FirmSettings> {
  return checked("get_firm_settings", FirmSettingsSchema, await invoke("get_firm_settings", {}));
}

export async function setFirmSettings(mode: FirmMode, connection: FirmConnection): Promise<FirmSettings> {
  const raw = await invoke("set_firm_settings", { mode, ...connectionArgs(connection) });
  return checked("set_firm_settings", FirmSettingsSchema, raw);
}

export async function testFirmConnection(connection: FirmConnection): Promise<ConnectionTest> {
  return checked("test_firm_connection", ConnectionTestSchema, await invoke("test_firm_connection", connectionArgs(connection)));
}

export async function copyStore(to: FirmMode): Promise<CopyCounts> {
  return checked("copy_store", CopyCountsSchema, await invoke("copy_store", { to }));
}

/** A row that someone else wrote on the server, as the core tells the page about it. */
export interface ChangedEntity {
  id: string;
  parent_id: string | null;
  entity_type: string;
  updated_at: string;
  changed_by: string;
}

const ChangedSchema = z.object({
  entities: z.array(
    z.object({
      id: z.string(),
      parent_id: z.nullable(z.string()),
      entity_type: z.string(),
      updated_at: z.string(),
      changed_by: z.string(),
    }),
  ),
});

const ConnectionSchema = z.object({ connected: z.boolean() });

/** Calls `handler` with the rows others changed; an event of another form is ignored. */
export function onStoreChanged(handler: (entities: ChangedEntity[]) => void): () => void {
  return listenHost("store://changed", (payload) => {
    const read = z.safeParse(ChangedSchema, payload);
    if (read.success) handler(read.data.entities);
  });
}

/** Calls `handler` when the connection to the server drops or comes back. */
export function onStoreConnection(handler: (connected: boolean) => void): () => void {
  return listenHost("store://connection", (payload) => {
    const read = z.safeParse(ConnectionSchema, payload);
    if (read.success) handler(read.data.connected);
  });
}
