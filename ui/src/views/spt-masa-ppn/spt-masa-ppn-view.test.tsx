import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { useState } from "react";
import { toast } from "@/shell/notify";
import { SptPpnSchema } from "@/data/schemas";
import { renderWithApp } from "@/test/render";
import { StoreEvents } from "@/shell/store-events";
import { cellOf, failedSaveText, gridOf, holdCommand, pasteInto, setUpViewTests, textOf, typeInto } from "@/views/shared/editing/grid-test-kit";
import { LEBIH_BAYAR_DIMINTA_ROW, PPN_ROWS, STATUS_ROW_ID } from "./ppn-rows";
import { initialYear, SptMasaPpnView } from "./spt-masa-ppn-view";

const T = "ticker-a";
const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const PPN = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn";
const PPNBM = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppnbm";
const GROUP = "group_penyerahan_terutang";
const cell = (rowId: string, col: number) => cellOf(PPN_ROWS, rowId, col);

const env = setUpViewTests();

function storedPpn(ticker = T) {
  return env.bridge.entities
    .filter((e) => e.entity_type === "spt_ppn" && e.parent_id === ticker)
    .map((e) => ({ id: e.id, doc: JSON.parse(e.data_json) as Record<string, unknown> }));
}

async function openView(tickerId = T) {
  const view = renderWithApp(<SptMasaPpnView tickerId={tickerId} />);
  await screen.findByRole("grid");
  return view;
}

/** The view with a button that switches the ticker id, as the view host does when the active ticker changes. */
function TickerSwitch({ ids }: { ids: [string, string] }) {
  const [id, setId] = useState(ids[0]);
  return (
    <>
      <button onClick={() => setId((cur) => (cur === ids[0] ? ids[1] : ids[0]))}>switch ticker</button>
      <SptMasaPpnView tickerId={id} />
    </>
  );
}
const switchTicker = () => fireEvent.click(screen.getByRole("button", { name: "switch ticker" }));

async function chooseYear(year: number) {
  await userEvent.click(screen.getByRole("combobox", { name: "Tahun" }));
  await userEvent.click(await screen.findByRole("option", { name: String(year) }));
}

const edit = () => fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
const save = () => fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
const pendingText = () => screen.queryByText(/perubahan belum disimpan/)?.textContent ?? null;

describe("initialYear", () => {
  it.each([
    ["2024-06-01", 2024],
    ["2026-12-31", 2026],
    ["2027-01-01", 2026],
    ["2031-03-03", 2026],
    ["2019-01-01", 2021],
  ])("on %s selects %s", (date, year) => {
    expect(initialYear(new Date(`${date}T12:00:00`))).toBe(year);
  });
});

