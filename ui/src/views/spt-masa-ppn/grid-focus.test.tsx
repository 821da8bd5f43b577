// The grid and the page's controls by keyboard: where the focus goes and what
// the user reads there, on the SPT Masa PPN view.
import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { renderWithApp } from "@/test/render";
import { ShortcutsHelp } from "@/shell/shortcuts-help";
import { PPN_ROWS } from "./ppn-rows";
import { SptMasaPpnView } from "./spt-masa-ppn-view";
import { cellOf, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";

const T = "ticker-a";
const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const KB = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar";
const cell = (rowId: string, col: number) => cellOf(PPN_ROWS, rowId, col);
const note = () => screen.getByTestId("cell-note").textContent ?? "";
const saveButton = () => screen.getByRole("button", { name: "Simpan Semua" });

const env = setUpViewTests();

async function openView() {
  renderWithApp(
    <>
      <SptMasaPpnView tickerId={T} />
      <ShortcutsHelp />
    </>,
  );
  return screen.findByRole("grid");
}

/** February 2026 declares an underpayment of 6.000 where its figures give 7.000. */
function seedFebruaryMismatch() {
  env.bridge.seed("spt_ppn", T, {
    masa_pajak: "Februari 2026",
    data_keuangan: {
      penyerahan_barang_jasa: { penyerapan_terutang: { ppn: 11_000 } },
      perolehan_barang_jasa: { pajak_masukan_dapat_dikreditkan: { ppn: 4_000 } },
      perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: 6_000 },
    },
  });
}

describe("the grid by keyboard", { timeout: 30_000 }, () => {
  it("jumps from a Temuan entry to its cell: selected, focused, scrolled clear, its check read below", async () => {
    seedFebruaryMismatch();
    const grid = await openView();
    await waitFor(() => expect(cell(KB, 1).querySelector("[data-check=warning]")).not.toBeNull());
    // The cell lies right of the visible part of an 800 px wide scrolling area.
    const scroller = grid.querySelector<HTMLElement>("[data-view-scroll]")!;
    const scrollBy = vi.fn();
    Object.assign(scroller, { scrollBy });
    Object.defineProperty(scroller, "clientWidth", { value: 800 });
    Object.defineProperty(scroller, "clientHeight", { value: 400 });
    vi.spyOn(cell(KB, 1).closest("td")!, "getBoundingClientRect").mockReturnValue(new DOMRect(900, 200, 120, 20));

    await userEvent.click(screen.getByRole("button", { name: /^Temuan \(1\)$/ }));
    const list = await screen.findByTestId("findings-list");
    expect(note()).toBe("");
    await userEvent.click(within(list).getByRole("button", { name: /^Februari 2026 · PPN Kurang Bayar/ }));

    await waitFor(() => expect(document.activeElement).toBe(grid));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(cell(KB, 1)).toHaveProperty("dataset.selected", "true");
    expect(scrollBy).toHaveBeenCalledWith({ left: 220, top: 0 });
    // What the marker says, without a pointer: the figures behind the difference.
    expect(note()).toContain("PPN Kurang Bayar:");
    expect(note()).toContain("Selisih: -1.000");
    // A cell without a check clears it.
    fireEvent.keyDown(grid, { key: "ArrowLeft" });
    expect(cell(KB, 0)).toHaveProperty("dataset.selected", "true");
    expect(note()).toBe("");
  });

  it("leaves the grid to the page's controls with Esc, and comes back with Tab where it was", async () => {
    // jsdom lays nothing out; every control counts as shown.
    vi.spyOn(Element.prototype, "getClientRects").mockReturnValue([new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
    const grid = await openView();
    fireEvent.click(cell(DPP, 3));
    expect(document.activeElement).toBe(grid);
    await userEvent.keyboard("{Escape}");
    // The control right above the grid: the last of the unit buttons, after the year list.
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Ribuan Rupiah" }));
    await userEvent.tab();
    expect(document.activeElement).toBe(grid);
    expect(cell(DPP, 3)).toHaveProperty("dataset.selected", "true");
  });

  it("opens no help panel for a ? typed on a cell or into an open one", async () => {
    const grid = await openView();
    fireEvent.click(cell(DPP, 0));
    fireEvent.keyDown(grid, { key: "?" });
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    fireEvent.keyDown(grid, { key: "?" });
    const box = within(cell(DPP, 0)).getByRole("textbox");
    expect(box).toHaveProperty("value", "?");
    await userEvent.type(box, "?");
    expect(box).toHaveProperty("value", "??");
    expect(screen.queryByRole("dialog")).toBeNull();
    // Outside the grid the same key opens it.
    fireEvent.keyDown(box, { key: "Escape" });
    fireEvent.keyDown(document.body, { key: "?" });
    expect(await screen.findByRole("dialog", { name: "Pintasan Keyboard" })).toBeTruthy();
  });

  it("offers Simpan Semua only while something is pending", async () => {
    await openView();
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    expect(saveButton()).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Buang Perubahan" })).toHaveProperty("disabled", true);
    typeInto(cell(DPP, 0), "1.000");
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();
    expect(saveButton()).toHaveProperty("disabled", false);
    await act(async () => fireEvent.click(saveButton()));
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    expect(saveButton()).toHaveProperty("disabled", true);
  });
});
