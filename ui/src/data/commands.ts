import * as z from "zod/mini";
import type { $ZodIssue, $ZodType, output } from "zod/v4/core";
import { invoke, isDesktopHost } from "./bridge";
import { EntitySchema, LOCAL_USER_ID, UserTickerSchema, type Entity, type UserTicker } from "./schemas";

/** Which log lines a failed response check writes: entity operations or ticker operations. */
export type CheckKind = "entity" | "ticker";

/**
 * A command's reply: the checked value (defaults filled, numbers converted, unknown fields dropped),
 * or the raw reply with the issues that kept it from passing. A reply that fails never poses as the
 * checked type: the caller decides what to show instead.
 */
export type CommandReply<T> =
  | { valid: true; value: T }
  | { valid: false; command: string; raw: unknown; issues: readonly $ZodIssue[] };

/** The failure of a caller that cannot go on without a checked reply. */
export class UnexpectedReplyError extends Error {
  readonly command: string;
  readonly raw: unknown;
  readonly issues: readonly $ZodIssue[];

  constructor(reply: Extract<CommandReply<unknown>, { valid: false }>) {
    super(`The reply to ${reply.command} does not have the expected form`);
    this.name = "UnexpectedReplyError";
    this.command = reply.command;
    this.raw = reply.raw;
    this.issues = reply.issues;
  }
}

/** The checked value of a reply; a reply that failed its check throws an `UnexpectedReplyError`. */
export function validReply<T>(reply: CommandReply<T>): T {
  if (reply.valid) return reply.value;
  throw new UnexpectedReplyError(reply);
}

/** Invokes a command and checks its reply; a failed check is logged and reported, never thrown. */
export async function invokeChecked<S extends $ZodType>(
  cmd: string,
  args: Record<string, unknown>,
  schema: S,
  kind: CheckKind,
): Promise<CommandReply<output<S>>> {
  const raw = await invoke<unknown>(cmd, args);
  const checked = z.safeParse(schema, raw);
  if (checked.success) return { valid: true, value: checked.data };
  if (kind === "entity") {
    console.warn(`[VALIDASI API] ${cmd} GAGAL:`, z.prettifyError(checked.error));
  } else {
    // The issues name the fields that failed; the reply itself holds client data and is not logged.
    console.warn(`[API VALIDATION] ${cmd} failed:`, checked.error.issues);
  }
  return { valid: false, command: cmd, raw, issues: checked.error.issues };
}

function requireDesktopHost(): void {
  if (!isDesktopHost()) {
    throw new Error("The page is not running in the desktop host environment");
  }
}

export interface EntityQuery {
  entity_type: string;
  parent_id?: string;
  /** "active" when absent; "deleted" lists the soft-deleted ones. */
  entity_status?: string;
}

export async function getEntities(query: EntityQuery): Promise<CommandReply<Entity[]>> {
  requireDesktopHost();
  const q: Record<string, unknown> = { entity_type: query.entity_type };
  if (query.parent_id !== undefined) q.parent_id = query.parent_id;
  if (query.entity_status !== undefined) q.entity_status = query.entity_status;
  return invokeChecked("get_entities", { query: q }, z.array(EntitySchema), "entity");
}

export interface CreateEntityInput {
  entity_type: string;
  parent_id: string | null;
  data: Record<string, unknown>;
}

export async function createEntity(input: CreateEntityInput): Promise<CommandReply<Entity>> {
  requireDesktopHost();
  return invokeChecked("create_entity", { input }, EntitySchema, "entity");
}

/**
 * Updates an entity. `updatedAt` is the `updated_at` of the copy the change was made from: a row
 * changed since by someone else refuses the update with a "Conflict:" text.
 */
export async function updateEntity(
  id: string,
  input: { data: Record<string, unknown> },
  updatedAt?: string,
): Promise<CommandReply<Entity>> {
  requireDesktopHost();
  const args: Record<string, unknown> = { id, input };
  if (updatedAt !== undefined) args.updatedAt = updatedAt;
  return invokeChecked("update_entity", args, EntitySchema, "entity");
}

/**
 * One item of a batch save: an update of the entity `id`, a new entity when there is no id, or the
 * soft delete of the entity `id` (what `delete_entity` does, inside the same transaction).
 * `updated_at` is the base: the `updated_at` of the copy the change was made from.
 */
export type EntityChange =
  | { id: string; updated_at?: string; input: { data: Record<string, unknown> } }
  | { input: CreateEntityInput }
  | { id: string; updated_at?: string; delete: true };

/** True for the text of a save refused because the document changed since it was read. */
export function isConflict(error: string): boolean {
  return error.includes("Conflict:");
}

/** What the store answers for one item of a batch: the entity as written, or the id of the one deleted. */
export type SavedItem = { kind: "stored"; entity: Entity } | { kind: "deleted"; id: string };

const SavedItemSchema = z.union([
  z.pipe(EntitySchema, z.transform((entity): SavedItem => ({ kind: "stored", entity }))),
  z.pipe(z.object({ id: z.string() }), z.transform(({ id }): SavedItem => ({ kind: "deleted", id }))),
  z.pipe(z.string(), z.transform((id): SavedItem => ({ kind: "deleted", id }))),
]);

/**
 * Writes every change in one transaction: all of them or none. The reply holds one item per change,
 * in their order; a failure rejects with "change N: " and that change's error.
 */
export async function saveEntities(changes: readonly EntityChange[]): Promise<CommandReply<SavedItem[]>> {
  requireDesktopHost();
  return invokeChecked("save_entities", { changes }, z.array(SavedItemSchema), "entity");
}

/** The stored entities of a batch's reply, in order (deleted ones left out). */
export function storedEntities(items: readonly SavedItem[]): Entity[] {
  return items.flatMap((item) => (item.kind === "stored" ? [item.entity] : []));
}

/** Soft-deletes an entity; the core answers true also when no row matched. */
export async function deleteEntity(id: string): Promise<CommandReply<boolean>> {
  requireDesktopHost();
  return invokeChecked("delete_entity", { id }, z.boolean(), "entity");
}

/** Brings a soft-deleted entity back; false when there was nothing to bring back. */
export async function restoreEntity(id: string): Promise<CommandReply<boolean>> {
  requireDesktopHost();
  return invokeChecked("restore_entity", { id }, z.boolean(), "entity");
}

/** The soft-deleted (archived) tickers, newest first. */
export async function getArchivedTickers(): Promise<CommandReply<UserTicker[]>> {
  requireDesktopHost();
  return invokeChecked(
    "get_entities",
    { query: { entity_type: "ticker", entity_status: "deleted" } },
    z.array(UserTickerSchema),
    "ticker",
  );
}

export function getTickers(): Promise<CommandReply<UserTicker[]>> {
  return invokeChecked("get_tickers", {}, z.array(UserTickerSchema), "ticker");
}

export interface CreateTickerData {
  user_id?: string;
  ticker: string;
  nama_perusahaan: string;
  status_pkp: string;
  npwp?: string;
  klu?: string;
  alamat?: string;
  telepon?: string;
}

export function createTicker(data: CreateTickerData): Promise<CommandReply<UserTicker>> {
  return invokeChecked("create_ticker", { data: { user_id: LOCAL_USER_ID, ...data } }, UserTickerSchema, "ticker");
}
