import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { toast } from "@/shell/notify";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useLocation } from "@/shell/router";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { AppContent } from "./app-content";

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  for (const m of ["log", "warn", "error"] as const) vi.spyOn(console, m).mockImplementation(() => {});
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

const seedTicker = (code: string) =>
  bridge.seed("ticker", null, { user_id: "local-user", ticker: code, nama_perusahaan: `PT ${code}`, status_pkp: "pkp" });

function renderApp(path: string) {
  return renderWithApp(
    <>
      <AppContent />
      <Where />
    </>,
    { path },
  );
}

const path = () => screen.getByTestId("path").textContent;
const XYZ = "XYZ — PT XYZ";
const railButtons = () => [...document.querySelectorAll<HTMLElement>('nav[aria-label="Klien"] [data-client-code]')];
const railCodes = () => railButtons().map((b) => b.dataset.clientCode);
const activeCode = () => railButtons().find((b) => b.getAttribute("aria-current") === "true")?.dataset.clientCode;
const modulePanel = () => document.querySelector<HTMLElement>('aside[aria-label="Modules"]')!;
const panelHead = () => modulePanel().textContent ?? "";
const readsFor = (parentId: string) =>
  bridge.calls.some((c) => c.cmd === "get_entities" && (c.args.query as { parent_id?: string }).parent_id === parentId);

