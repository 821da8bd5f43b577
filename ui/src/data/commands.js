import * as z from "zod/mini";
import { invoke, isDesktopHost } from "./bridge";
import { EntitySchema, LOCAL_USER_ID, UserTickerSchema } from "./schemas";
/** The failure of a caller that cannot go on without a checked reply. */
export class UnexpectedReplyError extends Error {
    command;
    raw;
    issues;
    constructor(reply) {
        super(`The reply to ${reply.command} does not have the expected form`);
        this.name = "UnexpectedReplyError";
        this.command = reply.command;
        this.raw = reply.raw;
        this.issues = reply.issues;
    }
}
/** The checked value of a reply; a reply that failed its check throws an `UnexpectedReplyError`. */
export function validReply(reply) {
    if (reply.valid)
        return reply.value;
    throw new UnexpectedReplyError(reply);
}
/** Invokes a command and checks its reply; a failed check is logged and reported, never thrown. */
export async function invokeChecked(cmd, args, schema, kind) {
    const raw = await invoke(cmd, args);
    const checked = z.safeParse(schema, raw);
    if (checked.success)
        return { valid: true, value: checked.data };
    if (kind === "entity") {
        console.warn(`[VALIDASI API] ${cmd} GAGAL:`, z.prettifyError(checked.error));
    }
    else {
        console.warn(`[API VALIDATION] ${cmd} failed:`, checked.error.issues);
        console.log(`[API VALIDATION] raw ${cmd} result:`, JSON.stringify(raw, null, 2));
    }
    return { valid: false, command: cmd, raw, issues: checked.error.issues };
}
function requireDesktopHost() {
    if (!isDesktopHost()) {
        throw new Error("The page is not running in the desktop host environment");
    }
}
export async function getEntities(query) {
    requireDesktopHost();
    const q = { entity_type: query.entity_type };
    if (query.parent_id !== undefined)
        q.parent_id = query.parent_id;
    if (query.entity_status !== undefined)
        q.entity_status = query.entity_status;
    return invokeChecked("get_entities", { query: q }, z.array(EntitySchema), "entity");
}
export async function createEntity(input) {
    requireDesktopHost();
    return invokeChecked("create_entity", { input }, EntitySchema, "entity");
}
export async function updateEntity(id, input) {
    requireDesktopHost();
    return invokeChecked("update_entity", { id, input }, EntitySchema, "entity");
}
/**
 * Writes every change in one transaction: all of them or none. The reply holds the stored entities
 * in the order of the changes; a failure rejects with "change N: " and that change's error.
 */
export async function saveEntities(changes) {
    requireDesktopHost();
    return invokeChecked("save_entities", { changes }, z.array(EntitySchema), "entity");
}
/** Soft-deletes an entity; the core answers true also when no row matched. */
export async function deleteEntity(id) {
    requireDesktopHost();
    return invokeChecked("delete_entity", { id }, z.boolean(), "entity");
}
/** Brings a soft-deleted entity back; false when there was nothing to bring back. */
export async function restoreEntity(id) {
    requireDesktopHost();
    return invokeChecked("restore_entity", { id }, z.boolean(), "entity");
}
/** The soft-deleted (archived) tickers, newest first. */
export async function getArchivedTickers() {
    requireDesktopHost();
    return invokeChecked("get_entities", { query: { entity_type: "ticker", entity_status: "deleted" } }, z.array(UserTickerSchema), "ticker");
}
export function getTickers() {
    return invokeChecked("get_tickers", {}, z.array(UserTickerSchema), "ticker");
}
export function createTicker(data) {
    return invokeChecked("create_ticker", { data: { user_id: LOCAL_USER_ID, ...data } }, UserTickerSchema, "ticker");
}
