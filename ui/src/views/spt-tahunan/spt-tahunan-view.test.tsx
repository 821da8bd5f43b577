import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/shell/notify";
import { describe, expect, it, vi } from "vitest";
import { SptTahunanSchema } from "@/data/schemas";
import { renderWithApp } from "@/test/render";
import { cellOf, failedSaveText, gridOf, pasteInto, setUpViewTests, textOf, typeInto } from "@/views/shared/editing/grid-test-kit";
import { SptTahunanView } from "./spt-tahunan-view";
import { TAHUNAN_ROWS } from "./tahunan-rows";

const T = "ticker-a";
const LK = "laporan_keuangan";
const col = (year: number) => 2026 - year;
const cell = (field: string, year: number) => cellOf(TAHUNAN_ROWS, `${LK}.${field}`, col(year));
const marker = (field: string, year: number) => cell(field, year).querySelector<HTMLElement>("[data-direction]");

const env = setUpViewTests();

function stored() {
  return env.bridge.entities
    .filter((e) => e.entity_type === "spt_tahunan")
    .map((e) => ({ id: e.id, doc: JSON.parse(e.data_json) as { tahun?: number; laporan_keuangan?: Record<string, unknown> } }));
}

async function openView() {
  renderWithApp(<SptTahunanView tickerId={T} />);
  await screen.findByRole("grid");
}

const edit = () => fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
const save = () => fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
const pendingText = () => screen.queryByText(/perubahan belum disimpan/)?.textContent ?? null;

