import { invoke } from "./bridge";
import { isRecord } from "./document";

// The host operations behind the about page and the silent check.

export interface OfferedUpdate {
  version: string;
  body: string | null;
  date: string | null;
}

// Read by hand rather than with a schema: this module loads with the page, and
// pulling a second schema library build into it costs more than it checks.
function readUpdate(reply: unknown): OfferedUpdate | null {
  if (!isRecord(reply)) return null;
  const r = reply;
  const optionalText = (v: unknown): string | null | undefined =>
    v == null ? null : typeof v === "string" ? v : undefined;
  const body = optionalText(r.body);
  const date = optionalText(r.date);
  if (typeof r.version !== "string" || r.version === "") return null;
  if (body === undefined || date === undefined) return null;
  return { version: r.version, body, date };
}

/** The running program's version; null when the host does not say (never a made-up one). */
export async function getAppVersion(): Promise<string | null> {
  try {
    const version = await invoke<unknown>("plugin:app|version");
    return typeof version === "string" && version !== "" ? version : null;
  } catch (error) {
    console.error("Reading the program's version failed:", error);
    return null;
  }
}

/** null when no newer release is offered; rejects when the check fails. */
export async function checkForUpdate(): Promise<OfferedUpdate | null> {
  const reply = await invoke<unknown>("plugin:updater|check");
  if (reply == null) return null;
  const update = readUpdate(reply);
  if (update === null) {
    throw new Error(`unexpected update check reply: ${JSON.stringify(reply)}`);
  }
  return update;
}

/** Downloads and installs the update found by the most recent check. */
export async function downloadAndInstall(
  onEvent?: (message: unknown) => void,
): Promise<void> {
  await invoke<unknown>("plugin:updater|download_and_install", {}, onEvent);
}

export async function restartApp(): Promise<void> {
  await invoke<unknown>("plugin:process|restart");
}
