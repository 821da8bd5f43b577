import * as z from "zod/mini";
import { invokeChecked, validReply } from "./commands";
import { listenHost } from "./bridge";
// The store's backups and restore (docs/backups-and-history.md).
export const BackupFileSchema = z.object({
    path: z.string(),
    time: z.string(),
    size: z.number(),
    kind: z.nullable(z.enum(["daily", "before_restore"])),
});
const RestoredSchema = z.object({ path: z.string(), previous: z.string() });
/** Writes a consistent copy of the store to `path`; resolves with the absolute path written. */
export function backupStore(path) {
    return invokeChecked("backup_store", { path }, z.string(), "entity").then(validReply);
}
/** The automatic backups beside the store, newest first. */
export function listBackups() {
    return invokeChecked("list_backups", {}, z.array(BackupFileSchema), "entity").then(validReply);
}
/** Checks a file without changing anything and describes it (its date for the confirmation). */
export function checkRestoreFile(path) {
    return invokeChecked("restore_store", { path, checkOnly: true }, BackupFileSchema, "entity").then(validReply);
}
/** Replaces the store with the file at `path` after saving the current one. */
export function restoreStore(path) {
    return invokeChecked("restore_store", { path }, RestoredSchema, "entity").then(validReply);
}
/**
 * The host's news of a failed automatic backup (sent at most once per run). The backup at start
 * fails before the page has drawn, so listening starts before the first render (`start`) and a
 * message that no handler took yet waits for the first one.
 */
export function createBackupFailureWatch() {
    const handlers = new Set();
    let unheard = null;
    let listening = false;
    const start = () => {
        if (listening || !window.__FISKORA__?.listen)
            return;
        listening = true;
        listenHost("backup://failed", (payload) => {
            const message = payload?.message;
            const text = typeof message === "string" ? message : String(payload);
            if (handlers.size === 0)
                unheard = text;
            for (const handler of handlers)
                handler(text);
        });
    };
    return {
        start,
        /** Calls `handler` with each failure, first with one that came before; returns the unsubscribe. */
        on(handler) {
            start();
            handlers.add(handler);
            if (unheard !== null) {
                const text = unheard;
                unheard = null;
                handler(text);
            }
            return () => {
                handlers.delete(handler);
            };
        },
    };
}
export const automaticBackupFailures = createBackupFailureWatch();
