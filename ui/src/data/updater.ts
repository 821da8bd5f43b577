import { invoke } from "./bridge";

// The host operations behind the about page and the silent check.

export interface OfferedUpdate {
  version: string;
  body: string | null;
  date: string | null;
}

// Read by hand rather than with a schema: this module loads with the page, and
// pulling a second schema library build into it costs more than it checks.
function readUpdate(reply: unknown): OfferedUpdate | null {
  if (typeof reply !== "object" || reply === null) return null;
  const r = reply as Record<string, unknown>;
  const optionalText = (v: unknown): string | null | undefined =>
    v == null ? null : typeof v === "string" ? v : undefined;
  const body = optionalText(r.body);
  const date = optionalText(r.date);
  if (typeof r.version !== "string" || r.version === "") return null;
  if (body === undefined || date === undefined) return null;
  return { version: r.version, body, date };
}

export const FALLBACK_VERSION = "0.1.0";

export async function getAppVersion(): Promise<string> {
  try {
    const version = await invoke<unknown>("plugin:app|version");
    return typeof version === "string" && version !== ""
      ? version
      : FALLBACK_VERSION;
  } catch {
    return FALLBACK_VERSION;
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
