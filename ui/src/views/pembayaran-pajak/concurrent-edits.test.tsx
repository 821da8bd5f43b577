// Two people on one store: the base each save carries, the conflict of a save
// refused because someone else saved first, and what others save reaching an
// open view with pending changes. Shown on the payments view; the other
// editing views share the same session.
import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderWithApp } from "@/test/render";
import { StoreEvents } from "@/shell/store-events";
import { failedSaveText, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";
import { CONNECTION_LOST_TEXT } from "@/views/shared/editing/use-session-save";
import { PembayaranPajakView } from "./pembayaran-pajak-view";

const T = "ticker-1";
const NTPN = "0123456789ABCDEF";
const OTHER_NTPN = "FEDCBA9876543210";
const env = setUpViewTests();
const AMOUNT = 3;

const payment = { jenis_pajak: "PPN", masa_pajak: "Januari 2024", tanggal_bayar: "2024-02-28", jumlah_bayar: 900_000, ntb_ntpn: NTPN };

function cell(row: number, col: number): HTMLElement {
  return screen.getByRole("grid").querySelector<HTMLElement>(`[data-row="${row}"][data-col="${col}"]`)!;
}

const saves = () => env.bridge.calls.filter((c) => c.cmd === "save_entities").map((c) => c.args.changes as Array<Record<string, unknown>>);
const storedDoc = (id: string) => JSON.parse(env.bridge.entities.find((e) => e.id === id)!.data_json);
const rowOf = (id: string) => env.bridge.entities.find((e) => e.id === id)!;

async function openEditing() {
  renderWithApp(
    <>
      <StoreEvents />
      <PembayaranPajakView tickerId={T} />
    </>,
  );
  await screen.findByText("Pembayaran Pajak");
  fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
}

async function saveAll() {
  fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
}

describe("saving on a shared store", { timeout: 60_000 }, () => {
  it("sends the updated_at of the copy each change was made from, and after a save the reply's", async () => {
    const seeded = env.bridge.seed("pembayaran_pajak", T, payment);
    await openEditing();
    typeInto(cell(0, AMOUNT), "950.000");
    await saveAll();
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    const afterFirst = rowOf(seeded.id).updated_at;
    expect(afterFirst).not.toBe(seeded.updated_at);

    typeInto(cell(0, AMOUNT), "960.000");
    await saveAll();
    await waitFor(() => expect(storedDoc(seeded.id).jumlah_bayar).toBe(960_000));
    expect(saves().map((items) => items.map((i) => i.updated_at))).toEqual([[seeded.updated_at], [afterFirst]]);
  });

  it.each([
    { keep: "mine", choose: () => fireEvent.click(screen.getByRole("button", { name: "Semua milik saya" })), amount: 950_000 },
    { keep: "the server's", choose: () => fireEvent.click(screen.getByRole("radio", { name: "Jumlah: dari server" })), amount: 980_000 },
  ])("shows both figures of a cell changed on both sides, keeps $keep, and saves again on the new base", async ({ choose, amount }) => {
    const seeded = env.bridge.seed("pembayaran_pajak", T, payment);
    await openEditing();
    typeInto(cell(0, AMOUNT), "950.000");
    typeInto(cell(0, 4), OTHER_NTPN);
    // Meanwhile a colleague changes the amount and the date.
    const theirs = env.bridge.changeBehind(seeded.id, { ...payment, jumlah_bayar: 980_000, tanggal_bayar: "2024-02-20" });

    await saveAll();
    const panel = await screen.findByRole("alertdialog");
    expect(within(panel).getByText("Data ini diubah orang lain")).toBeTruthy();
    // Only the cell both changed is asked about; the figures side by side.
    const rows = within(panel).getAllByRole("row").slice(1);
    expect(rows.map((r) => r.textContent)).toEqual(["Jumlah950.000980.000"]);
    expect(storedDoc(seeded.id)).toEqual({ ...payment, jumlah_bayar: 980_000, tanggal_bayar: "2024-02-20" });
    const again = within(panel).getByRole("button", { name: "Simpan lagi" });
    expect(again).toHaveProperty("disabled", true);

    choose();
    fireEvent.click(again);
    await waitFor(() => expect(storedDoc(seeded.id).jumlah_bayar).toBe(amount));
    // The colleague's date and the user's NTPN are both kept; the save went on their copy's base.
    expect(storedDoc(seeded.id)).toEqual({ ...payment, jumlah_bayar: amount, tanggal_bayar: "2024-02-20", ntb_ntpn: OTHER_NTPN });
    expect(saves().at(-1)![0]!.updated_at).toBe(theirs.updated_at);
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
  });

  it("keeps every pending change when the conflict is put off", async () => {
    const seeded = env.bridge.seed("pembayaran_pajak", T, payment);
    await openEditing();
    typeInto(cell(0, AMOUNT), "950.000");
    env.bridge.changeBehind(seeded.id, { ...payment, jumlah_bayar: 980_000 });
    await saveAll();
    fireEvent.click(within(await screen.findByRole("alertdialog")).getByRole("button", { name: "Nanti" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(cell(0, AMOUNT).textContent).toContain("950.000");
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();
    expect(storedDoc(seeded.id).jumlah_bayar).toBe(980_000);
  });
});

describe("what others save", { timeout: 60_000 }, () => {
  it("reaches the open view, keeps the pending change and marks the cell changed under it", async () => {
    const mine = env.bridge.seed("pembayaran_pajak", T, payment);
    const other = env.bridge.seed("pembayaran_pajak", T, { ...payment, masa_pajak: "Februari 2024", jumlah_bayar: 100_000 });
    await openEditing();
    const rowOfPeriod = (period: string) => [...screen.getByRole("grid").querySelectorAll("tbody tr")].findIndex((tr) => tr.textContent!.includes(period));
    typeInto(cell(rowOfPeriod("Januari 2024"), AMOUNT), "950.000");

    const changed = [
      env.bridge.changeBehind(mine.id, { ...payment, jumlah_bayar: 980_000 }),
      env.bridge.changeBehind(other.id, { ...payment, masa_pajak: "Februari 2024", jumlah_bayar: 120_000 }),
    ];
    act(() =>
      env.bridge.emit("store://changed", {
        entities: changed.map((e) => ({ id: e.id, parent_id: T, entity_type: e.entity_type, updated_at: e.updated_at, changed_by: "budi" })),
      }),
    );

    await waitFor(() => expect(cell(rowOfPeriod("Februari 2024"), AMOUNT).textContent).toContain("120.000"));
    const minesCell = cell(rowOfPeriod("Januari 2024"), AMOUNT);
    expect(minesCell.textContent).toContain("950.000");
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();
    const mark = within(minesCell).getByRole("img", { name: /^Rekan Anda menyimpan 980\.000 di sini \(sebelumnya 900\.000\)/ });
    expect(mark).toBeTruthy();
    // Only that cell: the other cells of the row and the row saved by the colleague carry none.
    expect(screen.getByRole("grid").querySelectorAll("[role=img][data-server-change]")).toHaveLength(1);
    expect(screen.getByText(/Rekan Anda menyimpan perubahan pada pembayaran PPN Januari 2024 yang sedang Anda ubah/)).toBeTruthy();

    // From the keyboard: the selected cell's note says the same.
    fireEvent.click(minesCell);
    fireEvent.keyDown(within(minesCell).getByRole("textbox"), { key: "Escape" });
    expect(screen.getByTestId("cell-note").textContent).toMatch(/Rekan Anda menyimpan 980\.000 di sini/);

    // The view holds the colleague's copy now, yet the change was made on the earlier one: the save
    // is refused and asks, rather than writing over their figure.
    await saveAll();
    const panel = await screen.findByRole("alertdialog");
    expect(within(panel).getAllByRole("row").slice(1).map((r) => r.textContent)).toEqual(["Jumlah950.000980.000"]);
    expect(storedDoc(mine.id).jumlah_bayar).toBe(980_000);
  });

  it("says calmly that the server connection is lost, keeps the changes of a save it refused, and saves them once it is back", async () => {
    const seeded = env.bridge.seed("pembayaran_pajak", T, payment);
    await openEditing();
    act(() => env.bridge.emit("store://connection", { connected: false }));
    expect(await screen.findByText(/^Koneksi ke server kantor terputus\. Perubahan Anda tetap tersimpan di layar/)).toBeTruthy();

    typeInto(cell(0, AMOUNT), "950.000");
    env.bridge.failNext("save_entities", "change 0: The connection to the firm's server was lost; nothing was written. Try again once the server is reachable");
    await saveAll();
    expect(await failedSaveText()).toBe(CONNECTION_LOST_TEXT);
    fireEvent.click(screen.getByRole("button", { name: "Tutup" }));
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();

    act(() => env.bridge.emit("store://connection", { connected: true }));
    await waitFor(() => expect(screen.queryByText(/Koneksi ke server kantor terputus/)).toBeNull());
    await saveAll();
    await waitFor(() => expect(storedDoc(seeded.id).jumlah_bayar).toBe(950_000));
  });
});
