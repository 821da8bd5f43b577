import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { sptTahunanKey } from "@/data/query-keys";
import { RatioView } from "./ratio-view";

const TICKER = "ticker-1";

function annualReturn(tahun: number, lk: Record<string, unknown>) {
  return { tahun, laporan_keuangan: lk };
}

// Inputs of the worked example; the derived figures are left for the view to build.
const WORKED = {
  peredaran_usaha: 1_000_000,
  pembelian: 400_000,
  persediaan_awal: 50_000,
  persediaan_akhir: 30_000,
  biaya_produksi: { total: 100_000, rincian: { biaya_gaji: 100_000 } },
  biaya_usaha_lain: { total: 80_000, rincian: { biaya_sewa: 80_000 } },
  biaya_dari_luar_usaha: { total: 10_000, rincian: {} },
  penghasilan_dari_luar_usaha: 20_000,
  penghasilan_kena_pajak: 350_000,
  pph_terutang: 77_000,
  laba_netto_setelah_pajak: 323_000,
};

function row(rowId: string): HTMLElement {
  const tr = document.querySelector<HTMLElement>(`tr[data-row-id="${rowId}"]`);
  if (!tr) throw new Error(`no row ${rowId}`);
  return tr;
}

/** [average, 2026 … 2021] as shown, trend texts left out. */
function shownValues(rowId: string): string[] {
  const cells = [...row(rowId).querySelectorAll("td")].slice(1);
  return cells.map((td) => td.querySelector("span > span:last-child")?.textContent ?? td.textContent ?? "");
}

