import { fireEvent, screen, waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useLocation } from "react-router";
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
const modulePanel = () => document.querySelector<HTMLElement>('aside[aria-label="Modules"]')!;
const panelHead = () => modulePanel().textContent ?? "";
const readsFor = (parentId: string) =>
  bridge.calls.some((c) => c.cmd === "get_entities" && (c.args.query as { parent_id?: string }).parent_id === parentId);

describe("AppContent", () => {
  it("first start: loading screen, default ticker, toast, then /ratio for the new ticker", async () => {
    const success = vi.spyOn(toast, "success");
    renderApp("/");
    expect(screen.getByText("Menyiapkan data WP Anda...")).toBeTruthy();
    expect(screen.getByText("FSK Desktop")).toBeTruthy();

    await screen.findByRole("button", { name: "FS" });
    expect(path()).toBe("/ratio");
    expect(success).toHaveBeenCalledWith(
      "Inisialisasi Ticker Berhasil",
      expect.objectContaining({ description: "Ticker FSK siap digunakan." }),
    );
    const fsk = bridge.entities.find((e) => e.entity_type === "ticker")!;
    await waitFor(() => expect(readsFor(fsk.id)).toBe(true));
    expect(panelHead()).toContain("FSK");
  });

  it("with three tickers the newest is active and the rail shows only its button", async () => {
    seedTicker("AAA");
    seedTicker("BBB");
    const newest = seedTicker("CCC");
    renderApp("/spt-tahunan");
    await screen.findByRole("button", { name: "CC" });
    expect(screen.queryByRole("button", { name: "AA" })).toBeNull();
    expect(screen.queryByRole("button", { name: "BB" })).toBeNull();
    await waitFor(() => expect(readsFor(newest.id)).toBe(true));
    expect(bridge.calls.some((c) => c.cmd === "create_ticker")).toBe(false);
  });

  it("shows the critical error screen when the tickers cannot be read", async () => {
    bridge.failAlways("get_tickers", "unable to open database file");
    renderApp("/");
    await screen.findByText("Koneksi Database Terputus");
    expect(screen.getByText("Failed to load tickers")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Mencoba Hubungkan Kembali" })).toBeTruthy();
  });

  it("shows the Add Ticker button when the rail's own read fails", async () => {
    seedTicker("AAA");
    bridge.failAlways("get_entities", "boom");
    renderApp("/nowhere");
    await screen.findByRole("button", { name: "Add Ticker" });
    expect(console.error).toHaveBeenCalledWith("Failed to load tickers:", "boom");
  });

  it("leaves the page area empty on an unknown path and keeps a settings path on start", async () => {
    seedTicker("AAA");
    const { unmount } = renderApp("/no/such/page");
    await screen.findByRole("button", { name: "AA" });
    expect(path()).toBe("/no/such/page");
    expect(screen.queryByText("Ruang Kerja Belum Aktif")).toBeNull();
    unmount();
    renderApp("/settings/ticker");
    await screen.findByRole("button", { name: "AA" });
    expect(path()).toBe("/settings/ticker");
  });
});

describe("rail and module panel", () => {
  beforeEach(() => {
    seedTicker("XYZ");
  });

  it("hovering the gear shows the configuration groups; leaving rail and panel hides the panel", async () => {
    renderApp("/ratio");
    const tickerButton = await screen.findByRole("button", { name: "XY" });
    const panel = modulePanel();
    expect(panel.dataset.visible).toBe("false");

    fireEvent.mouseEnter(screen.getByRole("button", { name: "Settings" }));
    expect(panel.dataset.visible).toBe("true");
    expect(panelHead()).toContain("Configuration");
    expect(panelHead()).toContain("About");

    fireEvent.mouseEnter(tickerButton);
    expect(panelHead()).toContain("Tax Modules");
    expect(panelHead()).toContain("Ratio Dashboard");

    fireEvent.mouseEnter(panel);
    fireEvent.mouseLeave(panel.parentElement!);
    expect(panel.dataset.visible).toBe("false");
  });

  it.each([
    ["/settings/about", "Configuration"],
    ["/settings/ticker", "Tax Modules"],
  ])("on %s hovering the ticker button shows %s", async (start, head) => {
    renderApp(start);
    fireEvent.mouseEnter(await screen.findByRole("button", { name: "XY" }));
    expect(panelHead()).toContain(head);
  });

  it("a click on the ticker button on a settings page leads to /ratio", async () => {
    renderApp("/settings/about");
    fireEvent.click(await screen.findByRole("button", { name: "XY" }));
    await waitFor(() => expect(path()).toBe("/ratio"));
  });

  it("marks the item of the current path and navigates inside the page", async () => {
    renderApp("/equalisasi");
    await screen.findByRole("button", { name: "XY" });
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
    await screen.findByRole("button", { name: "XY" });
    expect(screen.getByRole("navigation", { name: "Breadcrumb" }).textContent).toBe("HomeSpt Masa Ppn");

    fireEvent.click(screen.getByRole("button", { name: "Toggle Sidebar" }));
    expect(document.cookie).toContain("sidebar_state=false");
    expect(console.log).toHaveBeenCalledWith("[AppHeader] SidebarTrigger clicked");
    expect(console.log).toHaveBeenCalledWith("[AppHeader] Sidebar State:", "collapsed", false);

    const notCancelled = fireEvent.keyDown(document.body, { key: "b", ctrlKey: true });
    expect(notCancelled).toBe(false);
    expect(document.cookie).toContain("sidebar_state=true");
  });
});