describe("AppContent", () => {
  it("first start: loading screen, then the guide; its checks, then the new client's /ratio", async () => {
    const success = vi.spyOn(toast, "success");
    renderApp("/");
    expect(screen.getByText("Menyiapkan data WP Anda...")).toBeTruthy();
    expect(screen.getByText("FSK Desktop")).toBeTruthy();

    await screen.findByRole("heading", { name: "Tambahkan klien pertama Anda" });
    expect(document.querySelector('nav[aria-label="Klien"]')).toBeNull();
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);

    const field = (label: string) => screen.getByLabelText(label);
    fireEvent.change(field("NPWP (15/16 Digit)"), { target: { value: "01.234.567" } });
    fireEvent.click(screen.getByRole("button", { name: "Tambah Klien" }));
    expect(await screen.findByText("Kode klien wajib diisi.")).toBeTruthy();
    expect(screen.getByText("Nama perusahaan wajib diisi.")).toBeTruthy();
    expect(screen.getByText("NPWP harus 15 atau 16 digit.")).toBeTruthy();
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);

    fireEvent.change(field("Kode Klien"), { target: { value: "sma" } });
    fireEvent.change(field("Nama Perusahaan"), { target: { value: "PT Sinar Mas Abadi" } });
    fireEvent.change(field("NPWP (15/16 Digit)"), { target: { value: "01.234.567.8-901.000" } });
    fireEvent.click(screen.getByRole("button", { name: "Tambah Klien" }));

    await screen.findByRole("button", { name: "SMA — PT Sinar Mas Abadi" });
    expect(path()).toBe("/ratio");
    expect(success).toHaveBeenCalledWith("Klien ditambahkan", { description: "SMA · PT Sinar Mas Abadi" });
    const sma = bridge.entities.find((e) => e.entity_type === "ticker")!;
    expect(JSON.parse(sma.data_json)).toMatchObject({ ticker: "SMA", npwp: "01.234.567.8-901.000", status_pkp: "non_pkp" });
    await waitFor(() => expect(readsFor(sma.id)).toBe(true));
    expect(panelHead()).toContain("SMA");
  });

  it("with three tickers the newest is active and the rail lists all three, oldest first", async () => {
    seedTicker("AAA");
    seedTicker("BBB");
    const newest = seedTicker("CCC");
    renderApp("/spt-tahunan");
    await screen.findByRole("button", { name: "CCC — PT CCC" });
    expect(railCodes()).toEqual(["AAA", "BBB", "CCC"]);
    expect(activeCode()).toBe("CCC");
    await waitFor(() => expect(readsFor(newest.id)).toBe(true));
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it("shows the critical error screen when the tickers cannot be read", async () => {
    bridge.failAlways("get_tickers", "unable to open database file");
    renderApp("/");
    await screen.findByText("Koneksi Database Terputus");
    expect(screen.getByText(/^Daftar klien tidak dapat dibaca dari berkas data\./)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Mencoba Hubungkan Kembali" })).toBeTruthy();
  });

  it("leaves the page area empty on an unknown path and keeps a settings path on start", async () => {
    seedTicker("AAA");
    const { unmount } = renderApp("/no/such/page");
    await screen.findByRole("button", { name: "AAA — PT AAA" });
    expect(path()).toBe("/no/such/page");
    expect(screen.queryByText("Ruang Kerja Belum Aktif")).toBeNull();
    unmount();
    renderApp("/settings/ticker");
    await screen.findByRole("button", { name: "AAA — PT AAA" });
    expect(path()).toBe("/settings/ticker");
  });
});

describe("rail and module panel", () => {
  beforeEach(() => {
    seedTicker("XYZ");
  });

  it.each(["/ratio", "/settings/about", "/settings/ticker"])(
    "on %s the panel lies over the page on hover, with both groups, and hides when the pointer leaves",
    async (start) => {
      renderApp(start);
      const tickerButton = await screen.findByRole("button", { name: XYZ });
      const panel = modulePanel();
      expect(panel.dataset.visible).toBe("false");
      expect(panel.dataset.pinned).toBe("false");

      fireEvent.mouseEnter(screen.getByRole("button", { name: "Pengaturan" }));
      expect(panel.dataset.visible).toBe("true");
      fireEvent.mouseEnter(tickerButton);
      for (const text of ["Modul Pajak", "Rasio Keuangan", "Konfigurasi", "Tentang", "XYZ"]) {
        expect(panelHead()).toContain(text);
      }

      fireEvent.mouseEnter(panel);
      fireEvent.mouseLeave(panel.parentElement!);
      expect(panel.dataset.visible).toBe("false");
    },
  );

  it("a click on the ticker button on a settings page leads to /ratio", async () => {
    renderApp("/settings/about");
    fireEvent.click(await screen.findByRole("button", { name: XYZ }));
    await waitFor(() => expect(path()).toBe("/ratio"));
  });

  it("marks the item of the current path and navigates inside the page", async () => {
    renderApp("/equalisasi");
    await screen.findByRole("button", { name: XYZ });
    const item = screen.getByRole("link", { hidden: true, name: "Equalisasi" });
    expect(item.getAttribute("aria-current")).toBe("page");
    fireEvent.click(screen.getByRole("link", { hidden: true, name: "SPT Masa PPN" }));
    expect(path()).toBe("/spt-masa-ppn");
  });
});

describe("header", () => {
  beforeEach(() => {
    seedTicker("XYZ");
    document.cookie = "sidebar_state=; max-age=0; path=/";
  });

  it("shows the breadcrumb of the path and toggles the open flag by button and Ctrl+B", async () => {
    renderApp("/spt-masa-ppn");
    await screen.findByRole("button", { name: XYZ });
    expect(screen.getByRole("navigation", { name: "Navigasi halaman" }).textContent).toBe("Beranda›SPT Masa PPN");

    // The toggle pins the module panel beside the page; Ctrl+B does the same.
    expect(modulePanel().dataset.pinned).toBe("false");
    fireEvent.click(screen.getByRole("button", { name: "Buka atau Tutup Panel" }));
    expect(document.cookie).toContain("sidebar_state=true");
    expect(modulePanel().dataset).toMatchObject({ pinned: "true", visible: "true" });

    const notCancelled = fireEvent.keyDown(document.body, { key: "b", ctrlKey: true });
    expect(notCancelled).toBe(false);
    expect(document.cookie).toContain("sidebar_state=false");
    expect(modulePanel().dataset).toMatchObject({ pinned: "false", visible: "false" });
    expect(screen.queryByRole("button", { name: "Notifications" })).toBeNull();
  });
});

describe("clients", () => {
  it("a click or Ctrl+1..9 switches the active client and the views read its documents", async () => {
    const a = seedTicker("AAA");
    seedTicker("BBB");
    renderApp("/spt-tahunan");
    await screen.findByRole("button", { name: "BBB — PT BBB" });
    expect(activeCode()).toBe("BBB");

    fireEvent.click(screen.getByRole("button", { name: "AAA — PT AAA" }));
    await waitFor(() => expect(activeCode()).toBe("AAA"));
    await waitFor(() => expect(readsFor(a.id)).toBe(true));
    expect(path()).toBe("/spt-tahunan");

    expect(fireEvent.keyDown(document.body, { key: "2", ctrlKey: true })).toBe(false);
    await waitFor(() => expect(activeCode()).toBe("BBB"));
    // No tenth client: Ctrl+9 is left alone.
    expect(fireEvent.keyDown(document.body, { key: "9", ctrlKey: true })).toBe(true);
  });

  it("Tambah Klien refuses bad input beside the fields, then creates and switches to the client", async () => {
    seedTicker("SMK");
    renderApp("/ratio");
    fireEvent.click(await screen.findByRole("button", { name: "Tambah Klien" }));
    const dialog = await screen.findByRole("dialog");
    const field = (label: RegExp) => within(dialog).getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field(/Kode Klien/), { target: { value: "smk" } });
    fireEvent.change(field(/NPWP/), { target: { value: "01.234.567.8-901" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Tambah Klien" }));
    expect(await within(dialog).findByText("Kode SMK sudah dipakai klien lain.")).toBeTruthy();
    expect(within(dialog).getByText("Nama perusahaan wajib diisi.")).toBeTruthy();
    expect(within(dialog).getByText("NPWP harus 15 atau 16 digit.")).toBeTruthy();
    expect(field(/Kode Klien/).getAttribute("aria-invalid")).toBe("true");
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);

    fireEvent.change(field(/Kode Klien/), { target: { value: "ABC" } });
    fireEvent.change(field(/Nama Perusahaan/), { target: { value: "PT Abadi" } });
    fireEvent.change(field(/NPWP/), { target: { value: "01.234.567.8-901.000" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Tambah Klien" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(railCodes()).toEqual(["SMK", "ABC"]);
    expect(activeCode()).toBe("ABC");
  });

  it("archives the active client after a confirmation naming it, and brings it back from the archive", async () => {
    seedTicker("AAA");
    const b = seedTicker("BBB");
    const { store } = renderApp("/settings/ticker");
    await screen.findByRole("button", { name: "BBB — PT BBB" });
    fireEvent.click(await screen.findByRole("button", { name: "Arsipkan Klien" }));
    const confirm = await screen.findByRole("dialog");
    expect(confirm.textContent).toContain("BBB — PT BBB");
    fireEvent.click(within(confirm).getByRole("button", { name: "Arsipkan" }));
    await waitFor(() => expect(railCodes()).toEqual(["AAA"]));
    expect(activeCode()).toBe("AAA");
    expect(bridge.entities.find((e) => e.id === b.id)!.entity_status).toBe("deleted");

    // The confirmation hides the rest of the page from the accessibility tree until it has closed.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    fireEvent.click(await screen.findByRole("button", { name: "Arsip Klien" }));
    const archive = await screen.findByRole("dialog");
    fireEvent.click(await within(archive).findByRole("button", { name: "Pulihkan" }));
    await waitFor(() => expect(railCodes()).toEqual(["AAA", "BBB"]));
    expect(store.getState().activeTicker!.id).toBe(b.id);
  });

  it("Ctrl+K finds a client by name and a view by name and goes there", async () => {
    seedTicker("AAA");
    bridge.seed("ticker", null, { user_id: "local-user", ticker: "SMK", nama_perusahaan: "PT Sumber Makmur", status_pkp: "pkp" });
    seedTicker("ZZZ");
    renderApp("/ratio");
    await screen.findByRole("button", { name: "ZZZ — PT ZZZ" });

    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    const input = await screen.findByPlaceholderText(/Cari klien/);
    fireEvent.change(input, { target: { value: "makmur" } });
    const options = await screen.findAllByRole("option");
    expect(options.map((o) => o.textContent)).toEqual(["SMKPT Sumber Makmur"]);
    fireEvent.click(options[0]!);
    await waitFor(() => expect(activeCode()).toBe("SMK"));
    expect(screen.queryByPlaceholderText(/Cari klien/)).toBeNull();

    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    fireEvent.change(await screen.findByPlaceholderText(/Cari klien/), { target: { value: "masa" } });
    fireEvent.click(await screen.findByRole("option", { name: /SPT Masa PPN/ }));
    await waitFor(() => expect(path()).toBe("/spt-masa-ppn"));
  });

  it("the palette by keyboard: a code typed in part puts its client first, the arrows wrap round, Enter runs the chosen one, Escape closes", async () => {
    seedTicker("XAB");
    bridge.seed("ticker", null, { user_id: "local-user", ticker: "ABC", nama_perusahaan: "PT Cahaya", status_pkp: "pkp" });
    renderApp("/ratio");
    await screen.findByRole("button", { name: "ABC — PT Cahaya" });
    const open = async () => {
      fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
      return screen.findByRole("combobox", { name: "Cari klien atau tampilan" });
    };
    const selected = () => screen.getByRole("option", { selected: true }).textContent;

    let input = await open();
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "ab" } });
    // "ABC" starts with the search, "XAB" only holds it: ABC first, though the rail lists it second.
    const options = screen.getAllByRole("option").map((o) => o.textContent);
    expect(railCodes()).toEqual(["XAB", "ABC"]);
    expect(options.slice(0, 2)).toEqual(["ABCPT Cahayaaktif", "XABPT XAB"]);
    expect(selected()).toBe("ABCPT Cahayaaktif");
    fireEvent.keyDown(input, { key: "ArrowUp" });
    expect(selected()).toBe(options.at(-1));
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "Enter" });
    await waitFor(() => expect(activeCode()).toBe("XAB"));
    expect(screen.queryByRole("dialog")).toBeNull();

    input = await open();
    fireEvent.change(input, { target: { value: "tidak ada" } });
    expect(screen.getByText("Tidak ada yang cocok.")).toBeTruthy();
    fireEvent.keyDown(input, { key: "Enter" }); // nothing to run
    fireEvent.keyDown(input, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(path()).toBe("/ratio");
  });
});
