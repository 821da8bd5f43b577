import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { failedSaveText, typeInto } from "@/views/shared/editing/grid-test-kit";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { sptPpnKey, sptTahunanKey } from "@/data/query-keys";
import { EqualisasiView } from "./equalisasi-view";

const TICKER = "ticker-1";

function vatMonth(masa: string, dpp: number, tidakTerutang = 0) {
  return {
    masa_pajak: masa,
    data_keuangan: {
      penyerahan_barang_jasa: {
        penyerapan_terutang: { dpp, ppn: dpp / 10, ppnbm: 0 },
        penyerahaan_tidak_terutang: tidakTerutang,
      },
    },
  };
}

/** Texts of the year cells of a row, 2026 first. */
function rowCells(rowId: string): string[] {
  const row = document.querySelector(`tr[data-row-id="${rowId}"]`);
  if (!row) throw new Error(`no row ${rowId}`);
  return [...row.querySelectorAll("td")].slice(1).map((td) => td.textContent ?? "");
}

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("equalisation view", () => {
  it("draws the nineteen rows and the year columns from the stored returns", async () => {
    bridge.seed("spt_tahunan", TICKER, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 1_000_000 } });
    bridge.seed("spt_ppn", TICKER, vatMonth("Januari 2024", 700_000));
    bridge.seed("spt_ppn", TICKER, vatMonth("Juni 2024", 400_000, 100_000));
    bridge.seed("spt_ppn", TICKER, vatMonth("Desember 2023", 1_000_000));
    bridge.seed("spt_ppn", "another-ticker", vatMonth("Maret 2024", 5));
    renderWithApp(<EqualisasiView tickerId={TICKER} />);

    await screen.findByText("Equalisasi PPh vs PPN (Omzet)");
    const headers = screen.getAllByRole("columnheader").map((th) => th.textContent);
    expect(headers).toEqual(["Uraian (dalam Rupiah)", "2026", "2025", "2024", "2023", "2022", "2021"]);

    const rows = [...document.querySelectorAll<HTMLElement>("tbody:first-of-type tr")];
    expect(rows.map((tr) => tr.getAttribute("data-row-id"))).toEqual([
      "header_a", "spt_tahunan", "spt_masa_ppn",
      "ppn_jan", "ppn_feb", "ppn_mar", "ppn_apr", "ppn_mei", "ppn_jun",
      "ppn_jul", "ppn_aug", "ppn_sep", "ppn_okt", "ppn_nov", "ppn_des",
      "selisih_plus", "selisih_minus", "akumulasi_ppn", "yoy_ppn",
    ]);
    expect(within(rows[0]).getAllByRole("cell")).toHaveLength(1);
    expect(rows[1].textContent).toBe("Icfm SPT Tahunan" + rowCells("spt_tahunan").join(""));
    expect(within(rows[8]).getByText("6 Juni")).toBeTruthy();

    // 2024 sits in the third year column.
    expect(rowCells("spt_tahunan")[2]).toBe("1.000.000");
    expect(rowCells("spt_masa_ppn")[2]).toBe("1.200.000");
    expect(rowCells("ppn_jan")[2]).toBe("700.000");
    expect(rowCells("ppn_jun")[2]).toBe("500.000");
    expect(rowCells("ppn_feb")[2]).toBe("-");
    expect(rowCells("selisih_plus")[2]).toBe("200.000");
    expect(rowCells("selisih_minus")[2]).toBe("-");
    expect(rowCells("akumulasi_ppn")[2]).toBe("1.200.000");
    // A year without returns, or against a year without them, has no change: "-", never 0 or -100 %.
    expect(rowCells("yoy_ppn")).toEqual(["-", "-", "20,00%", "-", "-", "-"]);
    expect(rowCells("selisih_minus")[3]).toBe("-");
    expect(rowCells("spt_masa_ppn")[3]).toBe("1.000.000");

    // A year without any document is "-" throughout.
    for (const id of ["spt_tahunan", "spt_masa_ppn", "ppn_mar", "selisih_plus", "selisih_minus", "akumulasi_ppn"]) {
      expect(rowCells(id)[0]).toBe("-");
    }
  });

  it("recomputes when a save renews either map, without a reload", async () => {
    bridge.seed("spt_tahunan", TICKER, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 300_000 } });
    const { queryClient } = renderWithApp(<EqualisasiView tickerId={TICKER} />);
    await waitFor(() => expect(rowCells("selisih_minus")[1]).toBe("300.000"));

    bridge.seed("spt_ppn", TICKER, vatMonth("Mei 2025", 450_000));
    await queryClient.invalidateQueries({ queryKey: sptPpnKey(TICKER) });
    await waitFor(() => expect(rowCells("selisih_plus")[1]).toBe("150.000"));
    expect(rowCells("selisih_minus")[1]).toBe("-");
    expect(rowCells("ppn_mei")[1]).toBe("450.000");

    const stored = bridge.entities.find((e) => e.entity_type === "spt_tahunan")!;
    stored.data_json = JSON.stringify({ tahun: 2025, laporan_keuangan: { peredaran_usaha: 450_000 } });
    await queryClient.invalidateQueries({ queryKey: sptTahunanKey(TICKER) });
    await waitFor(() => expect(rowCells("selisih_plus")[1]).toBe("-"));
  });

  it("shows the sync error panel when one read fails, even with the other map loaded, and reads again on Coba lagi", async () => {
    bridge.seed("spt_tahunan", TICKER, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 1 } });
    bridge.failNext("get_entities", "database is locked");
    renderWithApp(<EqualisasiView tickerId={TICKER} />);

    const panel = await screen.findByRole("alert");
    expect(within(panel).getByText("Gagal Sinkronisasi Data")).toBeTruthy();
    expect(within(panel).getByText("database is locked")).toBeTruthy();
    expect(within(panel).getAllByRole("button").map((b) => b.textContent)).toEqual(["Coba lagi"]);
    expect(screen.queryByRole("table")).toBeNull();

    await userEvent.click(within(panel).getByRole("button", { name: "Coba lagi" }));
    await screen.findByRole("table");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows the loading state only while nothing is cached", async () => {
    // VAT reads never answer; annual-return reads do.
    const answer = window.__FISKORA__!.invoke;
    window.__FISKORA__!.invoke = (cmd, args, onEvent) => {
      const query = (args as { query?: { entity_type?: string } } | undefined)?.query;
      return query?.entity_type === "spt_ppn" ? new Promise(() => {}) : answer(cmd, args, onEvent);
    };
    bridge.seed("spt_tahunan", TICKER, { tahun: 2026, laporan_keuangan: { peredaran_usaha: 42 } });

    const first = renderWithApp(<EqualisasiView tickerId={TICKER} />);
    expect(screen.getByText("Memuat data equalisasi...")).toBeTruthy();
    // The annual returns arrive: the table is drawn although the VAT read still runs.
    await waitFor(() => expect(rowCells("spt_tahunan")[0]).toBe("42"));
    first.unmount();

    // With the VAT map cached, a fresh mount draws at once.
    const queryClient = first.queryClient;
    queryClient.setQueryData(sptPpnKey("other"), { docs: new Map([["Juli 2026", vatMonth("Juli 2026", 9)]]), ids: new Map() });
    renderWithApp(<EqualisasiView tickerId="other" />, { queryClient });
    expect(screen.queryByText("Memuat data equalisasi...")).toBeNull();
    expect(rowCells("ppn_jul")[0]).toBe("9");
  });
  it("records reconciling items in place, refuses bad input beside the field, and saves them in one batch", { timeout: 90_000 }, async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.seed("spt_tahunan", TICKER, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 1_000_000 } });
    bridge.seed("spt_ppn", TICKER, vatMonth("Mei 2025", 1_200_000));
    const removed = bridge.seed("equalisasi_item", TICKER, {
      kunci: "old", tahun: 2025, kategori: "lainnya", uraian: "salah catat", jumlah: 5, referensi: "",
    });
    renderWithApp(<EqualisasiView tickerId={TICKER} />);
    await waitFor(() => expect(rowCells("selisih_omset")[1]).toBe("200.000"));
    expect(rowCells("selisih_belum_dijelaskan")[1]).toBe("199.995");
    expect(rowCells("selisih_belum_dijelaskan")[0]).toBe("-");
    // The year with a difference left is the one whose items are shown.
    expect(screen.getByRole("combobox", { name: "Tahun pos" }).textContent).toBe("2025");

    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    const form = screen.getByRole("form", { name: "Tambah pos rekonsiliasi" });
    const amount = within(form).getByRole("textbox", { name: "Jumlah" });
    fireEvent.change(amount, { target: { value: "satu juta" } });
    fireEvent.click(within(form).getByRole("button", { name: "Tambah Pos" }));
    expect(within(form).getByText("Pilih kategori pos.")).toBeTruthy();
    expect(within(form).getByText(/tidak terbaca sebagai angka/)).toBeTruthy();
    expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull();

    async function add(category: string, text: string, jumlah: string) {
      await userEvent.click(within(form).getByRole("combobox", { name: "Kategori" }));
      await userEvent.click(await screen.findByRole("option", { name: category }));
      fireEvent.change(within(form).getByRole("textbox", { name: "Keterangan" }), { target: { value: text } });
      fireEvent.change(amount, { target: { value: jumlah } });
      fireEvent.click(within(form).getByRole("button", { name: "Tambah Pos" }));
    }
    await add("Uang muka diterima", "DP proyek A", "150.000");
    await add("Lainnya", "koreksi", "-10000");
    expect(within(form).queryByRole("alert")).toBeNull();
    // The stored item is removed and the new ones counted, all still pending.
    fireEvent.click(screen.getByRole("button", { name: "Hapus pos Lainnya: salah catat" }));
    await waitFor(() => expect(rowCells("selisih_belum_dijelaskan")[1]).toBe("60.000"));
    expect(screen.getByText("3 perubahan belum disimpan")).toBeTruthy();

    // The amount of an item is edited in the grid like any other amount.
    const grid = screen.getByRole("grid");
    const koreksi = [...grid.querySelectorAll("tbody tr")].findIndex((tr) => tr.textContent?.includes("koreksi"));
    typeInto(grid.querySelector<HTMLElement>(`[data-row="${koreksi}"][data-col="1"]`)!, "-50000");
    await waitFor(() => expect(rowCells("selisih_belum_dijelaskan")[1]).toBe("100.000"));

    // A failed save leaves the store as it was and every edit pending.
    const storedBefore = structuredClone(bridge.entities);
    bridge.failNext("save_entities", "change 2: database is locked");
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    expect(await failedSaveText()).toBe("Gagal menyimpan: change 2: database is locked");
    fireEvent.click(screen.getByRole("button", { name: "Tutup" }));
    expect(bridge.entities).toEqual(storedBefore);
    expect(screen.getByText("3 perubahan belum disimpan")).toBeTruthy();

    // Saved again: one call for every item (creates, and the removal by its stored id), so the
    // store writes all of them or none.
    const callsBefore = bridge.calls.length;
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    const writes = bridge.calls.slice(callsBefore).filter((c) => c.cmd !== "get_entities");
    expect(writes.map((c) => c.cmd)).toEqual(["save_entities"]);
    expect(writes[0]!.args.changes).toEqual([
      { input: expect.objectContaining({ entity_type: "equalisasi_item", parent_id: TICKER }) },
      { input: expect.objectContaining({ entity_type: "equalisasi_item", parent_id: TICKER }) },
      { id: removed.id, updated_at: removed.updated_at, delete: true },
    ]);
    expect(bridge.entities.find((e) => e.id === removed.id)!.entity_status).toBe("deleted");
    const items = bridge.entities
      .filter((e) => e.entity_type === "equalisasi_item" && e.entity_status === "active")
      .map((e) => ({ parent: e.parent_id, ...JSON.parse(e.data_json) }));
    expect(items).toEqual([
      expect.objectContaining({ parent: TICKER, tahun: 2025, kategori: "uang_muka", uraian: "DP proyek A", jumlah: 150_000, referensi: "" }),
      expect.objectContaining({ parent: TICKER, tahun: 2025, kategori: "lainnya", uraian: "koreksi", jumlah: -50_000 }),
    ]);
    expect(rowCells("selisih_belum_dijelaskan")[1]).toBe("100.000");
    expect(rowCells("jumlah_pos")[1]).toBe("100.000");
  });

  it("says what a year lacks instead of calling its whole VAT turnover unexplained", async () => {
    // 2025: VAT returns without an annual return. 2024: an annual return and two VAT returns.
    bridge.seed("spt_ppn", TICKER, vatMonth("Januari 2025", 700_000));
    bridge.seed("spt_tahunan", TICKER, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 1_000_000 } });
    bridge.seed("spt_ppn", TICKER, vatMonth("Januari 2024", 600_000));
    bridge.seed("spt_ppn", TICKER, vatMonth("Februari 2024", 300_000));
    renderWithApp(<EqualisasiView tickerId={TICKER} />);
    await waitFor(() => expect(rowCells("selisih_belum_dijelaskan")[1]).toBe("SPT Tahunan belum ada"));
    expect(rowCells("selisih_belum_dijelaskan")[2]).toBe("-100.000");
    expect(rowCells("kelengkapan_data").slice(0, 3)).toEqual(["-", "SPT Tahunan belum ada; 11 bulan belum diisi", "10 bulan belum diisi"]);
    fireEvent.click(screen.getByRole("button", { name: /Temuan/ }));
    const list = await screen.findByTestId("findings-list");
    expect(list.textContent).toContain("2025 · Selisih yang belum dijelaskanOmset SPT Masa PPN Rp\u00a0700.000 belum dapat dibandingkan. SPT Tahunan belum ada; 11 bulan belum diisi: selisih belum final.");
  });

  it("shows a year as reconciled once its items explain the whole difference", async () => {
    bridge.seed("spt_tahunan", TICKER, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 1_200_000 } });
    bridge.seed("spt_ppn", TICKER, vatMonth("Mei 2024", 1_100_000));
    bridge.seed("equalisasi_item", TICKER, { kunci: "a", tahun: 2024, kategori: "ekspor", uraian: "", jumlah: -100_000, referensi: "PEB 1" });
    renderWithApp(<EqualisasiView tickerId={TICKER} />);
    await waitFor(() => expect(rowCells("selisih_belum_dijelaskan")[2]).toBe("Sesuai"));
    expect(rowCells("selisih_omset")[2]).toBe("-100.000");
    expect(document.querySelector('tr[data-row-id="pos_a"]')?.textContent).toContain("Ekspor");
  });
});
