import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/shell/notify";
import { installUpdaterHost, type FakeUpdaterHost } from "@/test/fake-updater-host";
import { LOG_LINES_KEPT, LogPanel } from "./log-panel";

vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

const LOG = "log://log";
let host: FakeUpdaterHost;

beforeEach(() => {
  vi.clearAllMocks();
  host = installUpdaterHost({});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__FISKORA__;
});

const logBox = () => screen.getByLabelText("Log");
const copyButton = () => screen.getByRole<HTMLButtonElement>("button", { name: "Salin" });

function withClipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
}

describe("log panel", () => {
  it("shows the lines that arrive while it is open, and stops listening when it closes", () => {
    const { unmount } = render(<LogPanel />);
    expect(logBox().textContent).toBe("Belum ada baris log.");
    expect(copyButton().disabled).toBe(true);
    act(() => {
      host.emit(LOG, { message: "get_entities query: entity_type=\"spt_ppn\"", level: 3 });
      host.emit(LOG, { message: "no entity", level: 5 });
      host.emit(LOG, { level: 3 });
      host.emit(LOG, "not a record");
      host.emit(LOG, { message: "odd level", level: 9 });
    });
    expect(logBox().textContent).toBe(
      '[INFO] get_entities query: entity_type="spt_ppn"\n[ERROR] no entity\n[LOG] odd level',
    );
    expect(host.listeners(LOG)).toBe(1);
    unmount();
    expect(host.listeners(LOG)).toBe(0);
  });

  it(`keeps the latest ${LOG_LINES_KEPT} lines`, () => {
    render(<LogPanel />);
    act(() => {
      for (let i = 1; i <= LOG_LINES_KEPT + 5; i++) host.emit(LOG, { message: `line ${i}`, level: 2 });
    });
    const shown = logBox().textContent!.split("\n");
    expect(shown).toHaveLength(LOG_LINES_KEPT);
    expect(shown[0]).toBe("[DEBUG] line 6");
    expect(shown.at(-1)).toBe(`[DEBUG] line ${LOG_LINES_KEPT + 5}`);
  });

  it("copies the shown lines for support with the copy command or the clipboard, and says when both fail", async () => {
    // user-event puts a clipboard of its own in place; ours come after it.
    const user = userEvent.setup();
    render(<LogPanel />);
    act(() => {
      host.emit(LOG, { message: 'Opening database at: "/tmp/x"', level: 3 });
      host.emit(LOG, { message: "disk I/O error", level: 4 });
    });
    const expected = '[INFO] Opening database at: "/tmp/x"\n[WARN] disk I/O error';

    const byCommand: string[] = [];
    document.execCommand = (command: string) => {
      const event = new Event("copy") as ClipboardEvent;
      Object.defineProperty(event, "clipboardData", { value: { setData: (_type: string, text: string) => byCommand.push(text) } });
      document.dispatchEvent(event);
      return command === "copy";
    };
    await user.click(copyButton());
    expect(byCommand).toEqual([expected]);
    expect(toast.success).toHaveBeenCalledWith("Log disalin", { description: "2 baris log." });

    const byClipboard: string[] = [];
    document.execCommand = () => false;
    withClipboard(async (text) => {
      byClipboard.push(text);
    });
    await user.click(copyButton());
    expect(byClipboard).toEqual([expected]);
    expect(toast.success).toHaveBeenCalledTimes(2);

    withClipboard(() => Promise.reject(new Error("denied")));
    await user.click(copyButton());
    expect(toast.error).toHaveBeenCalledWith("Gagal menyalin log");
    expect(byCommand).toHaveLength(1);
  });

  it("shows nothing and fails nothing outside the desktop host", () => {
    delete window.__FISKORA__;
    render(<LogPanel />);
    expect(logBox().textContent).toBe("Belum ada baris log.");
  });
});
