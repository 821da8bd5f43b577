import { z } from "zod";
import { invoke } from "@/data/bridge";
import type { OfferedUpdate } from "./update-state";

// The host operations behind the about page and the silent check.

const UpdateSchema = z.object({
  version: z.string().min(1),
  date: z.string().nullish(),
  body: z.string().nullish(),
});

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
  const parsed = UpdateSchema.safeParse(reply);
  if (!parsed.success) {
    throw new Error(`unexpected update check reply: ${JSON.stringify(reply)}`);
  }
  return {
    version: parsed.data.version,
    body: parsed.data.body ?? null,
    date: parsed.data.date ?? null,
  };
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
