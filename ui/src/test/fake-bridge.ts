// An in-memory stand-in for the host bridge: the entity and ticker commands that the page uses,
// with the core's reply shapes (data_json as text, lists newest first, active rows only), and the
// history of every write.
import type { Entity } from "@/data/schemas";
import { isRecord } from "@/data/document";

export interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeHistoryRow {
  id: number;
  entity_id: string;
  changed_at: string;
  change_kind: "create" | "update" | "delete";
  before: Entity | null;
  after: Entity | null;
  changed_by: string;
  origin: "app";
}

export interface FakeBridge {
  /** The stored rows, in insertion order. */
  readonly entities: Entity[];
  /** One row per write, oldest first (rows of a seed included). */
  readonly history: FakeHistoryRow[];
  readonly calls: FakeCall[];
  /** Stores a document directly (no command is recorded). `data` may be a raw data_json text. */
  seed(entityType: string, parentId: string | null, data: unknown): Entity;
  /** Makes the next call of `cmd` reject with `error` (a plain text, like the core, by default). */
  failNext(cmd: string, error?: unknown): void;
  /** Makes every call of `cmd` reject until `restore` is called. */
  failAlways(cmd: string, error?: unknown): void;
  restore(cmd: string): void;
  /** Replaces the reply of `cmd` by `reply` (for malformed-answer tests). */
  replyWith(cmd: string, reply: unknown): void;
  /** Sends a host event to the page's listeners, as the core does. */
  emit(event: string, payload: unknown): void;
  /** The firm-mode settings the core holds (the password never leaves the core). */
  readonly firm: FakeFirmSettings;
  /** Changes a stored row as another consultant on the server would: no command is recorded. */
  changeBehind(id: string, data: unknown): Entity;
  uninstall(): void;
}

export interface FakeFirmSettings {
  mode: "local" | "server";
  server: string;
  port: number;
  database: string;
  user: string;
  tls: "prefer" | "require" | "verify-full";
  passwordSaved: boolean;
  keyringAvailable: boolean;
  active: "local" | "server";
  notice: string | null;
}

export interface FakeBridgeOptions {
  /** Sets the desktop-host flag (default true). */
  desktop?: boolean;
}

const TICKER_KEYS = ["alamat", "klu", "nama_perusahaan", "npwp", "status_pkp", "telepon", "ticker", "user_id"];

