import { ThemeProvider } from "@/shell/theme-provider";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/shell/notify";
import { AboutPage } from "./about-page";
import { controlledDownload, installUpdaterHost, release } from "@/test/fake-updater-host";
import { reloadPage } from "./reload-page";

vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }));
vi.mock("./reload-page", () => ({ reloadPage: vi.fn() }));

const CHECK = "plugin:updater|check";
const DOWNLOAD = "plugin:updater|download_and_install";
const RESTART = "plugin:process|restart";

beforeEach(() => {
  vi.clearAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__FISKORA__;
});

const checkButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /Periksa Pembaruan|Memeriksa/ });

async function openOffer(user: ReturnType<typeof userEvent.setup>) {
  await user.click(checkButton());
  await screen.findByText("Pembaruan Tersedia");
}

// Clicks through user-event are slow on a busy machine.
describe("about page", { timeout: 20_000 }, () => {
  it.each([
    ["the host's version", () => "0.0.1", "0.0.1"],
    ["no made-up version when the host fails", () => { throw "Command plugin:app|version not found"; }, "tidak diketahui"],
    ["no made-up version when the host answers nothing", () => "", "tidak diketahui"],
  ])("shows %s", async (_name, version, shown) => {
    installUpdaterHost({ "plugin:app|version": version });
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await waitFor(() => expect(screen.getByTestId("app-version").textContent).toBe(shown));
  });

  it("reports an up-to-date program with a toast and no dialog", async () => {
    let answer: (v: null) => void = () => {};
    installUpdaterHost({ [CHECK]: () => new Promise((r) => (answer = r)) });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await user.click(checkButton());
    expect(checkButton().textContent).toBe("Memeriksa...");
    expect(checkButton().disabled).toBe(true);
    await act(async () => answer(null));
    expect(toast.success).toHaveBeenCalledWith("Aplikasi sudah menggunakan versi terbaru.");
    expect(checkButton().textContent).toBe("Periksa Pembaruan");
    expect(checkButton().disabled).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows the error toast when the check fails", async () => {
    installUpdaterHost({ [CHECK]: () => { throw "could not resolve host"; } });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await user.click(checkButton());
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith("Gagal memeriksa pembaruan", {
        description: "Server pembaruan tidak dapat dihubungi. Periksa koneksi internet Anda, lalu coba lagi.",
      }),
    );
    expect(console.error).toHaveBeenCalledWith("Update check failed:", "could not resolve host");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("offers a release with its notes or the stock text, and Nanti Saja hides it until the next check", async () => {
    let offer: Record<string, unknown> = release;
    installUpdaterHost({ [CHECK]: () => offer });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await openOffer(user);
    const dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain("Versi baru v0.0.2 telah dirilis.");
    expect(dialog.textContent).toContain("Peningkatan performa dan perbaikan bug.");

    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeTruthy();

    await user.click(screen.getByRole("button", { name: "Nanti Saja" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    offer = { ...release, body: "Perbaikan ekspor SPT." };
    await openOffer(user);
    expect(screen.getByRole("dialog").textContent).toContain("Perbaikan ekspor SPT.");
  });

  it("downloads with progress 33%, 67%, 100%, then restarts", async () => {
    const download = controlledDownload();
    const host = installUpdaterHost({ [CHECK]: () => release, [DOWNLOAD]: download.handler, [RESTART]: () => null });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await openOffer(user);
    await user.click(screen.getByRole("button", { name: "Unduh dan Pasang" }));
    await screen.findByText("Mengunduh...");

    const shown = () => screen.getByTestId("download-progress").textContent;
    act(() => download.emit({ event: "Started", data: { contentLength: 3000 } }));
    expect(shown()).toBe("0%");
    expect(console.log).toHaveBeenCalledWith("started downloading 3000 bytes");
    for (const expected of ["33%", "67%", "100%"]) {
      act(() => download.emit({ event: "Progress", data: { chunkLength: 1000 } }));
      expect(shown()).toBe(expected);
    }
    act(() => download.emit({ event: "Finished" }));
    await act(async () => download.finish());
    expect(screen.getByText("Selesai!")).toBeTruthy();
    expect(host.commands().filter((c) => c !== "plugin:app|version")).toEqual([CHECK, CHECK, DOWNLOAD]);

    await user.click(screen.getByRole("button", { name: "Restart Sekarang" }));
    expect(host.commands().at(-1)).toBe(RESTART);
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("stays at 0% without an announced size and reloads the page when the restart fails", async () => {
    const download = controlledDownload();
    installUpdaterHost({
      [CHECK]: () => release,
      [DOWNLOAD]: download.handler,
      [RESTART]: () => { throw "restart refused"; },
    });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await openOffer(user);
    await user.click(screen.getByRole("button", { name: "Unduh dan Pasang" }));
    await screen.findByText("Mengunduh...");
    act(() => download.emit({ event: "Started", data: {} }));
    act(() => download.emit({ event: "Progress", data: { chunkLength: 4096 } }));
    expect(screen.getByTestId("download-progress").textContent).toBe("0%");
    act(() => download.emit({ event: "Finished" }));
    await act(async () => download.finish());

    await user.click(await screen.findByRole("button", { name: "Restart Sekarang" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalled());
    expect(console.error).toHaveBeenCalledWith("Relaunch failed:", "restart refused");
  });

  it.each([
    ["the second check finds nothing", { [CHECK]: (n: number) => (n === 0 ? release : null) }],
    ["the download fails", { [DOWNLOAD]: () => { throw "signature verification failed"; } }],
    [
      "the install fails after the download finished",
      {
        [DOWNLOAD]: (_n: number, onEvent?: (m: unknown) => void) => {
          onEvent?.({ event: "Finished" });
          throw "folder not writable";
        },
      },
    ],
  ])("when %s, closes the download with the error toast and offers again", async (_name, overrides) => {
    let checks = 0;
    const handlers: Record<string, (n: number, onEvent?: (m: unknown) => void) => unknown> = {
      [CHECK]: () => release,
      [DOWNLOAD]: () => null,
      ...overrides,
    };
    installUpdaterHost({
      [CHECK]: () => handlers[CHECK]!(checks++),
      [DOWNLOAD]: (_args, onEvent) => handlers[DOWNLOAD]!(0, onEvent),
    });
    const user = userEvent.setup();
    render(<ThemeProvider><AboutPage /></ThemeProvider>);
    await openOffer(user);
    await user.click(screen.getByRole("button", { name: "Unduh dan Pasang" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Gagal mengunduh pembaruan."));
    expect(console.error).toHaveBeenCalledWith("Download failed:", expect.anything());
    expect(screen.queryByText("Mengunduh...")).toBeNull();
    expect(screen.queryByText("Selesai!")).toBeNull();
    expect(screen.getByText("Pembaruan Tersedia")).toBeTruthy();
  });
});
