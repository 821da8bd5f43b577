import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { HistoryLimitCard, readHistoryLimit } from "./history-limit-card";

vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

const RANGE = "Isi bilangan bulat dari 10 sampai 10.000.";

describe("readHistoryLimit", () => {
  it.each([
    ["200", 200],
    [" 10 ", 10],
    ["10000", 10_000],
    ["10.000", 10_000],
    ["9", RANGE],
    ["10001", RANGE],
    ["10.001", RANGE],
    ["0", RANGE],
    ["-50", RANGE],
    ["200,5", RANGE],
    ["1e3", RANGE],
    ["", RANGE],
    ["dua ratus", RANGE],
  ])("%j reads as %j", (text, expected) => {
    expect(readHistoryLimit(text)).toEqual(typeof expected === "number" ? { limit: expected } : { error: expected });
  });
});

describe("HistoryLimitCard", () => {
  let bridge: FakeBridge;
  beforeEach(() => {
    bridge = installFakeBridge();
  });
  afterEach(() => bridge.uninstall());

  const box = () => screen.getByRole("textbox", { name: "Versi yang disimpan per dokumen" });
  const sets = () => bridge.calls.filter((c) => c.cmd === "set_history_limit").map((c) => c.args);

  it("shows the stored limit, refuses a number out of range beside the field, and raises it at once", async () => {
    renderWithApp(<HistoryLimitCard />);
    await waitFor(() => expect((box() as HTMLInputElement).value).toBe("200"));
    fireEvent.change(box(), { target: { value: "5" } });
    fireEvent.click(screen.getByRole("button", { name: "Simpan" }));
    expect(screen.getByRole("alert").textContent).toBe(RANGE);
    expect(sets()).toEqual([]);

    fireEvent.change(box(), { target: { value: "1.000" } });
    fireEvent.click(screen.getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(sets()).toEqual([{ limit: 1000 }]));
    await waitFor(() => expect((box() as HTMLInputElement).value).toBe("1000"));
  });

  it("asks before lowering the limit, which removes older versions, and stores nothing on Batal", async () => {
    renderWithApp(<HistoryLimitCard />);
    await waitFor(() => expect((box() as HTMLInputElement).value).toBe("200"));
    fireEvent.change(box(), { target: { value: "50" } });
    fireEvent.click(screen.getByRole("button", { name: "Simpan" }));
    let dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toMatch(/Hanya 50 versi terakhir setiap dokumen/);
    fireEvent.click(within(dialog).getByRole("button", { name: "Batal" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(sets()).toEqual([]);

    fireEvent.click(screen.getByRole("button", { name: "Simpan" }));
    dialog = await screen.findByRole("dialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Kurangi" }));
    await waitFor(() => expect(sets()).toEqual([{ limit: 50 }]));
  });

  it("says so when the limit cannot be read, offering no field", async () => {
    bridge.failAlways("get_history_limit", "database is locked");
    renderWithApp(<HistoryLimitCard />);
    expect(await screen.findByText("Batas riwayat tidak dapat dibaca: database is locked")).toBeTruthy();
    expect(screen.queryByRole("textbox")).toBeNull();
  });
});