function markers(rowId: string) {
  return [...row(rowId).querySelectorAll("td[data-year]")].map((td) => {
    const marker = td.querySelector("[data-direction]");
    // The change against the year before is the first line of the cell's hover text.
    return marker ? `${marker.getAttribute("data-direction")} ${td.getAttribute("title")?.split("\n")[0]}` : null;
  });
}

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("ratio view", () => {
  it("shows the eleven ratios, their averages and trend markers", async () => {
    bridge.seed("spt_tahunan", TICKER, annualReturn(2024, WORKED));
    bridge.seed("spt_tahunan", TICKER, annualReturn(2025, { ...WORKED, peredaran_usaha: 1_200_000 }));
    bridge.seed("spt_tahunan", TICKER, annualReturn(2021, WORKED));
    renderWithApp(<RatioView tickerId={TICKER} />);

    await screen.findByText("Rasio Keuangan");
    expect(screen.getAllByRole("columnheader").map((th) => th.textContent)).toEqual([
      "Indikator Rasio", "Rata-rata", "2026", "2025", "2024", "2023", "2022", "2021",
    ]);
    const ids = [...document.querySelectorAll("tbody tr")].map((tr) => tr.getAttribute("data-row-id"));
    expect(ids).toEqual([
      "header1", "gross_profit_margin", "operational_profit_margin", "pretax_profit_margin", "net_profit_margin",
      "header2", "corp_tax_turnover", "rasio_plu_pu", "rasio_bu_pu", "rasio_bul_pu", "rasio_blu_pu",
      "header3", "inventory_turnover_ratio", "inventory_turnover",
    ]);
    expect(within(row("header2")).getAllByRole("cell")).toHaveLength(1);

    // 2024 alone is the worked example; 2025 sells 200,000 more with the same costs.
    const table: [string, string][] = [
      ["gross_profit_margin", "48,00%"],
      ["operational_profit_margin", "40,00%"],
      ["pretax_profit_margin", "41,00%"],
      ["net_profit_margin", "33,30%"],
      ["corp_tax_turnover", "7,70%"],
      ["rasio_plu_pu", "2,00%"],
      ["rasio_bu_pu", "10,00%"],
      ["rasio_bul_pu", "8,00%"],
      ["rasio_blu_pu", "1,00%"],
      ["inventory_turnover_ratio", "13,00"],
      ["inventory_turnover", "28,08"],
    ];
    for (const [id, value] of table) expect(shownValues(id)[3], id).toBe(value);

    expect(shownValues("gross_profit_margin")).toEqual([
      // (680000/1200000*100 + 48 + 48) / 3: only the three years with a return count
      "50,89%", "-", "56,67%", "48,00%", "-", "-", "48,00%",
    ]);
    expect(shownValues("inventory_turnover")).toEqual(["28,08", "-", "28,08", "28,08", "-", "-", "28,08"]);
    expect(shownValues("rasio_bu_pu")[0]).toBe("9,44%");

    // Rise 48 → 56.67 in 2025; no marker into or out of a year without a return; never in 2021.
    expect(markers("gross_profit_margin")).toEqual([null, "up +18,1% dari 2024", null, null, null, null]);
    // A falling share of costs is drawn as a fall, and a fall of a cost ratio is favourable.
    const fall = row("rasio_bu_pu").querySelector('td[data-year="2025"] [data-direction]');
    expect(fall?.getAttribute("data-direction")).toBe("down");
    expect(fall?.getAttribute("data-favourable")).toBe("true");
  });

  it("shows a row's description a moment after hovering its label", async () => {
    renderWithApp(<RatioView tickerId={TICKER} />);
    const label = await screen.findByText("Inventory Turnover Ratio");
    await userEvent.hover(label);
    expect(screen.queryByRole("tooltip")).toBeNull(); // it waits 300 ms first
    const tooltip = await screen.findByRole("tooltip", {}, { timeout: 2000 });
    expect(tooltip.textContent).toContain("(HPP / Rata-rata Persediaan)");
  });

  it("follows a save of the annual returns without a reload", async () => {
    const stored = bridge.seed("spt_tahunan", TICKER, annualReturn(2026, WORKED));
    const { queryClient } = renderWithApp(<RatioView tickerId={TICKER} />);
    await waitFor(() => expect(shownValues("corp_tax_turnover")[1]).toBe("7,70%"));

    bridge.entities.find((e) => e.id === stored.id)!.data_json = JSON.stringify(
      annualReturn(2026, { ...WORKED, pph_terutang: 88_000 }),
    );
    await queryClient.invalidateQueries({ queryKey: sptTahunanKey(TICKER) });
    await waitFor(() => expect(shownValues("corp_tax_turnover")[1]).toBe("8,80%"));
  });

  it("shows a reply that fails its check as a read failure", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    bridge.replyWith("get_entities", [{ id: "e1", entity_type: "spt_tahunan", data_json: 7 }]);
    renderWithApp(<RatioView tickerId={TICKER} />);
    const panel = await screen.findByRole("alert");
    expect(within(panel).getByText("Gagal Memuat Data")).toBeTruthy();
    expect(within(panel).getByText("The reply to get_entities does not have the expected form")).toBeTruthy();
    expect(document.querySelector('tr[data-row-id="gross_profit_margin"]')).toBeNull();
  });

  it("shows the read failure with its text and reads again on Coba lagi", async () => {
    bridge.seed("spt_tahunan", TICKER, annualReturn(2023, WORKED));
    bridge.failNext("get_entities", "disk I/O error");
    renderWithApp(<RatioView tickerId={TICKER} />);
    expect(screen.getByText("Memuat data rasio...")).toBeTruthy();

    const panel = await screen.findByRole("alert");
    expect(within(panel).getByText("Gagal Memuat Data")).toBeTruthy();
    expect(within(panel).getByText(/^Terjadi kesalahan saat mengambil rincian SPT Tahunan, benchmark atau catatan rasio dari database/)).toBeTruthy();
    expect(within(panel).getByText("disk I/O error")).toBeTruthy();

    await userEvent.click(within(panel).getByRole("button", { name: "Coba lagi" }));
    await waitFor(() => expect(shownValues("gross_profit_margin")[4]).toBe("48,00%"));
    expect(screen.queryByRole("alert")).toBeNull();
  });
  it("shows a benchmark column once one is set, marks the years outside it and refuses a benchmark that is no number", async () => {
    bridge.seed("spt_tahunan", TICKER, annualReturn(2025, { ...WORKED, peredaran_usaha: 1_200_000 }));
    bridge.seed("spt_tahunan", TICKER, annualReturn(2024, WORKED));
    renderWithApp(<RatioView tickerId={TICKER} />);
    await waitFor(() => expect(shownValues("gross_profit_margin")[3]).toBe("48,00%"));
    expect(screen.queryByRole("columnheader", { name: "Benchmark" })).toBeNull();

    await userEvent.click(screen.getByRole("button", { name: "Benchmark" }));
    const dialog = await screen.findByRole("dialog");
    const field = (name: string) => within(dialog).getByRole("textbox", { name });
    await userEvent.type(field("Benchmark Gross Profit Margin"), "50");
    await userEvent.type(field("Toleransi Gross Profit Margin"), "5");
    await userEvent.type(field("Benchmark Rasio BU/PU"), "sepuluh");
    await userEvent.click(within(dialog).getByRole("button", { name: "Simpan" }));
    expect(within(dialog).getByText("Bukan angka.")).toBeTruthy();
    expect(bridge.entities.filter((e) => e.entity_type === "benchmark_rasio")).toHaveLength(0);

    await userEvent.clear(field("Benchmark Rasio BU/PU"));
    await userEvent.click(within(dialog).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const stored = bridge.entities.filter((e) => e.entity_type === "benchmark_rasio");
    expect(stored.map((e) => [e.parent_id, JSON.parse(e.data_json)])).toEqual([
      [TICKER, { rasio: "gross_profit_margin", nilai: 50, toleransi: 5, per_tahun: {} }],
    ]);

    // 2025 (56.67 %) lies above 50 ± 5, 2024 (48 %) inside; years without a return are not marked.
    await screen.findByRole("columnheader", { name: "Benchmark" });
    expect(row("gross_profit_margin").querySelector("[data-benchmark-value]")?.textContent).toBe("50,00% ± 5,00");
    expect(row("rasio_bu_pu").querySelector("[data-benchmark-value]")?.textContent).toBe("-");
    const mark = (year: number) => row("gross_profit_margin").querySelector(`td[data-year="${year}"]`)?.getAttribute("data-benchmark");
    expect([mark(2025), mark(2024), mark(2023)]).toEqual(["above", "within", null]);
    expect(row("gross_profit_margin").querySelector('td[data-year="2025"]')?.getAttribute("title")).toBe(
      "+18,1% dari 2024\nDi atas benchmark 50,00% ± 5,00",
    );
  });

  it("reaches each year's note and benchmark verdict with Tab and shows them on focus", async () => {
    bridge.seed("spt_tahunan", TICKER, annualReturn(2025, { ...WORKED, peredaran_usaha: 1_200_000 }));
    bridge.seed("spt_tahunan", TICKER, annualReturn(2024, WORKED));
    bridge.seed("benchmark_rasio", TICKER, { rasio: "gross_profit_margin", nilai: 50, toleransi: 5, per_tahun: {} });
    bridge.seed("catatan_rasio", TICKER, { rasio: "gross_profit_margin", tahun: 2024, catatan: "Harga bahan baku naik" });
    renderWithApp(<RatioView tickerId={TICKER} />);
    await screen.findByRole("columnheader", { name: "Benchmark" });
    const tabTo = async (name: string) => {
      for (let i = 0; i < 80 && document.activeElement?.getAttribute("aria-label") !== name; i++) await userEvent.tab();
      expect(document.activeElement?.getAttribute("aria-label")).toBe(name);
    };
    // 2025 lies above the benchmark and has no note: the verdict is what the focus shows.
    await tabTo("Catatan Gross Profit Margin 2025");
    expect((await screen.findByRole("tooltip")).textContent).toBe("+18,1% dari 2024\nDi atas benchmark 50,00% ± 5,00\nTambah catatan");
    await userEvent.tab();
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Catatan Gross Profit Margin 2024");
    await waitFor(() => expect(screen.getByRole("tooltip").textContent).toBe("Catatan: Harga bahan baku naik"));
    // Enter opens the note for editing.
    await userEvent.keyboard("{Enter}");
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("textbox", { name: "Catatan" })).toHaveProperty("value", "Harga bahan baku naik");
  });

  it("keeps a note per ratio and year, shown on hover", async () => {
    bridge.seed("spt_tahunan", TICKER, annualReturn(2024, WORKED));
    renderWithApp(<RatioView tickerId={TICKER} />);
    await userEvent.click(await screen.findByRole("button", { name: "Catatan Gross Profit Margin 2024" }));
    const dialog = await screen.findByRole("dialog");
    await userEvent.type(within(dialog).getByRole("textbox", { name: "Catatan" }), "Harga bahan baku naik; bukti faktur Q3");
    await userEvent.click(within(dialog).getByRole("button", { name: "Simpan" }));
    await waitFor(() =>
      expect(row("gross_profit_margin").querySelector('td[data-year="2024"]')?.getAttribute("title")).toBe(
        "Catatan: Harga bahan baku naik; bukti faktur Q3",
      ),
    );
    const notes = bridge.entities.filter((e) => e.entity_type === "catatan_rasio").map((e) => JSON.parse(e.data_json));
    expect(notes).toEqual([{ rasio: "gross_profit_margin", tahun: 2024, catatan: "Harga bahan baku naik; bukti faktur Q3" }]);
    // No note can be attached to a year without a return.
    expect(screen.queryByRole("button", { name: "Catatan Gross Profit Margin 2023" })).toBeNull();
  });
});
