import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { FirmModePage } from "./firm-mode-page";
import { reloadPage } from "./reload-page";

vi.mock("./reload-page", () => ({ reloadPage: vi.fn() }));
vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  Object.assign(bridge.firm, { mode: "server", server: "db.kantor", database: "fiskora", user: "ani", passwordSaved: true, active: "server" });
  vi.mocked(reloadPage).mockClear();
});
afterEach(() => bridge.uninstall());

const callsOf = (cmd: string) => bridge.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

async function openPage() {
  renderWithApp(<FirmModePage />);
  return screen.findByRole("form", { name: "Mode kantor" });
}

describe("Mode Kantor page", () => {
  it("shows the saved connection but never the password, and sends a password only once one is typed", async () => {
    const form = await openPage();
    const password = within(form).getByLabelText("Kata sandi") as HTMLInputElement;
    expect(within(form).getByLabelText("Server")).toHaveProperty("value", "db.kantor");
    expect(password.value).toBe("");
    expect(password.placeholder).toBe("tersimpan di keyring");

    // Saved without typing a password: the keyring's one stays.
    await userEvent.click(within(form).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(callsOf("set_firm_settings")).toHaveLength(1));
    expect(callsOf("set_firm_settings")[0]).toEqual({ mode: "server", server: "db.kantor", port: 5432, database: "fiskora", user: "ani", tls: "prefer" });

    await userEvent.type(password, "rahasia");
    await userEvent.click(within(form).getByRole("radio", { name: /Wajib aman \+ periksa sertifikat/ }));
    await userEvent.click(within(form).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(callsOf("set_firm_settings")).toHaveLength(2));
    expect(callsOf("set_firm_settings")[1]).toMatchObject({ password: "rahasia", tls: "verify-full" });
    // After the save the field is empty again: the typed password is not kept on the page.
    await waitFor(() => expect(password.value).toBe(""));
    expect(document.body.textContent).not.toContain("rahasia");
    // The store in use did not change: no reload.
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it.each([
    "Server tidak dapat dihubungi. Periksa alamat, port dan jaringan kantor.",
    "Nama pengguna atau kata sandi salah.",
    "Pengguna ini tidak punya akses ke database fiskora. Minta administrator kantor memberi akses.",
    "Versi server PostgreSQL 11.2 terlalu lama. Fiskora memerlukan versi 12 atau lebih baru.",
    "Server tidak menawarkan koneksi aman (TLS), padahal koneksi aman diwajibkan.",
    "Sertifikat server tidak dapat diperiksa atau tidak cocok.",
  ])("shows the core's text of a failed connection test: %s", async (text) => {
    const form = await openPage();
    bridge.failNext("test_firm_connection", text);
    await userEvent.click(within(form).getByRole("button", { name: "Uji Koneksi" }));
    expect((await within(form).findByRole("alert")).textContent).toBe(text);
    // No password typed: the test uses the saved one, and sends none.
    expect(callsOf("test_firm_connection")[0]).not.toHaveProperty("password");
  });

  it("names the server version and TLS of a successful test, and refuses a bad port before asking the core", async () => {
    bridge.replyWith("test_firm_connection", { ok: true, serverVersion: "15.18", tls: true, schema: "will be created" });
    const form = await openPage();
    await userEvent.click(within(form).getByRole("button", { name: "Uji Koneksi" }));
    expect((await within(form).findByRole("status")).textContent).toBe(
      "Tersambung ke PostgreSQL 15.18, koneksi aman (TLS). Tabel Fiskora akan dibuat saat pertama tersambung.",
    );

    const port = within(form).getByLabelText("Port");
    await userEvent.clear(port);
    await userEvent.type(port, "70000");
    await userEvent.click(within(form).getByRole("button", { name: "Uji Koneksi" }));
    expect((await within(form).findByRole("alert")).textContent).toMatch(/^Port berupa bilangan/);
    expect(callsOf("test_firm_connection")).toHaveLength(1);
  });

  it("reloads the page when the store in use changes, and keeps everything when the switch is refused", async () => {
    Object.assign(bridge.firm, { mode: "local", active: "local" });
    const form = await openPage();
    await userEvent.click(within(form).getByRole("radio", { name: /Server kantor/ }));
    bridge.failNext("set_firm_settings", "Nama pengguna atau kata sandi salah.");
    await userEvent.click(within(form).getByRole("button", { name: "Simpan" }));
    expect((await within(form).findByRole("alert")).textContent).toBe("Nama pengguna atau kata sandi salah.");
    expect(reloadPage).not.toHaveBeenCalled();

    await userEvent.click(within(form).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
  });

  it("shows the fallback notice and a keyring that is not there", async () => {
    Object.assign(bridge.firm, {
      active: "local",
      keyringAvailable: false,
      passwordSaved: false,
      notice: "Server kantor tidak dapat dihubungi saat Fiskora dibuka; Anda bekerja pada data di komputer ini.",
    });
    await openPage();
    expect(screen.getByText(/tidak dapat dihubungi saat Fiskora dibuka/)).toBeTruthy();
    expect(screen.getByText(/Saat ini Fiskora memakai berkas data di komputer ini/)).toBeTruthy();
    expect(screen.getByLabelText("Kata sandi")).toHaveProperty("disabled", true);
    expect(screen.getByText(/Keyring desktop tidak tersedia/)).toBeTruthy();
  });

  it("copies the data only after the confirmation and shows the counts, or what failed", async () => {
    bridge.replyWith("copy_store", { entities: 1234, history: 5678 });
    await openPage();
    await userEvent.click(screen.getByRole("button", { name: "Salin data ke server" }));
    const dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toMatch(/harus masih kosong/);
    expect(callsOf("copy_store")).toHaveLength(0);
    await userEvent.click(within(dialog).getByRole("button", { name: "Salin" }));
    expect((await screen.findByText(/^Tersalin/)).textContent).toBe(
      "Tersalin 1.234 dokumen dan 5.678 baris riwayat; jumlahnya sudah diperiksa.",
    );
    expect(callsOf("copy_store")).toEqual([{ to: "server" }]);

    bridge.restore("copy_store");
    bridge.failNext("copy_store", "Database tujuan tidak kosong.");
    await userEvent.click(screen.getByRole("button", { name: "Salin data server ke komputer ini" }));
    await userEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Salin" }));
    expect((await screen.findByText(/^Penyalinan gagal/)).textContent).toBe("Penyalinan gagal; tidak ada yang ditulis. Database tujuan tidak kosong.");
    expect(callsOf("copy_store").at(-1)).toEqual({ to: "local" });
  });
});
