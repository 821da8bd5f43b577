import { invoke } from "./bridge";
// Read by hand rather than with a schema: this module loads with the page, and
// pulling a second schema library build into it costs more than it checks.
function readUpdate(reply) {
    if (typeof reply !== "object" || reply === null)
        return null;
    const r = reply;
    const optionalText = (v) => v == null ? null : typeof v === "string" ? v : undefined;
    const body = optionalText(r.body);
    const date = optionalText(r.date);
    if (typeof r.version !== "string" || r.version === "")
        return null;
    if (body === undefined || date === undefined)
        return null;
    return { version: r.version, body, date };
}
export const FALLBACK_VERSION = "0.1.0";
export async function getAppVersion() {
    try {
        const version = await invoke("plugin:app|version");
        return typeof version === "string" && version !== ""
            ? version
            : FALLBACK_VERSION;
    }
    catch {
        return FALLBACK_VERSION;
    }
}
/** null when no newer release is offered; rejects when the check fails. */
export async function checkForUpdate() {
    const reply = await invoke("plugin:updater|check");
    if (reply == null)
        return null;
    const update = readUpdate(reply);
    if (update === null) {
        throw new Error(`unexpected update check reply: ${JSON.stringify(reply)}`);
    }
    return update;
}
/** Downloads and installs the update found by the most recent check. */
export async function downloadAndInstall(onEvent) {
    await invoke("plugin:updater|download_and_install", {}, onEvent);
}
export async function restartApp() {
    await invoke("plugin:process|restart");
}