describe("SptTahunanView", { timeout: 30_000 }, () => {
  it("shows six years with exact derived values, shaded calculated cells and trend markers", async () => {
    env.bridge.seed("spt_tahunan", T, { tahun: 2023, laporan_keuangan: { pembelian: 100, persediaan_awal: 100 } });
    env.bridge.seed("spt_tahunan", T, {
      tahun: 2024,
      laporan_keuangan: { pembelian: 150, persediaan_awal: 100, biaya_produksi: { total: 0, rincian: { biaya_gaji: 0.004 } } },
    });
    env.bridge.seed("spt_tahunan", T, { tahun: 2021, laporan_keuangan: { pembelian: 50 } });
    await openView();
    await waitFor(() => expect(textOf(cell("pembelian", 2024))).toContain("150"));
    expect(within(gridOf()).getAllByRole("columnheader").map((h) => h.textContent)).toEqual([
      "Uraian (dalam Rupiah)", "2026", "2025", "2024", "2023", "2022", "2021",
    ]);
    // Calculated at display time, unrounded: 150 + 0.004 + 100.
    expect(textOf(cell("harga_pokok_penjualan", 2024))).toContain("250,004");
    expect(textOf(cell("biaya_produksi.total", 2024))).toContain("0,004");

    // A rise of Pembelian is unfavourable; a rise of HPP (not inverted) is favourable.
    expect(marker("pembelian", 2024)?.dataset).toMatchObject({ direction: "up", favourable: "false" });
    expect(marker("harga_pokok_penjualan", 2024)?.dataset).toMatchObject({ direction: "up", favourable: "true" });
    expect(textOf(marker("pembelian", 2024)!)).toBe("+50,0%");
    // No marker against a year without a document, nor in the oldest column.
    expect(marker("pembelian", 2023)).toBeNull();
    expect(marker("pembelian", 2021)).toBeNull();
    // A year without a document shows "-" and draws no marker into or out of it.
    expect(textOf(cell("pembelian", 2022))).toBe("-");
    expect(textOf(cell("laba_bruto", 2026))).toBe("-");
    expect(marker("pembelian", 2022)).toBeNull();
    // The dash stands where the figure would, at the right like the figures of the other years.
    expect(cell("pembelian", 2022).className).toContain("justify-end");
    expect(cell("pembelian", 2024).className).toContain("justify-end");

    edit();
    // In edit mode the empty year's cells take input again.
    expect(textOf(cell("pembelian", 2022))).toBe("0");
    fireEvent.click(cell("harga_pokok_penjualan", 2024));
    expect(gridOf().querySelector("input")).toBeNull();
    expect(cell("harga_pokok_penjualan", 2024).closest("td")?.className).toContain("bg-muted");
    expect(cell("pembelian", 2024).closest("td")?.className).not.toContain("bg-muted");
  });

  it("recomputes on every change and saves changed years in ascending order, updating in place", async () => {
    const y2022 = env.bridge.seed("spt_tahunan", T, SptTahunanSchema.parse({ tahun: 2022, laporan_keuangan: { peredaran_usaha: 500 } }));
    await openView();
    edit();
    typeInto(cell("peredaran_usaha", 2025), "1000000");
    typeInto(cell("pembelian", 2025), "400000");
    typeInto(cell("biaya_produksi.rincian.biaya_gaji", 2025), "100000");
    typeInto(cell("persediaan_awal", 2025), "50000");
    typeInto(cell("persediaan_akhir", 2025), "30000");
    typeInto(cell("biaya_usaha_lain.rincian.biaya_sewa", 2025), "80000");
    typeInto(cell("pph_terutang", 2025), "77000");
    typeInto(cell("pembelian", 2022), "0.125");
    expect(textOf(cell("harga_pokok_penjualan", 2025))).toBe("520.000");
    expect(textOf(cell("laba_netto_usaha", 2025))).toBe("400.000");
    expect(textOf(cell("laba_netto_setelah_pajak", 2025))).toBe("323.000");
    expect(pendingText()).toBe("2 perubahan belum disimpan");

    env.bridge.calls.length = 0;
    save();
    await waitFor(() => expect(pendingText()).toBeNull());
    // One batch, oldest year first, with the id the map holds; no list is read before or after.
    expect(env.bridge.calls.map((c) => c.cmd)).toEqual(["save_entities"]);
    const changes = env.bridge.calls[0]!.args.changes as Array<{ id?: string; input: { data: { tahun: number } } }>;
    expect(changes.map((c) => [c.id, c.input.data.tahun])).toEqual([[y2022.id, 2022], [undefined, 2025]]);
    const docs = stored();
    expect(docs).toHaveLength(2);
    const d2022 = docs.find((d) => d.id === y2022.id)!.doc;
    expect(d2022.laporan_keuangan).toMatchObject({ pembelian: 0.125, harga_pokok_penjualan: 0.13, laba_bruto: 499.87 });
    const d2025 = docs.find((d) => d.doc.tahun === 2025)!.doc;
    expect(d2025).toEqual(SptTahunanSchema.parse(d2025)); // a full document
    expect(d2025.laporan_keuangan).toMatchObject({ laba_bruto: 480_000, penghasilan_kena_pajak: 400_000, laba_netto_setelah_pajak: 323_000 });
  });

  it("converts a stored year that failed its check on its first change and updates that entity", async () => {
    const raw = env.bridge.seed("spt_tahunan", T, { tahun_pajak: 2024, laporan_keuangan: { peredaran_usaha: "700" } });
    await openView();
    await waitFor(() => expect(textOf(cell("peredaran_usaha", 2024))).toContain("700"));
    edit();
    typeInto(cell("pembelian", 2024), "200");
    expect(textOf(cell("laba_bruto", 2024))).toContain("500");
    save();
    await waitFor(() => expect(pendingText()).toBeNull());
    expect(stored()).toEqual([
      { id: raw.id, doc: SptTahunanSchema.parse({ tahun: 2024, laporan_keuangan: { peredaran_usaha: 700, pembelian: 200, harga_pokok_penjualan: 200, laba_bruto: 500, laba_netto_usaha: 500, laba_netto_komersial: 500, penghasilan_netto_fiskal: 500, penghasilan_kena_pajak: 500, laba_netto_setelah_pajak: 500 } }) },
    ]);
  });

  it("refuses, with a warning, a change to a year whose stored amounts cannot be read", async () => {
    const warn = vi.spyOn(toast, "warning");
    env.bridge.seed("spt_tahunan", T, { tahun: 2024, laporan_keuangan: { peredaran_usaha: "1.500.000" } });
    await openView();
    edit();
    typeInto(cell("pembelian", 2024), "200");
    expect(pendingText()).toBeNull();
    expect(warn).toHaveBeenCalledWith("Perubahan tahun 2024 tidak diterapkan", expect.objectContaining({ description: expect.stringContaining("laporan_keuangan.peredaran_usaha") }));
    typeInto(cell("peredaran_usaha", 2024), "1500000");
    expect(pendingText()).toBe("1 perubahan belum disimpan");
  });

  it("pastes a column of cost details across calculated rows without touching them", async () => {
    await openView();
    edit();
    fireEvent.click(cell("biaya_produksi.rincian.biaya_lain", 2026));
    fireEvent.keyDown(within(cell("biaya_produksi.rincian.biaya_lain", 2026)).getByRole("textbox"), { key: "Escape" });
    pasteInto(gridOf(), "10\t20\n5\t6\n999\t999\n");
    // biaya_lain ← 10/20, persediaan_awal ← 5/6, persediaan_akhir ← 999 in 2026 and 2025.
    expect(textOf(cell("biaya_produksi.total", 2026))).toContain("10");
    expect(textOf(cell("harga_pokok_penjualan", 2025))).toContain("-973");
    expect(pendingText()).toBe("2 perubahan belum disimpan");
  });

  it("keeps the pending years and shows the core's text when the save fails", async () => {
    await openView();
    edit();
    typeInto(cell("peredaran_usaha", 2021), "1");
    typeInto(cell("peredaran_usaha", 2026), "2");
    env.bridge.failAlways("save_entities", "change 0: attempt to write a readonly database");
    save();
    expect(await failedSaveText()).toBe("Gagal menyimpan: change 0: attempt to write a readonly database");
    expect(pendingText()).toBe("2 perubahan belum disimpan");
    expect(stored()).toHaveLength(0);
  });
  it("refuses a compensation above the losses left of five known years, with its text, and stores nothing", async () => {
    const refused = vi.spyOn(toast, "error");
    // 2021–2025 all have a return; 2024 made a fiscal loss of 100.
    for (const tahun of [2021, 2022, 2023, 2025]) env.bridge.seed("spt_tahunan", T, { tahun, laporan_keuangan: { peredaran_usaha: 10 } });
    env.bridge.seed("spt_tahunan", T, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 0, pembelian: 100 } });
    env.bridge.seed("spt_tahunan", T, { tahun: 2026, laporan_keuangan: { peredaran_usaha: 500 } });
    await openView();
    await waitFor(() => expect(textOf(cell("peredaran_usaha", 2026))).toContain("500"));
    const before = structuredClone(env.bridge.entities);
    edit();
    typeInto(cell("kompensasi_kerugian_fiskal", 2026), "101");
    expect(refused).toHaveBeenCalledWith("Kompensasi kerugian 2026 tidak diterapkan", {
      description: "Kompensasi kerugian 101 melebihi sisa kerugian fiskal lima tahun sebelumnya (100).",
    });
    expect(pendingText()).toBeNull();
    expect(textOf(cell("penghasilan_kena_pajak", 2026))).toContain("500");
    // Exactly the loss left is taken.
    typeInto(cell("kompensasi_kerugian_fiskal", 2026), "100");
    expect(pendingText()).toBe("1 perubahan belum disimpan");
    expect(textOf(cell("penghasilan_kena_pajak", 2026))).toContain("400");
    expect(env.bridge.entities).toEqual(before);
  });

  it("settles the year's tax with its credits: PPh 29 or 28A and next year's PPh 25", async () => {
    env.bridge.seed("spt_tahunan", T, {
      tahun: 2026,
      laporan_keuangan: { peredaran_usaha: 10_000, pph_terutang: 1_200, kredit_pph_23: 200, kredit_pph_25: 600 },
    });
    env.bridge.seed("spt_tahunan", T, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 10_000, pph_terutang: 100, kredit_pph_22: 250 } });
    await openView();
    // The cell's text without its trend marker ("-100,0%").
    const settled = (id: string, year: number) => textOf(cellOf(TAHUNAN_ROWS, `hitung.${id}`, col(year))).replace(/^[+-]?\d+,\d%/, "");
    await waitFor(() => expect(settled("pph29", 2026)).toContain("400"));
    expect(settled("pph28a", 2026)).toBe("0");
    expect(settled("pph25Berikut", 2026)).toContain("83,33");
    expect(settled("pph29", 2025)).toBe("0");
    expect(settled("pph28a", 2025)).toContain("150");
    expect(settled("pph25Berikut", 2025)).toBe("0");
  });

  it("checks the typed income tax against the year's own figures and follows the client's tax settings", async () => {
    const year = (tahun: number, lk: Record<string, unknown>) => env.bridge.seed("spt_tahunan", T, { tahun, laporan_keuangan: lk });
    // Turnover 3 billion, PKP 200,000,500 (rounded down to 200,000,000): 11 % under art. 31E gives 22,000,000.
    year(2025, { peredaran_usaha: 3e9, pembelian: 2_799_999_500, pph_terutang: 22_000_000 });
    year(2024, { peredaran_usaha: 3e9, pembelian: 2_799_999_500, pph_terutang: 30_000_000, pph_final: 0 });
    await openView();
    const check = (field: string, y: number) => cell(field, y).querySelector<HTMLElement>("[data-check]");
    await waitFor(() => expect(check("pph_terutang", 2025)?.dataset.check).toBe("ok"));
    expect(check("pph_terutang", 2025)?.getAttribute("aria-label")).toContain("Menurut hitungan: 22.000.000");
    expect(check("pph_terutang", 2024)?.dataset.check).toBe("warning");
    expect(check("pph_terutang", 2024)?.getAttribute("aria-label")).toContain("Selisih: 8.000.000");
    expect(check("pph_terutang", 2023)).toBeNull(); // no return that year

    // 2024 was taxed under the final regime: PPh Final is checked instead, against 0.5 % of turnover.
    fireEvent.click(screen.getByRole("button", { name: "Pengaturan PPh" }));
    const dialog = await screen.findByRole("dialog");
    // The facility is chosen per year: off for 2025 only.
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "Fasilitas Pasal 31E 2025" }));
    await userEvent.click(within(dialog).getByRole("combobox", { name: "Perlakuan PPh 2024" }));
    await userEvent.click(await screen.findByRole("option", { name: "PPh Final 0,5% dari peredaran bruto" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const stored = env.bridge.entities.filter((e) => e.entity_type === "pengaturan_pph");
    expect(stored.map((e) => e.parent_id)).toEqual([T]);
    expect(JSON.parse(stored[0]!.data_json)).toMatchObject({
      fasilitas_31e_tahun: { "2025": false, "2026": true },
      rezim: { "2024": "final" },
      final_tahun_pertama: null,
      final_batas_tahun: 3,
    });
    // Without the facility 2025 owes 22 % of the whole PKP; 2024 owes 15,000,000 of final tax, not 0.
    await waitFor(() => expect(check("pph_terutang", 2025)?.dataset.check).toBe("warning"));
    expect(check("pph_terutang", 2025)?.getAttribute("aria-label")).toContain("Menurut hitungan: 44.000.000");
    expect(check("pph_terutang", 2024)).toBeNull();
    expect(check("pph_final", 2024)?.getAttribute("aria-label")).toContain("Menurut hitungan: 15.000.000");
    expect(screen.getByText(/Fasilitas Pasal 31E: 2026, 2024, 2023, 2022, 2021 · 2024: PPh Final 0,5%/)).toBeTruthy();
  });

  it("prints the figures and findings as they are at the print, though a change draws the title bar's actions no more", async () => {
    await openView();
    edit();
    const findings = () => Number(/Temuan \((\d+)\)/.exec(screen.getByTestId("findings-button").textContent ?? "")?.[1]);
    const printed = () => {
      act(() => {
        window.dispatchEvent(new Event("beforeprint"));
      });
      const text = document.getElementById("print-root")?.textContent ?? "";
      act(() => {
        window.dispatchEvent(new Event("afterprint"));
      });
      return text;
    };
    typeInto(cell("peredaran_usaha", 2024), "1234567");
    expect(printed()).toContain("1.234.567");
    // A tax the year's figures do not give: a finding, on the button and on the paper.
    typeInto(cell("peredaran_usaha", 2023), "3000000000");
    const before = findings();
    typeInto(cell("pph_terutang", 2023), "5");
    expect(findings()).toBe(before + 1);
    typeInto(cell("peredaran_usaha", 2024), "7654321");
    const sheets = printed();
    expect(sheets).toContain("7.654.321");
    expect(sheets).not.toContain("1.234.567");
    expect(sheets).toContain("Menurut hitungan");
  });
});