// Drawing twelve columns in jsdom on a busy machine can take seconds.
describe("SptMasaPpnView", { timeout: 30_000 }, () => {
  it("shows stored months, defaults elsewhere, the twelve period keys of the year and their total", async () => {
    env.bridge.seed("spt_ppn", T, { masa_pajak: "Maret 2026", status_spt: "PEMBETULAN", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1250000.5 } } } });
    env.bridge.seed("spt_ppn", T, { masa_pajak: "maret 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 9 } } } });
    await openView();
    await waitFor(() => expect(textOf(cell(DPP, 2))).toBe("1.250.000,5"));
    const headers = within(gridOf()).getAllByRole("columnheader").map((h) => h.textContent);
    // Each month header is short on screen ("Agu 2026") and whole for a screen reader ("Agustus 2026").
    const short = ["Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"];
    const months = ["Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober", "November", "Desember"];
    expect(headers).toEqual(["Uraian (dalam Rupiah)", ...months.map((m, i) => `${m} 2026${short[i]} 2026`), "Jumlah"]);
    expect(textOf(cell(STATUS_ROW_ID, 2))).toBe("PEMBETULAN");
    expect(textOf(cell(STATUS_ROW_ID, 0))).toBe("NORMAL");
    expect(textOf(cell(DPP, 0))).toBe("0");
    expect(textOf(cell(GROUP, 2))).toBe("");
    expect(screen.queryByRole("button", { name: "Simpan Semua" })).toBeNull();
  });

  it("takes input only in edit mode and never in group labels", async () => {
    await openView();
    fireEvent.click(cell(DPP, 0));
    expect(within(cell(DPP, 0)).queryByRole("textbox")).toBeNull();
    edit();
    fireEvent.click(cell(GROUP, 0));
    expect(gridOf().querySelector("input")).toBeNull();
    typeInto(cell(DPP, 0), "1.25.000"); // not an amount: nothing changes
    expect(pendingText()).toBeNull();
    expect(textOf(cell(DPP, 0))).toBe("0");
  });

  it("saves changes of two years in one go: create for a new month, update for a stored one", async () => {
    const march = env.bridge.seed("spt_ppn", T, SptPpnSchema.parse({ masa_pajak: "Maret 2024", status_spt: "NORMAL" }));
    await openView();
    edit();
    typeInto(cell(DPP, 0), "100.25"); // Januari 2026
    await chooseYear(2024);
    typeInto(cell(STATUS_ROW_ID, 2), "PEMBETULAN 1"); // Maret 2024
    typeInto(cell(PPN, 2), "7");
    expect(pendingText()).toBe("2 perubahan belum disimpan");
    env.bridge.calls.length = 0;
    save();
    await waitFor(() => expect(pendingText()).toBeNull());

    const stored = storedPpn();
    expect(stored).toHaveLength(2);
    const jan = stored.find((s) => s.doc.masa_pajak === "Januari 2026")!;
    expect(jan.doc).toEqual(SptPpnSchema.parse({
      masa_pajak: "Januari 2026",
      identitas_pkp: { ticker: T, klu: "" },
      data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 100.25 } } },
    }));
    const mar = stored.find((s) => s.doc.masa_pajak === "Maret 2024")!;
    expect(mar.id).toBe(march.id);
    expect(mar.doc).toMatchObject({ status_spt: "PEMBETULAN 1", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { ppn: 7 } } } });
    // One batch in first-change order, with the id the map holds; no list is read before or after.
    expect(env.bridge.calls.map((c) => c.cmd)).toEqual(["save_entities"]);
    expect(env.bridge.calls[0]!.args).toMatchObject({
      changes: [{ input: { entity_type: "spt_ppn", parent_id: T } }, { id: march.id }],
    });
    // The reply refreshes the map: the saved figures stay on screen.
    expect(textOf(cell(PPN, 2))).toBe("7");
  });

  it("adds no change for a cell opened and left, or given the value it has", async () => {
    await openView();
    edit();
    fireEvent.click(cell(PPNBM, 5));
    fireEvent.blur(within(cell(PPNBM, 5)).getByRole("textbox"));
    typeInto(cell(PPNBM, 6), "0");
    typeInto(cell(STATUS_ROW_ID, 7), "NORMAL");
    fireEvent.click(cell(PPNBM, 8));
    fireEvent.keyDown(within(cell(PPNBM, 8)).getByRole("textbox"), { key: "Escape" });
    expect(pendingText()).toBeNull();
    expect(gridOf().querySelector("[data-changed]")).toBeNull();
    // A real change is marked until it is saved.
    typeInto(cell(PPNBM, 5), "7");
    expect(pendingText()).toBe("1 perubahan belum disimpan");
    expect(cell(PPNBM, 5).dataset.changed).toBe("true");
    expect(cell(PPNBM, 6).dataset.changed).toBeUndefined();
    save();
    await waitFor(() => expect(storedPpn()).toHaveLength(1));
    await waitFor(() => expect(gridOf().querySelector("[data-changed]")).toBeNull());
  });

  it("writes nothing and keeps every pending month when the store refuses one of them", async () => {
    await openView();
    edit();
    typeInto(cell(DPP, 0), "1");
    typeInto(cell(DPP, 1), "2");
    typeInto(cell(DPP, 2), "3");
    env.bridge.failNext("save_entities", "change 1: attempt to write a readonly database");
    save();
    expect(await failedSaveText()).toBe("Gagal menyimpan: change 1: attempt to write a readonly database");
    expect(env.alert).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Tutup" }));
    expect(pendingText()).toBe("3 perubahan belum disimpan");
    expect(screen.getByRole("button", { name: "Simpan Semua" })).toHaveProperty("disabled", false);
    expect(storedPpn()).toHaveLength(0);

    env.bridge.calls.length = 0;
    save();
    await waitFor(() => expect(pendingText()).toBeNull());
    expect(env.bridge.calls.map((c) => c.cmd)).toEqual(["save_entities"]);
    expect(storedPpn()).toHaveLength(3);
  });

  it("keeps an edit made while the save runs pending, with the button disabled meanwhile", async () => {
    await openView();
    edit();
    typeInto(cell(DPP, 0), "1");
    const hold = holdCommand("save_entities");
    save();
    await waitFor(() => expect(hold.waiting()).toBe(1));
    expect(screen.getByRole("button", { name: "Menyimpan..." })).toHaveProperty("disabled", true);
    typeInto(cell(DPP, 0), "5"); // the month being written
    typeInto(cell(DPP, 3), "4"); // a month not in this save
    await act(async () => hold.release());
    await waitFor(() => expect(screen.getByRole("button", { name: "Simpan Semua" })).toHaveProperty("disabled", false));
    expect(pendingText()).toBe("2 perubahan belum disimpan");
    expect(textOf(cell(DPP, 0))).toBe("5");
    expect(storedPpn().map((s) => s.doc)).toMatchObject([{ masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1 } } } }]);
  });

  it("keeps pending changes with the ticker they were made for", async () => {
    renderWithApp(<TickerSwitch ids={["ticker-a", "ticker-b"]} />);
    await screen.findByRole("grid");
    edit();
    typeInto(cell(DPP, 0), "11");
    switchTicker();
    await waitFor(() => expect(textOf(cell(DPP, 0))).toBe("0"));
    expect(pendingText()).toBeNull();
    typeInto(cell(DPP, 1), "22");
    save();
    await waitFor(() => expect(pendingText()).toBeNull());
    expect(storedPpn("ticker-b").map((s) => s.doc.masa_pajak)).toEqual(["Februari 2026"]);
    expect(storedPpn("ticker-a")).toEqual([]);
    switchTicker();
    await waitFor(() => expect(textOf(cell(DPP, 0))).toBe("11"));
    expect(pendingText()).toBe("1 perubahan belum disimpan");
  });

  it("moves with Enter, Tab and the arrows, and opens a selected cell by typing a digit", async () => {
    await openView();
    edit();
    // Moves pass over the empty cells of a group label.
    typeInto(cell(STATUS_ROW_ID, 0), "NORMAL", "Enter");
    expect(cell(DPP, 0)).toHaveProperty("dataset.selected", "true");
    fireEvent.keyDown(gridOf(), { key: "ArrowUp" });
    expect(cell(STATUS_ROW_ID, 0)).toHaveProperty("dataset.selected", "true");
    typeInto(cell(DPP, 0), "1", "Enter");
    expect(cell(PPN, 0)).toHaveProperty("dataset.selected", "true");
    typeInto(cell(PPN, 0), "2", "Tab");
    expect(cell(PPN, 1)).toHaveProperty("dataset.selected", "true");
    const grid = gridOf();
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    fireEvent.keyDown(grid, { key: "ArrowLeft" });
    expect(cell(PPNBM, 0)).toHaveProperty("dataset.selected", "true");
    fireEvent.keyDown(grid, { key: "7" });
    const input = within(cell(PPNBM, 0)).getByRole("textbox");
    expect(input).toHaveProperty("value", "7");
    fireEvent.change(input, { target: { value: "75" } });
    fireEvent.keyDown(input, { key: "Tab", shiftKey: true }); // at the first column: stays
    expect(cell(PPNBM, 0)).toHaveProperty("dataset.selected", "true");
    expect([DPP, PPN, PPNBM].map((r) => textOf(cell(r, 0)))).toEqual(["1", "2", "75"]);
    expect(textOf(cell(PPN, 1))).toBe("0");
  });

  it("pastes a spreadsheet block into the cells right and below, and says what it left out", async () => {
    const warn = vi.spyOn(toast, "warning");
    const info = vi.spyOn(toast, "info");
    await openView();
    edit();
    fireEvent.click(cell(DPP, 10));
    fireEvent.keyDown(within(cell(DPP, 10)).getByRole("textbox"), { key: "Escape" });
    // Column 12 is the year's total, which takes no input; the fourth column falls outside.
    pasteInto(gridOf(), "10\t1.25.000\t0\t99\n20,5\t\t0\t7\n");
    expect([textOf(cell(DPP, 10)), textOf(cell(DPP, 11))]).toEqual(["10", "0"]); // unreadable figure skipped
    expect([textOf(cell(PPN, 10)), textOf(cell(PPN, 11))]).toEqual(["20,5", "0"]);
    // December's blank reads as the 0 it holds: no change there.
    expect(pendingText()).toBe("1 perubahan belum disimpan");
    expect(warn).toHaveBeenCalledWith("Jumlah tidak dikenali", {
      description: expect.stringContaining('"1.25.000" bukan jumlah yang terbaca') as unknown,
    });
    // Both the cells past the last column and those on the year's total are reported.
    expect(warn).toHaveBeenCalledWith("Sebagian tempelan tidak ditempel", {
      description:
        "2 sel jatuh di luar tabel dan 2 sel jatuh pada baris judul atau angka hitungan, sehingga tidak diisikan. Periksa letak sel awal tempelan.",
    });
    expect(info).not.toHaveBeenCalled();
  });

  it("offers a block of months as rows turned, reports cells on label rows, and ignores an empty clipboard", async () => {
    const info = vi.spyOn(toast, "info");
    await openView();
    edit();
    fireEvent.click(cell(DPP, 0));
    fireEvent.keyDown(within(cell(DPP, 0)).getByRole("textbox"), { key: "Escape" });
    pasteInto(gridOf(), "");
    expect(info).toHaveBeenCalledWith("Papan klip kosong", { description: "Tidak ada yang ditempel." });
    expect(pendingText()).toBeNull();

    // Three months as rows, the VAT not collected and the untaxed deliveries as columns: as it
    // is the block would run onto the next heading, turned it fills two rows of three months.
    const NOT_COLLECTED_PPN = "data_keuangan.penyerahan_barang_jasa.tidak_dipungut.ppn";
    const UNTAXED = "data_keuangan.penyerahan_barang_jasa.penyerahaan_tidak_terutang";
    fireEvent.click(cell(NOT_COLLECTED_PPN, 0));
    const editor = within(cell(NOT_COLLECTED_PPN, 0)).queryByRole("textbox");
    if (editor) fireEvent.keyDown(editor, { key: "Escape" });
    pasteInto(gridOf(), "100\t11\n200\t22\n300\t33\n");
    fireEvent.click(await screen.findByRole("button", { name: "Tempel ditukar" }));
    expect([0, 1, 2].map((c) => textOf(cell(NOT_COLLECTED_PPN, c)))).toEqual(["100", "200", "300"]);
    expect([0, 1, 2].map((c) => textOf(cell(UNTAXED, c)))).toEqual(["11", "22", "33"]);
    expect(pendingText()).toBe("3 perubahan belum disimpan");
  });

  it("undoes a paste as one step, selects a block with Shift, copies it, and clears it as one change", async () => {
    await openView();
    edit();
    const values = () => [DPP, PPN].map((r) => [0, 1, 2].map((c) => textOf(cell(r, c))));
    fireEvent.click(cell(DPP, 0));
    fireEvent.keyDown(within(cell(DPP, 0)).getByRole("textbox"), { key: "Escape" });
    pasteInto(gridOf(), "1\t2\t3\n4\t5\t6");
    expect(values()).toEqual([["1", "2", "3"], ["4", "5", "6"]]);
    expect(pendingText()).toBe("3 perubahan belum disimpan");

    const key = (k: string, mods: Partial<Record<"ctrlKey" | "shiftKey", boolean>> = {}) => fireEvent.keyDown(gridOf(), { key: k, ...mods });
    key("z", { ctrlKey: true });
    expect(values()).toEqual([["0", "0", "0"], ["0", "0", "0"]]);
    expect(pendingText()).toBeNull();
    key("y", { ctrlKey: true });
    expect(values()).toEqual([["1", "2", "3"], ["4", "5", "6"]]);
    key("Z", { ctrlKey: true, shiftKey: true }); // nothing more to redo
    expect(pendingText()).toBe("3 perubahan belum disimpan");

    // Shift+arrows from January's DPP, then Shift+click, make the block Jan–Feb × DPP–PPN.
    key("ArrowRight", { shiftKey: true });
    key("ArrowRight", { shiftKey: true });
    fireEvent.click(cell(PPN, 1), { shiftKey: true });
    expect(gridOf().querySelector("input")).toBeNull();
    expect(gridOf().querySelectorAll("[data-in-block]")).toHaveLength(4);
    const setData = vi.fn();
    fireEvent.copy(document, { clipboardData: { setData } });
    expect(setData).toHaveBeenCalledWith("text/plain", "1\t2\n4\t5");

    key("Delete");
    expect(values()).toEqual([["0", "0", "3"], ["0", "0", "6"]]);
    expect(pendingText()).toBe("1 perubahan belum disimpan");
    key("z", { ctrlKey: true });
    expect(values()).toEqual([["1", "2", "3"], ["4", "5", "6"]]);
  });

  it("lists a cell's earlier values (Riwayat) and puts one back as a pending change", async () => {
    const jan = env.bridge.seed("spt_ppn", T, SptPpnSchema.parse({ masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 300 } } } }));
    const version = (at: string, dpp: number, ppn = 0) => ({
      id: 1,
      entity_id: jan.id,
      changed_at: at,
      change_kind: "update",
      before: null,
      after: { ...jan, data_json: JSON.stringify({ masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp, ppn } } } }) },
      changed_by: "ana",
      origin: "app",
    });
    env.bridge.replyWith("get_entity_history", [
      version("2026-12-16T03:00:00+00:00", 300),
      version("2026-12-16T02:00:00+00:00", 200, 9), // only the PPN cell changed here
      version("2026-12-16T01:00:00+00:00", 200),
      version("2026-12-16T00:00:00+00:00", 100),
    ]);
    await openView();
    await waitFor(() => expect(textOf(cell(DPP, 0))).toBe("300"));
    edit();
    fireEvent.contextMenu(cell(DPP, 0));
    fireEvent.click(screen.getByRole("menuitem", { name: /Riwayat/ }));
    const dialog = await screen.findByRole("dialog");
    await waitFor(() => expect(within(dialog).getAllByRole("listitem")).toHaveLength(3));
    expect(within(dialog).getAllByRole("listitem").map((li) => li.dataset.historyValue)).toEqual(["300", "200", "100"]);
    expect(env.bridge.calls.find((c) => c.cmd === "get_entity_history")!.args).toEqual({ id: jan.id, limit: 50 });
    // A short page is the whole history: nothing more to load.
    expect(within(dialog).queryByRole("button", { name: "Muat riwayat lebih lama" })).toBeNull();
    // The value shown now has nothing to put back.
    expect(within(dialog).getAllByRole("button", { name: "Pulihkan" })).toHaveLength(2);
    fireEvent.click(within(dialog).getAllByRole("button", { name: "Pulihkan" })[1]!);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(textOf(cell(DPP, 0))).toBe("100");
    expect(pendingText()).toBe("1 perubahan belum disimpan");

    // Ctrl+H on a month that was never saved says so.
    fireEvent.click(cell(DPP, 1));
    fireEvent.keyDown(within(cell(DPP, 1)).getByRole("textbox"), { key: "Escape" });
    fireEvent.keyDown(gridOf(), { key: "h", ctrlKey: true });
    expect(await screen.findByText(/belum pernah disimpan/)).toBeTruthy();
  });

  it("loads older history on demand, keeping what is shown when a page fails", async () => {
    const data = (dpp: number) => ({ masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp } } } });
    const jan = env.bridge.seed("spt_ppn", T, data(0));
    // 70 writes (0..69): the value changes every 10th write.
    for (let n = 1; n < 70; n += 1) {
      await window.__FISKORA__!.invoke("update_entity", { id: jan.id, input: { data: data(Math.floor(n / 10) * 100) } });
    }
    await openView();
    await waitFor(() => expect(textOf(cell(DPP, 0))).toBe("600"));
    fireEvent.contextMenu(cell(DPP, 0));
    fireEvent.click(screen.getByRole("menuitem", { name: /Riwayat/ }));
    const dialog = await screen.findByRole("dialog");
    const shownValues = () => within(dialog).queryAllByRole("listitem").map((li) => li.dataset.historyValue);
    // Writes 69..20 are read: whether write 20 changed the cell to 200 shows only with write 19, so 200 waits.
    await waitFor(() => expect(shownValues()).toEqual(["600", "500", "400", "300"]));

    env.bridge.failNext("get_entity_history", "database is locked");
    fireEvent.click(within(dialog).getByRole("button", { name: "Muat riwayat lebih lama" }));
    expect(await within(dialog).findByText("Riwayat lebih lama tidak dapat dimuat: database is locked")).toBeTruthy();
    expect(shownValues()).toEqual(["600", "500", "400", "300"]);

    fireEvent.click(within(dialog).getByRole("button", { name: "Muat riwayat lebih lama" }));
    await waitFor(() => expect(shownValues()).toEqual(["600", "500", "400", "300", "200", "100", "0"]));
    expect(within(dialog).queryByRole("button", { name: "Muat riwayat lebih lama" })).toBeNull();
    expect(within(dialog).queryByRole("alert")).toBeNull();
    const pages = env.bridge.calls.filter((c) => c.cmd === "get_entity_history").map((c) => c.args);
    expect(pages).toEqual([{ id: jan.id, limit: 50 }, { id: jan.id, limit: 50, before: expect.any(Number) }, { id: jan.id, limit: 50, before: pages[1]!.before }]);
  });

  it("takes a block pasted into an open box, text cells as typed, rows laid out as on screen", async () => {
    await openView();
    edit();
    fireEvent.click(cell(STATUS_ROW_ID, 0));
    const input = within(cell(STATUS_ROW_ID, 0)).getByRole("textbox");
    // The second line falls on the group label, whose cells take nothing.
    pasteInto(input, "PEMBETULAN 2\tNORMAL\n5\t6\n7\t8\n");
    expect(gridOf().querySelector("input")).toBeNull();
    expect([textOf(cell(STATUS_ROW_ID, 0)), textOf(cell(STATUS_ROW_ID, 1))]).toEqual(["PEMBETULAN 2", "NORMAL"]);
    expect([textOf(cell(DPP, 0)), textOf(cell(DPP, 1))]).toEqual(["7", "8"]);
    expect(pendingText()).toBe("2 perubahan belum disimpan");
  });
  it("totals each amount row over the year and marks a month whose typed underpayment disagrees", async () => {
    const KB = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar";
    const LB = "data_keuangan.perhitungan_kurang_lebih_bayar.ppn_lebih_bayar";
    const month = (masa: string, ppn: number, pm: number, kb: number) => ({
      masa_pajak: masa,
      data_keuangan: {
        penyerahan_barang_jasa: { penyerapan_terutang: { dpp: ppn * 10, ppn } },
        perolehan_barang_jasa: { pajak_masukan_dapat_dikreditkan: { ppn: pm } },
        perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: kb },
      },
    });
    env.bridge.seed("spt_ppn", T, month("Januari 2026", 11_000, 4_000, 7_000));
    env.bridge.seed("spt_ppn", T, month("Februari 2026", 11_000, 4_000, 6_000));
    env.bridge.seed("spt_ppn", T, month("Maret 2026", 2_000, 5_000, 0));
    // January's underpayment is paid in full, so its cell carries no payment marker either.
    env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPN", masa_pajak: "Januari 2026", tanggal_bayar: null, jumlah_bayar: 7_000, ntb_ntpn: null });
    await openView();
    await waitFor(() => expect(textOf(cell(PPN, 12))).toBe("24.000"));
    expect(textOf(cell(DPP, 12))).toBe("240.000");
    expect(textOf(cell(STATUS_ROW_ID, 12))).toBe("");
    const marker = (rowId: string, col: number) => cell(rowId, col).querySelector<HTMLElement>("[data-check]");
    await waitFor(() => expect(marker(KB, 0)).toBeNull());
    // February declares 6.000 where its figures give 7.000.
    expect(marker(KB, 1)?.getAttribute("aria-label")).toBe(
      "Menurut hitungan (PPN dipungut sendiri − PPN disetor dimuka − (PM dapat dikreditkan + kompensasi masa sebelumnya)):\n" +
        "11.000 − 0 − (4.000 + 0) = kurang bayar 7.000\nDiisi (Kurang Bayar − Lebih Bayar): kurang bayar 6.000\nSelisih: -1.000",
    );
    // March gives an overpayment of 3.000 that was not typed: the marker sits on "PPN Lebih Bayar".
    expect(marker(KB, 2)).toBeNull();
    expect(marker(LB, 2)?.getAttribute("aria-label")).toContain("lebih bayar 3.000");
    // The total column takes no input and is not part of a save.
    edit();
    fireEvent.click(cell(DPP, 12));
    expect(gridOf().querySelector("input")).toBeNull();
    typeInto(cell(LB, 2), "3000");
    expect(marker(LB, 2)).toBeNull();
  });

  it("shows thousands of rupiah on request, says so in the heading, and keeps the exact amount for the note, the box and the clipboard", async () => {
    env.bridge.seed("spt_ppn", T, { masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1_234_567_890, ppn: 135_802_468 } } } });
    env.bridge.seed("spt_ppn", T, { masa_pajak: "Februari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 400, ppn: -400 } } } });
    await openView();
    await waitFor(() => expect(textOf(cell(DPP, 0))).toBe("1.234.567.890"));
    const heading = () => within(gridOf()).getAllByRole("columnheader")[0]!.textContent;
    const pressed = (name: string) => screen.getByRole("button", { name }).getAttribute("aria-pressed");
    expect([heading(), pressed("Rupiah penuh"), pressed("Ribuan Rupiah")]).toEqual(["Uraian (dalam Rupiah)", "true", "false"]);

    fireEvent.click(screen.getByRole("button", { name: "Ribuan Rupiah" }));
    expect([heading(), pressed("Ribuan Rupiah")]).toEqual(["Uraian (dalam ribuan Rupiah)", "true"]);
    // Rounded to the nearest thousand; an amount under 500 is 0, never "-0".
    expect([cell(DPP, 0), cell(PPN, 0), cell(DPP, 1), cell(PPN, 1), cell(DPP, 12)].map(textOf)).toEqual(["1.234.568", "135.802", "0", "0", "1.234.568"]);
    expect(cell(DPP, 0).querySelector("span")?.getAttribute("title")).toBe("Rp\u00a01.234.567.890");
    // The over-payment choice in short where the months are narrow; the whole word in its title.
    expect([textOf(cell(LEBIH_BAYAR_DIMINTA_ROW, 0)), cell(LEBIH_BAYAR_DIMINTA_ROW, 0).querySelector("span")?.getAttribute("title")]).toEqual([
      "Komp.",
      "kompensasi",
    ]);
    fireEvent.click(cell(DPP, 0));
    expect(screen.getByTestId("cell-note").textContent).toContain("Rp\u00a01.234.567.890");
    // The box opens on the whole figure, and a typed figure is whole rupiah.
    edit();
    fireEvent.click(cell(DPP, 0));
    expect(within(cell(DPP, 0)).getByRole("textbox")).toHaveProperty("value", "1234567890");
    fireEvent.keyDown(within(cell(DPP, 0)).getByRole("textbox"), { key: "Escape" });
    typeInto(cell(DPP, 2), "2500000");
    expect(textOf(cell(DPP, 2))).toBe("2.500");

    // The choice is kept for the next time the view opens.
    expect(window.localStorage.getItem("fiskora.satuan.spt-masa-ppn")).toBe("ribuan");
    window.localStorage.removeItem("fiskora.satuan.spt-masa-ppn");
  });
});

