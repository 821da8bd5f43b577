import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/shell/notify";
import { describe, expect, it, vi } from "vitest";
import { renderWithApp } from "@/test/render";
import {
  AMOUNT_ERROR,
  ANNUAL_PERIOD_ERROR,
  DATE_ERROR,
  MONTHLY_PERIOD_ERROR,
  NTPN_ERROR,
  PERIOD_ERROR,
  readPayment,
  TYPE_ERROR,
  type PaymentErrors,
  type PaymentInput,
} from "@/views/shared/checks/payments";
import { failedSaveText, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";
import { PembayaranPajakView } from "./pembayaran-pajak-view";

const T = "ticker-1";
const NTPN = "0123456789ABCDEF";
const env = setUpViewTests();

const valid: PaymentInput = { jenis_pajak: "PPN", masa_pajak: "Maret 2024", tanggal_bayar: "2024-04-15", jumlah_bayar: "1.250.000", ntb_ntpn: NTPN };

describe("reading a typed payment", () => {
  it.each<[string, Partial<PaymentInput>, PaymentErrors | null]>([
    ["NTPN of 16 letters and digits", {}, null],
    ["NTPN of 15 characters", { ntb_ntpn: NTPN.slice(1) }, { ntb_ntpn: NTPN_ERROR }],
    ["NTPN of 17 characters", { ntb_ntpn: `${NTPN}1` }, { ntb_ntpn: NTPN_ERROR }],
    ["NTPN with a space inside", { ntb_ntpn: "01234567 9ABCDEF" }, { ntb_ntpn: NTPN_ERROR }],
    ["NTPN with a hyphen", { ntb_ntpn: "0123456-89ABCDEF" }, { ntb_ntpn: NTPN_ERROR }],
    ["blank NTPN", { ntb_ntpn: "" }, { ntb_ntpn: NTPN_ERROR }],
    ["no amount", { jumlah_bayar: "" }, { jumlah_bayar: AMOUNT_ERROR }],
    ["amount 0", { jumlah_bayar: "0" }, { jumlah_bayar: AMOUNT_ERROR }],
    ["negative amount", { jumlah_bayar: "-5" }, { jumlah_bayar: AMOUNT_ERROR }],
    ["no period", { masa_pajak: "" }, { masa_pajak: PERIOD_ERROR }],
    ["a month without a year", { masa_pajak: "Maret" }, { masa_pajak: PERIOD_ERROR }],
    ["a year for VAT", { masa_pajak: "2024" }, { masa_pajak: MONTHLY_PERIOD_ERROR }],
    ["a month for PPh 29", { jenis_pajak: "PPh 29", masa_pajak: "Desember 2024" }, { masa_pajak: ANNUAL_PERIOD_ERROR }],
    ["a year for PPh 29", { jenis_pajak: "PPh 29", masa_pajak: "2024" }, null],
    ["an unknown kind of tax", { jenis_pajak: "PPh 99" }, { jenis_pajak: TYPE_ERROR }],
    ["31 April", { tanggal_bayar: "2024-04-31" }, { tanggal_bayar: DATE_ERROR }],
    ["no date", { tanggal_bayar: "" }, null],
  ])("%s", (_, change, refused) => {
    const result = readPayment({ ...valid, ...change });
    if (refused === null) expect(result).toHaveProperty("payment");
    else expect(result).toEqual({ errors: refused });
  });

  it("keeps the forms the checks match on: lowercase NTPN in capitals, the period spelled as the returns spell it", () => {
    expect(readPayment({ ...valid, ntb_ntpn: " 0123456789abcdef ", masa_pajak: "  maret   2024", jenis_pajak: "ppn", jumlah_bayar: "1.250.000,50" })).toEqual({
      payment: { jenis_pajak: "PPN", masa_pajak: "Maret 2024", tanggal_bayar: "2024-04-15", jumlah_bayar: 1_250_000.5, ntb_ntpn: NTPN },
    });
  });
});

/** The texts of the grid's body rows, cell by cell (the label cell first). */
function gridRows(): string[][] {
  return [...screen.getByRole("grid").querySelectorAll("tbody tr")].map((tr) => [...tr.querySelectorAll("td")].map((td) => td.textContent ?? ""));
}

function cell(row: number, col: number): HTMLElement {
  return screen.getByRole("grid").querySelector<HTMLElement>(`[data-row="${row}"][data-col="${col}"]`)!;
}

async function addPayment(form: HTMLElement, jenis: string | null, fields: Record<string, string>) {
  if (jenis) {
    await userEvent.click(within(form).getByRole("combobox", { name: "Jenis pajak" }));
    await userEvent.click(await screen.findByRole("option", { name: jenis }));
  }
  for (const [name, value] of Object.entries(fields)) fireEvent.change(within(form).getByRole("textbox", { name }), { target: { value } });
  fireEvent.click(within(form).getByRole("button", { name: "Tambah Pembayaran" }));
}

const stored = () =>
  env.bridge.entities
    .filter((e) => e.entity_type === "pembayaran_pajak" && e.entity_status === "active")
    .map((e) => ({ parent: e.parent_id, ...JSON.parse(e.data_json) }));

describe("Pembayaran Pajak", { timeout: 60_000 }, () => {
  it("lists the stored payments newest period first and marks a stored fault", async () => {
    env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPN", masa_pajak: "Januari 2024", tanggal_bayar: "2024-02-28", jumlah_bayar: 900_000, ntb_ntpn: NTPN });
    env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPh 29", masa_pajak: "2023", tanggal_bayar: null, jumlah_bayar: 2_000_000, ntb_ntpn: null });
    env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPh 25", masa_pajak: "Maret 2024", tanggal_bayar: "2024-04-15", jumlah_bayar: 125_000.5, ntb_ntpn: NTPN });
    env.bridge.seed("pembayaran_pajak", "other", { jenis_pajak: "PPN", masa_pajak: "Mei 2024", tanggal_bayar: null, jumlah_bayar: 1, ntb_ntpn: NTPN });
    renderWithApp(<PembayaranPajakView tickerId={T} />);

    await screen.findByText("Pembayaran Pajak");
    expect(screen.getAllByRole("columnheader").map((th) => th.textContent)).toEqual(["No.", "Jenis Pajak", "Masa Pajak", "Tanggal Bayar", "Jumlah", "NTPN"]);
    expect(gridRows()).toEqual([
      ["1.", "PPh 25", "Maret 2024", "2024-04-15", "125.000,5", NTPN],
      ["2.", "PPN", "Januari 2024", "2024-02-28", "900.000", NTPN],
      ["3.", "PPh 29", "2023", "", "2.000.000", ""],
    ]);
    // A stored payment without its NTPN stays readable, with the fault beside the cell.
    expect(within(cell(2, 4)).getByRole("img", { name: NTPN_ERROR })).toBeTruthy();
    expect(screen.getAllByRole("img", { name: /./ })).toHaveLength(1);
  });

  it("adds, edits and removes payments, refuses bad input, and saves everything in one call", async () => {
    const kept = env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPN", masa_pajak: "Januari 2024", tanggal_bayar: null, jumlah_bayar: 900_000, ntb_ntpn: NTPN });
    const removed = env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPh 21", masa_pajak: "Februari 2024", tanggal_bayar: null, jumlah_bayar: 50_000, ntb_ntpn: NTPN });
    renderWithApp(<PembayaranPajakView tickerId={T} />);
    await screen.findByText("Pembayaran Pajak");
    expect(screen.queryByRole("form", { name: "Tambah pembayaran" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    const form = screen.getByRole("form", { name: "Tambah pembayaran" });

    // Every fault is named beside its field, and nothing is added.
    await addPayment(form, "PPh 29", { "Masa pajak": "Desember 2024", "Tanggal bayar": "15-04-2025", Jumlah: "", NTPN: `${NTPN}1` });
    expect(within(form).getAllByRole("alert").map((p) => p.textContent)).toEqual([ANNUAL_PERIOD_ERROR, DATE_ERROR, AMOUNT_ERROR, NTPN_ERROR]);
    expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull();
    expect(gridRows()).toHaveLength(2);

    await addPayment(form, null, { "Masa pajak": "2024", "Tanggal bayar": "2025-04-30", Jumlah: "3.000.000", NTPN: "abcdef0123456789" });
    expect(within(form).queryByRole("alert")).toBeNull();
    // The kind stays chosen for the next payment; the rest is cleared.
    expect(within(form).getByRole("combobox", { name: "Jenis pajak" }).textContent).toBe("PPh 29");
    expect(within(form).getByRole("textbox", { name: "Jumlah" })).toHaveProperty("value", "");
    expect(gridRows()[2]).toEqual(["3.", "PPh 29", "2024", "2025-04-30", "3.000.000", "ABCDEF0123456789"]);

    // Grid edits go through the same readers: a refused value keeps the old one.
    const warn = vi.spyOn(toast, "warning");
    typeInto(cell(0, 4), "0123456789ABCDE");
    typeInto(cell(0, 3), "");
    typeInto(cell(0, 0), "PPh Pasal 21");
    expect(gridRows()[0]).toEqual(["1.", "PPh 21", "Februari 2024", "", "50.000", NTPN]);
    expect(warn.mock.calls).toEqual([
      ["NTPN tidak diubah", { description: NTPN_ERROR }],
      ["Jumlah tidak diubah", { description: AMOUNT_ERROR }],
      ["Jenis Pajak tidak diubah", { description: TYPE_ERROR }],
    ]);
    typeInto(cell(1, 3), "950.000");
    fireEvent.click(screen.getByRole("button", { name: "Hapus pembayaran 1. PPh 21 Februari 2024" }));
    expect(gridRows().map((r) => r[1])).toEqual(["PPN", "PPh 29"]);
    expect(screen.getByText("3 perubahan belum disimpan")).toBeTruthy();

    // A failed save leaves the store as it was and every change pending.
    const before = structuredClone(env.bridge.entities);
    env.bridge.failNext("save_entities", "change 1: database is locked");
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    expect(await failedSaveText()).toBe("Gagal menyimpan: change 1: database is locked");
    fireEvent.click(screen.getByRole("button", { name: "Tutup" }));
    expect(env.bridge.entities).toEqual(before);

    const callsBefore = env.bridge.calls.length;
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    const writes = env.bridge.calls.slice(callsBefore).filter((c) => c.cmd !== "get_entities");
    expect(writes.map((c) => c.cmd)).toEqual(["save_entities"]);
    expect(writes[0]!.args.changes).toEqual([
      { input: { entity_type: "pembayaran_pajak", parent_id: T, data: { jenis_pajak: "PPh 29", masa_pajak: "2024", tanggal_bayar: "2025-04-30", jumlah_bayar: 3_000_000, ntb_ntpn: "ABCDEF0123456789" } } },
      { id: kept.id, updated_at: kept.updated_at, input: { data: { jenis_pajak: "PPN", masa_pajak: "Januari 2024", tanggal_bayar: null, jumlah_bayar: 950_000, ntb_ntpn: NTPN } } },
      { id: removed.id, updated_at: removed.updated_at, delete: true },
    ]);
    expect(stored().map((p) => [p.jenis_pajak, p.jumlah_bayar])).toEqual([
      ["PPN", 950_000],
      ["PPh 29", 3_000_000],
    ]);
  });

  it("saves nothing while a changed payment still has a fault, and names it", async () => {
    env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPh 29", masa_pajak: "2023", tanggal_bayar: null, jumlah_bayar: 2_000_000, ntb_ntpn: null });
    renderWithApp(<PembayaranPajakView tickerId={T} />);
    await screen.findByText("Pembayaran Pajak");
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    typeInto(cell(0, 3), "2.100.000");
    const before = structuredClone(env.bridge.entities);
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    expect(await failedSaveText()).toBe(`Gagal menyimpan: pembayaran PPh 29 2023 belum benar. ${NTPN_ERROR}`);
    fireEvent.click(screen.getByRole("button", { name: "Tutup" }));
    expect(env.bridge.calls.some((c) => c.cmd === "save_entities")).toBe(false);
    expect(env.bridge.entities).toEqual(before);

    typeInto(cell(0, 4), NTPN);
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    await waitFor(() => expect(stored()).toEqual([expect.objectContaining({ jumlah_bayar: 2_100_000, ntb_ntpn: NTPN })]));
  });
});