export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge {
  const entities: Entity[] = [];
  const history: FakeHistoryRow[] = [];
  const calls: FakeCall[] = [];
  let historyLimit = 200;
  const once = new Map<string, unknown[]>();
  const always = new Map<string, unknown>();
  const replies = new Map<string, unknown>();
  let clock = 0;
  let ids = 0;
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const firm: FakeFirmSettings = {
    mode: "local",
    server: "",
    port: 5432,
    database: "",
    user: "",
    tls: "prefer",
    passwordSaved: false,
    keyringAvailable: true,
    active: "local",
    notice: null,
  };

  const stamp = () => {
    clock += 1;
    return new Date(Date.UTC(2026, 11, 16, 0, 0, clock)).toISOString().replace("Z", "+00:00");
  };
  const newId = () => {
    ids += 1;
    return `00000000-0000-4000-8000-${String(ids).padStart(12, "0")}`;
  };
  const record = (kind: FakeHistoryRow["change_kind"], before: Entity | null, after: Entity) => {
    history.push({
      id: history.length + 1,
      entity_id: after.id,
      changed_at: after.updated_at,
      change_kind: kind,
      before: before && { ...before },
      after: { ...after },
      changed_by: "",
      origin: "app",
    });
  };
  const insert = (entityType: string, parentId: string | null, dataJson: string): Entity => {
    const now = stamp();
    const e: Entity = {
      id: newId(),
      entity_type: entityType,
      entity_status: "active",
      parent_id: parentId === "" ? null : parentId,
      data_json: dataJson,
      metadata_json: null,
      created_at: now,
      updated_at: now,
    };
    entities.push(e);
    record("create", null, e);
    return { ...e };
  };
  const newestFirst = (list: Entity[]) =>
    [...list].sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0)).map((e) => ({ ...e }));

  const handlers: Record<string, (args: Record<string, unknown>) => unknown> = {
    get_entities(args) {
      const q = isRecord(args.query) ? args.query : {};
      return newestFirst(
        entities.filter(
          (e) =>
            e.entity_status === (typeof q.entity_status === "string" ? q.entity_status : "active") &&
            (q.entity_type == null || e.entity_type === q.entity_type) &&
            (q.parent_id == null || e.parent_id === q.parent_id),
        ),
      );
    },
    create_entity(args) {
      const input = isRecord(args.input) ? args.input : null;
      if (!input || typeof input.entity_type !== "string") throw "invalid args `input` for command `create_entity`";
      const parent = typeof input.parent_id === "string" ? input.parent_id : null;
      return insert(input.entity_type, parent, JSON.stringify(input.data ?? null));
    },
    update_entity(args) {
      const e = entities.find((x) => x.id === args.id);
      if (!e) throw "Entity not found";
      // A base that is no longer the row's time refuses the write, as the store does.
      const base = args.updatedAt ?? args.updated_at;
      if (typeof base === "string" && base !== e.updated_at) {
        throw `Conflict: ${e.entity_type} ${e.id} was changed by someone else at ${e.updated_at} after this copy was read (${base}); nothing was saved`;
      }
      const before = { ...e };
      const input = isRecord(args.input) ? args.input : {};
      if ("data" in input) e.data_json = JSON.stringify(input.data);
      e.updated_at = stamp();
      record("update", before, e);
      return { ...e };
    },
    // All or nothing: on a failure the rows and the history are put back as they were.
    save_entities(args) {
      if (!Array.isArray(args.changes)) throw "invalid args `changes` for command `save_entities`";
      const before = entities.map((e) => ({ ...e }));
      const rows = history.length;
      try {
        return args.changes.map((change: unknown, n: number) => {
          const item = isRecord(change) ? change : {};
          try {
            if (item.delete === true) {
              if (!entities.some((x) => x.id === item.id && x.entity_status === "active")) throw "Entity not found";
              handlers.delete_entity!({ id: item.id });
              return item.id;
            }
            return "id" in item && item.id != null
              ? handlers.update_entity!({ id: item.id, input: item.input, updated_at: item.updated_at })
              : handlers.create_entity!({ input: item.input });
          } catch (e) {
            throw `change ${n}: ${String(e)}`;
          }
        });
      } catch (e) {
        entities.splice(0, entities.length, ...before);
        history.splice(rows);
        throw e;
      }
    },
    delete_entity(args) {
      const e = entities.find((x) => x.id === args.id);
      if (e) {
        const before = { ...e };
        e.entity_status = "deleted";
        e.updated_at = stamp();
        record("delete", before, e);
      }
      return true;
    },
    // Newest first; `before` is the id of the last row of the page before.
    get_entity_history(args) {
      const rows = history.filter((r) => r.entity_id === args.id).reverse();
      const start = typeof args.before === "number" ? rows.findIndex((r) => r.id === args.before) + 1 : 0;
      const page = rows.slice(start);
      return structuredClone(typeof args.limit === "number" ? page.slice(0, args.limit) : page);
    },
    get_history_limit() {
      return historyLimit;
    },
    set_history_limit(args) {
      const limit = args.limit;
      if (typeof limit !== "number" || !Number.isInteger(limit) || limit < 10 || limit > 10000) {
        throw "invalid args `limit` for command `set_history_limit`: keep from 10 to 10000 versions of each document";
      }
      historyLimit = limit;
      return limit;
    },
    restore_entity(args) {
      const e = entities.find((x) => x.id === args.id);
      if (!e || e.entity_status === "active") return false;
      e.entity_status = "active";
      e.updated_at = stamp();
      return true;
    },
    get_firm_settings() {
      return { ...firm };
    },
    set_firm_settings(args) {
      const { password, ...rest } = args;
      Object.assign(firm, rest, typeof password === "string" && password !== "" ? { passwordSaved: true } : {});
      firm.active = firm.mode;
      return { ...firm };
    },
    get_tickers() {
      return newestFirst(entities.filter((e) => e.entity_type === "ticker" && e.entity_status === "active"));
    },
    create_ticker(args) {
      const data = isRecord(args.data) ? args.data : null;
      if (!data || typeof data.status_pkp !== "string") throw "invalid args `data` for command `create_ticker`";
      const doc = Object.fromEntries(TICKER_KEYS.map((k) => [k, data[k] ?? null]));
      return insert("ticker", null, JSON.stringify(doc));
    },
  };

  const bridge = {
    invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
      calls.push({ cmd, args });
      const queued = once.get(cmd);
      if (queued && queued.length > 0) return Promise.reject(queued.shift());
      if (always.has(cmd)) return Promise.reject(always.get(cmd));
      if (replies.has(cmd)) return Promise.resolve(structuredClone(replies.get(cmd)));
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(`Command ${cmd} not found`);
      try {
        return Promise.resolve(handler(args));
      } catch (e) {
        return Promise.reject(e);
      }
    },
    listen(event: string, handler: (payload: unknown) => void) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return () => set.delete(handler);
    },
  };

  window.__FISKORA__ = bridge;
  window.__FISKORA_DESKTOP__ = options.desktop ?? true;

  return {
    entities,
    history,
    calls,
    seed(entityType, parentId, data) {
      return insert(entityType, parentId, typeof data === "string" ? data : JSON.stringify(data));
    },
    failNext(cmd, error = `${cmd} failed`) {
      once.set(cmd, [...(once.get(cmd) ?? []), error]);
    },
    failAlways(cmd, error = `${cmd} failed`) {
      always.set(cmd, error);
    },
    restore(cmd) {
      always.delete(cmd);
      replies.delete(cmd);
      once.delete(cmd);
    },
    replyWith(cmd, reply) {
      replies.set(cmd, reply);
    },
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
    firm,
    changeBehind(id, data) {
      const e = entities.find((x) => x.id === id);
      if (!e) throw new Error(`no entity ${id}`);
      const before = { ...e };
      e.data_json = JSON.stringify(data);
      e.updated_at = stamp();
      record("update", before, e);
      return { ...e };
    },
    uninstall() {
      delete window.__FISKORA__;
      delete window.__FISKORA_DESKTOP__;
    },
  };
}