describe("a month someone else saved", { timeout: 60_000 }, () => {
  it("marks the cell changed under the pending edit, and only that cell", async () => {
    const january = env.bridge.seed("spt_ppn", T, SptPpnSchema.parse({ masa_pajak: "Januari 2026", status_spt: "NORMAL", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 100, ppn: 11 } } } }));
    renderWithApp(
      <>
        <StoreEvents />
        <SptMasaPpnView tickerId={T} />
      </>,
    );
    await screen.findByRole("grid");
    edit();
    typeInto(cell(DPP, 0), "200");
    const theirs = env.bridge.changeBehind(january.id, SptPpnSchema.parse({ masa_pajak: "Januari 2026", status_spt: "NORMAL", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 300, ppn: 11 } } } }));
    act(() =>
      env.bridge.emit("store://changed", {
        entities: [{ id: theirs.id, parent_id: T, entity_type: "spt_ppn", updated_at: theirs.updated_at, changed_by: "budi" }],
      }),
    );
    const mark = await within(cell(DPP, 0)).findByRole("img", { name: /^Rekan Anda menyimpan 300 di sini \(sebelumnya 100\)/ });
    expect(mark).toBeTruthy();
    expect(textOf(cell(DPP, 0))).toContain("200");
    expect(gridOf().querySelectorAll("[role=img][data-server-change]")).toHaveLength(1);
  });
});
