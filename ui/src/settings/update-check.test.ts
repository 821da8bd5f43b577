import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "@/shell/notify";
import { installUpdaterHost, release } from "@/test/fake-updater-host";
import { startSilentUpdateCheck } from "./update-check";

vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }));

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__FISKORA__;
});

async function runSilentCheck() {
  const log = vi.spyOn(console, "log").mockImplementation(() => {});
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  startSilentUpdateCheck();
  await vi.waitFor(() => expect(log.mock.calls.length + error.mock.calls.length).toBeGreaterThan(0));
  // Let the rest of the chain settle.
  await new Promise((r) => setTimeout(r, 0));
  return { log, error };
}

describe("silent update check", () => {
  it("installs an offered release without event handling and shows nothing", async () => {
    const host = installUpdaterHost({
      "plugin:updater|check": () => release,
      "plugin:updater|download_and_install": () => null,
    });
    const { log, error } = await runSilentCheck();
    expect(log).toHaveBeenCalledWith("Update available: 0.0.2");
    expect(host.commands()).toEqual(["plugin:updater|check", "plugin:updater|download_and_install"]);
    expect(host.calls[1]!.onEvent).toBeUndefined();
    expect(error).not.toHaveBeenCalled();
    expect(toast.success).not.toHaveBeenCalled();
  });

  it.each([
    ["the check fails", { "plugin:updater|check": () => { throw "network unreachable"; } }, "network unreachable"],
    [
      "the install fails",
      {
        "plugin:updater|check": () => release,
        "plugin:updater|download_and_install": () => { throw "signature mismatch"; },
      },
      "signature mismatch",
    ],
  ])("logs only when %s", async (_name, handlers, text) => {
    installUpdaterHost(handlers);
    const { error } = await runSilentCheck();
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith("Failed to check for updates:", text));
    expect(toast.error).not.toHaveBeenCalled();
  });

  it("downloads nothing when no newer release is offered", async () => {
    const host = installUpdaterHost({ "plugin:updater|check": () => null });
    startSilentUpdateCheck();
    await vi.waitFor(() => expect(host.calls).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 0));
    expect(host.commands()).toEqual(["plugin:updater|check"]);
  });
});
