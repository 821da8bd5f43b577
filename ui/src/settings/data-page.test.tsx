import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { DataPage, RESTORED_NOTICE_KEY } from "./data-page";
import { reloadPage } from "./reload-page";
import { toast } from "@/shell/notify";

vi.mock("./reload-page", () => ({ reloadPage: vi.fn() }));
vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));

const FOLDER = "/home/u/.local/share/com.fiskora.desk/backups";
const BACKUPS = [
  { path: `${FOLDER}/fsk-2026-12-16.db`, time: "2026-12-16T01:00:00+00:00", size: 49152, kind: "daily" },
  {
    path: `${FOLDER}/fsk-2026-12-15T09-00-00-before-restore.db`,
    time: "2026-12-15T09:00:00+00:00",
    size: 2_500_000,
    kind: "before_restore",
  },
];

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  bridge.replyWith("list_backups", BACKUPS);
  sessionStorage.clear();
  vi.mocked(reloadPage).mockClear();
  vi.mocked(toast.error).mockClear();
  vi.mocked(toast.success).mockClear();
});
afterEach(() => bridge.uninstall());

const commands = () => bridge.calls.map((c) => c.cmd);

describe("Data page", () => {
  it("lists the automatic backups and restores one after a confirmation naming its date", async () => {
    bridge.replyWith("restore_store", { path: BACKUPS[1]!.path, previous: `${FOLDER}/x-before-restore.db` });
    renderWithApp(<DataPage />);
    const table = await screen.findByRole("table", { name: "Cadangan otomatis" });
    const rows = within(table).getAllByRole("row").slice(1);
    expect(rows.map((r) => r.textContent)).toEqual([
      expect.stringMatching(/16 Desember 2026.*Harian.*48 KB.*Pulihkan/),
      expect.stringMatching(/15 Desember 2026.*Sebelum pemulihan.*2,4 MB.*Pulihkan/),
    ]);

    await userEvent.click(within(rows[1]!).getByRole("button", { name: "Pulihkan" }));
    const dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toMatch(/fsk-2026-12-15T09-00-00-before-restore\.db tertanggal 15 Desember 2026/);
    expect(commands()).not.toContain("restore_store");

    await userEvent.click(within(dialog).getByRole("button", { name: "Pulihkan" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
    expect(bridge.calls.at(-1)).toEqual({ cmd: "restore_store", args: { path: BACKUPS[1]!.path } });
    expect(sessionStorage.getItem(RESTORED_NOTICE_KEY)).toBe("fsk-2026-12-15T09-00-00-before-restore.db");
  });

  it("backs up through the save dialog, and a cancelled dialog writes nothing", async () => {
    bridge.replyWith("plugin:dialog|save", "/home/u/cadangan.db");
    bridge.replyWith("backup_store", "/home/u/cadangan.db");
    renderWithApp(<DataPage />);
    await userEvent.click(await screen.findByRole("button", { name: /Cadangkan Sekarang/ }));
    await waitFor(() => expect(commands()).toContain("backup_store"));
    expect(bridge.calls.find((c) => c.cmd === "plugin:dialog|save")?.args).toMatchObject({
      defaultName: expect.stringMatching(/^fiskora-cadangan-\d{4}-\d\d-\d\d\.db$/),
      filters: [{ name: "Basis data Fiskora", extensions: ["db"] }],
    });
    expect(bridge.calls.find((c) => c.cmd === "backup_store")?.args).toEqual({ path: "/home/u/cadangan.db" });
    expect(toast.success).toHaveBeenCalledWith("Cadangan tersimpan", { description: "/home/u/cadangan.db" });

    bridge.calls.length = 0;
    bridge.replyWith("plugin:dialog|save", null);
    await userEvent.click(screen.getByRole("button", { name: /Cadangkan Sekarang/ }));
    await waitFor(() => expect(commands()).toEqual(["plugin:dialog|save"]));
  });

  it("a file that fails its check is refused in plain words before any confirmation", async () => {
    const text = "Cannot restore from /home/u/notes.db: it has no entities table";
    bridge.replyWith("plugin:dialog|open", "/home/u/notes.db");
    bridge.failNext("restore_store", text);
    renderWithApp(<DataPage />);
    await userEvent.click(await screen.findByRole("button", { name: "Pulihkan dari Berkas..." }));
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith("Berkas tidak dapat dipulihkan", {
        description: "Berkas ini bukan cadangan Fiskora. Pilih berkas cadangan yang dibuat Fiskora, misalnya dari folder cadangan.",
      }),
    );
    expect(bridge.calls.filter((c) => c.cmd === "restore_store")).toEqual([
      { cmd: "restore_store", args: { path: "/home/u/notes.db", checkOnly: true } },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(reloadPage).not.toHaveBeenCalled();
  });
});
