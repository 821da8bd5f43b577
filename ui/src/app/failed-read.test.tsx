// A read that fails is never an empty store: every view that shows stored
// documents shows its fault screen instead, and nothing the user can do there
// writes anything. Once a read succeeds, the stored figures are back unchanged.
import { act, fireEvent, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { describe, expect, it } from "vitest";
import { isRecord } from "@/data/document";
import { renderWithApp } from "@/test/render";
import { setUpViewTests } from "@/views/shared/editing/grid-test-kit";
import { EqualisasiView } from "@/views/equalisasi/equalisasi-view";
import { PembayaranPajakView } from "@/views/pembayaran-pajak/pembayaran-pajak-view";
import { RatioView } from "@/views/ratio/ratio-view";
import { SptMasaPpnView } from "@/views/spt-masa-ppn/spt-masa-ppn-view";
import { SptTahunanView } from "@/views/spt-tahunan/spt-tahunan-view";

const T = "ticker-a";
const env = setUpViewTests();

function seedClient() {
  env.bridge.seed("spt_ppn", T, { masa_pajak: "Januari 2026", data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1_000_000 } } } });
  env.bridge.seed("spt_tahunan", T, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 5_000_000 } });
  env.bridge.seed("pengaturan_pph", T, { fasilitas_31e: false, rezim: { "2025": "final" } });
  env.bridge.seed("equalisasi_item", T, { kunci: "k1", tahun: 2025, kategori: "ekspor", uraian: "PEB", jumlah: 100, referensi: "" });
  env.bridge.seed("benchmark_rasio", T, { rasio: "gross_profit_margin", nilai: 40, toleransi: null });
  env.bridge.seed("catatan_rasio", T, { rasio: "gross_profit_margin", tahun: 2025, catatan: "turun" });
  env.bridge.seed("pembayaran_pajak", T, { jenis_pajak: "PPh 29", masa_pajak: "2025", tanggal_bayar: null, jumlah_bayar: 1_500_000, ntb_ntpn: "0123456789ABCDEF" });
}

type Fault = "rejected" | "unreadable";

/** Makes every read of the listed entity types fail: rejected by the store, or answered in a form that fails its check. */
function failReads(types: readonly string[], fault: Fault) {
  const bridge = window.__FISKORA__!;
  const original = bridge.invoke.bind(bridge);
  let failing = true;
  bridge.invoke = (cmd, args, onEvent) => {
    const query = args?.query;
    if (failing && cmd === "get_entities" && isRecord(query) && types.includes(String(query.entity_type))) {
      env.bridge.calls.push({ cmd, args: args ?? {} });
      return fault === "rejected" ? Promise.reject("disk I/O error") : Promise.resolve([{ id: 1, data_json: 7 }]);
    }
    return original(cmd, args, onEvent);
  };
  return () => {
    failing = false;
  };
}

/** Every button the screen offers, every undo, redo and save key, typing and a paste. */
async function tryEverything() {
  for (let round = 0; round < 2; round += 1) {
    for (const button of screen.queryAllByRole("button")) {
      await act(async () => {
        fireEvent.click(button);
      });
    }
  }
  const keys = [
    { key: "z", ctrlKey: true },
    { key: "z", ctrlKey: true, shiftKey: true },
    { key: "y", ctrlKey: true },
    { key: "s", ctrlKey: true },
    { key: "5" },
    { key: "Enter" },
    { key: "Delete" },
  ];
  for (const key of keys) fireEvent.keyDown(document.activeElement ?? document.body, key);
  fireEvent.paste(document, { clipboardData: { getData: () => "1\t2\n3\t4" } });
  await act(async () => {});
}

/** The view, the entity types whose read fails, and a stored figure the view shows once read. */
const VIEWS: Array<[string, () => ReactElement, string[], RegExp]> = [
  ["SPT Masa PPN", () => <SptMasaPpnView tickerId={T} />, ["spt_ppn"], /^1\.000\.000$/],
  ["SPT Tahunan", () => <SptTahunanView tickerId={T} />, ["spt_tahunan"], /^5\.000\.000$/],
  ["SPT Tahunan (its tax settings)", () => <SptTahunanView tickerId={T} />, ["pengaturan_pph"], /PPh Final 0,5%$/],
  ["Equalisasi (a return map)", () => <EqualisasiView tickerId={T} />, ["spt_ppn"], /^Rp 1\.000\.000$/],
  ["Equalisasi (its items)", () => <EqualisasiView tickerId={T} />, ["equalisasi_item"], /^Rp 1\.000\.000$/],
  ["Rasio (the returns)", () => <RatioView tickerId={T} />, ["spt_tahunan"], /^40,00%$/],
  ["Rasio (benchmarks)", () => <RatioView tickerId={T} />, ["benchmark_rasio"], /^40,00%$/],
  ["Rasio (notes)", () => <RatioView tickerId={T} />, ["catatan_rasio"], /^40,00%$/],
  ["Pembayaran Pajak", () => <PembayaranPajakView tickerId={T} />, ["pembayaran_pajak"], /^1\.500\.000$/],
];
const CASES = VIEWS.flatMap(([name, view, types, figure]) =>
  (["rejected", "unreadable"] as const).map((fault) => [name, fault, view, types, figure] as const),
);

describe("a failed read", { timeout: 60_000 }, () => {
  it.each(CASES)("of %s (%s) offers nothing but Coba lagi and writes nothing", async (_, fault, view, types, figure) => {
    seedClient();
    const before = structuredClone(env.bridge.entities);
    const stopFailing = failReads(types, fault);
    renderWithApp(view());

    const panel = await screen.findByRole("alert");
    expect(within(panel).getByRole("button", { name: "Coba lagi" })).toBeTruthy();
    expect(screen.queryAllByRole("button").map((b) => b.textContent)).toEqual(["Coba lagi"]);
    expect(screen.queryByRole("grid")).toBeNull();
    expect(screen.queryByRole("table")).toBeNull();

    await tryEverything();
    // Coba lagi read again, and failed again: still the fault screen.
    expect(screen.getByRole("alert")).toBeTruthy();
    expect(screen.queryByRole("grid")).toBeNull();
    expect(new Set(env.bridge.calls.map((c) => c.cmd))).toEqual(new Set(["get_entities"]));
    expect(env.bridge.entities).toEqual(before);

    // Once the store answers, the view shows what it holds, still without writing anything.
    stopFailing();
    fireEvent.click(within(panel).getByRole("button", { name: "Coba lagi" }));
    expect((await screen.findAllByText(figure)).length).toBeGreaterThan(0);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(new Set(env.bridge.calls.map((c) => c.cmd))).toEqual(new Set(["get_entities"]));
    expect(env.bridge.entities).toEqual(before);
  });
});
