import { isRecord } from "@/data/document";
const TICKER_KEYS = ["alamat", "klu", "nama_perusahaan", "npwp", "status_pkp", "telepon", "ticker", "user_id"];
export function installFakeBridge(options = {}) {
    const entities = [];
    const calls = [];
    const once = new Map();
    const always = new Map();
    const replies = new Map();
    let clock = 0;
    let ids = 0;
    const stamp = () => {
        clock += 1;
        return new Date(Date.UTC(2026, 11, 16, 0, 0, clock)).toISOString().replace("Z", "+00:00");
    };
    const newId = () => {
        ids += 1;
        return `00000000-0000-4000-8000-${String(ids).padStart(12, "0")}`;
    };
    const insert = (entityType, parentId, dataJson) => {
        const now = stamp();
        const e = {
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
        return { ...e };
    };
    const newestFirst = (list) => [...list].sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0)).map((e) => ({ ...e }));
    const handlers = {
        get_entities(args) {
            const q = isRecord(args.query) ? args.query : {};
            return newestFirst(entities.filter((e) => e.entity_status === (typeof q.entity_status === "string" ? q.entity_status : "active") &&
                (q.entity_type == null || e.entity_type === q.entity_type) &&
                (q.parent_id == null || e.parent_id === q.parent_id)));
        },
        create_entity(args) {
            const input = isRecord(args.input) ? args.input : null;
            if (!input || typeof input.entity_type !== "string")
                throw "invalid args `input` for command `create_entity`";
            const parent = typeof input.parent_id === "string" ? input.parent_id : null;
            return insert(input.entity_type, parent, JSON.stringify(input.data ?? null));
        },
        update_entity(args) {
            const e = entities.find((x) => x.id === args.id);
            if (!e)
                throw "Entity not found";
            const input = isRecord(args.input) ? args.input : {};
            if ("data" in input)
                e.data_json = JSON.stringify(input.data);
            e.updated_at = stamp();
            return { ...e };
        },
        // All or nothing: each change runs on a copy of the rows, which replaces them only if all pass.
        save_entities(args) {
            if (!Array.isArray(args.changes))
                throw "invalid args `changes` for command `save_entities`";
            const before = entities.map((e) => ({ ...e }));
            try {
                return args.changes.map((change, n) => {
                    const item = isRecord(change) ? change : {};
                    try {
                        return "id" in item && item.id != null
                            ? handlers.update_entity({ id: item.id, input: item.input })
                            : handlers.create_entity({ input: item.input });
                    }
                    catch (e) {
                        throw `change ${n}: ${String(e)}`;
                    }
                });
            }
            catch (e) {
                entities.splice(0, entities.length, ...before);
                throw e;
            }
        },
        delete_entity(args) {
            const e = entities.find((x) => x.id === args.id);
            if (e) {
                e.entity_status = "deleted";
                e.updated_at = stamp();
            }
            return true;
        },
        restore_entity(args) {
            const e = entities.find((x) => x.id === args.id);
            if (!e || e.entity_status === "active")
                return false;
            e.entity_status = "active";
            e.updated_at = stamp();
            return true;
        },
        get_tickers() {
            return newestFirst(entities.filter((e) => e.entity_type === "ticker" && e.entity_status === "active"));
        },
        create_ticker(args) {
            const data = isRecord(args.data) ? args.data : null;
            if (!data || typeof data.status_pkp !== "string")
                throw "invalid args `data` for command `create_ticker`";
            const doc = Object.fromEntries(TICKER_KEYS.map((k) => [k, data[k] ?? null]));
            return insert("ticker", null, JSON.stringify(doc));
        },
    };
    const bridge = {
        invoke(cmd, args = {}) {
            calls.push({ cmd, args });
            const queued = once.get(cmd);
            if (queued && queued.length > 0)
                return Promise.reject(queued.shift());
            if (always.has(cmd))
                return Promise.reject(always.get(cmd));
            if (replies.has(cmd))
                return Promise.resolve(structuredClone(replies.get(cmd)));
            const handler = handlers[cmd];
            if (!handler)
                return Promise.reject(`Command ${cmd} not found`);
            try {
                return Promise.resolve(handler(args));
            }
            catch (e) {
                return Promise.reject(e);
            }
        },
        listen: () => () => { },
    };
    window.__FISKORA__ = bridge;
    window.__FISKORA_DESKTOP__ = options.desktop ?? true;
    return {
        entities,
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
        uninstall() {
            delete window.__FISKORA__;
            delete window.__FISKORA_DESKTOP__;
        },
    };
}
