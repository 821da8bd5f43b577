import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { TrialBalance } from "@/data/trial-balance";
import { renderWithApp } from "@/test/render";
import { cellOf, setUpViewTests, textOf } from "@/views/shared/editing/grid-test-kit";
import { SptTahunanView } from "./spt-tahunan-view";
import { TAHUNAN_ROWS } from "./tahunan-rows";

const T = "ticker-a";
const LK = "laporan_keuangan";
const env = setUpViewTests();

function balance(name: string, accounts: Array<[akun: string, saldo: number]>, refused: TrialBalance["refused"] = []): TrialBalance {
  return {
    file: { name, path: `/home/u/${name}`, sha256: "ab".repeat(32), format: "csv", sheet: "" },
    header_row: 1,
    basis: "saldo",
    columns: ["No Akun", "Nama Akun", "Saldo"],
    accounts: accounts.map(([akun, saldo], i) => ({
      baris: i + 2,
      akun,
      nama: `Akun ${akun}`,
      debit: Math.max(saldo, 0),
      kredit: Math.max(-saldo, 0),
      saldo,
    })),
    total_debit: 0,
    total_kredit: 0,
    refused_count: refused.length,
    refused,
  };
}

const cell = (field: string, year: number) => cellOf(TAHUNAN_ROWS, `${LK}.${field}`, 2026 - year);
const dialog = () => screen.getByRole("dialog");
const ruleBox = (label: string) => within(dialog()).getByRole("textbox", { name: `Akun ${label}` });
const previewCell = (field: string, colName: "tersimpan" | "baru") =>
  within(dialog()).getByRole("table", { name: "Pratinjau SPT Tahunan" }).querySelector(`tr[data-row="${LK}.${field}"] [data-col=${colName}]`)
    ?.textContent;
const applyButton = () => within(dialog()).getByRole("button", { name: /^Terapkan ke/ });
const mappings = () => env.bridge.entities.filter((e) => e.entity_type === "pemetaan_neraca_saldo" && e.entity_status === "active");

async function openImport(file: TrialBalance) {
  env.bridge.replyWith("plugin:dialog|open", file.file.path);
  env.bridge.replyWith("read_trial_balance", file);
  fireEvent.click(await screen.findByRole("button", { name: "Impor Neraca Saldo" }));
  await screen.findByRole("table", { name: "Pratinjau SPT Tahunan" });
}

describe("Impor Neraca Saldo", { timeout: 30_000 }, () => {
  it("maps ranges, previews beside the stored year, applies as one pending change and saves in one batch", async () => {
    env.bridge.seed("spt_tahunan", T, { tahun: 2024, laporan_keuangan: { peredaran_usaha: 100, pph_terutang: 5_000 } });
    renderWithApp(<SptTahunanView tickerId={T} />);
    await screen.findByRole("grid");
    await openImport(balance("tb-2024.csv", [["1100", 9_000], ["4100", -800_000], ["4200", -200_000], ["5100", 300_000], ["6100", 50_000]]));
    expect(within(dialog()).getByTestId("sign-convention").textContent).toMatch(/Peredaran Usaha.*normal kredit: angkanya kredit − debit/);
    fireEvent.change(within(dialog()).getByRole("combobox", { name: "Tahun pajak" }), { target: { value: "2024" } });
    fireEvent.change(ruleBox("Peredaran Usaha"), { target: { value: "4000-4999" } });
    fireEvent.change(ruleBox("Pembelian"), { target: { value: "5100" } });
    fireEvent.change(ruleBox("Biaya Usaha Lain - Biaya Gaji"), { target: { value: "6000-6999" } });
    expect(previewCell("peredaran_usaha", "tersimpan")).toBe("100");
    expect(previewCell("peredaran_usaha", "baru")).toBe("1.000.000");
    expect(previewCell("laba_bruto", "baru")).toBe("700.000");
    expect(previewCell("laba_netto_usaha", "baru")).toBe("650.000");
    expect(previewCell("pph_terutang", "baru")).toBe("5.000"); // no rule: kept
    expect(within(dialog()).getByText(/Akun tidak dipetakan \(1\)/)).toBeTruthy();

    // An account in two rules stops the apply, naming the file and row.
    fireEvent.change(ruleBox("Biaya Usaha Lain - Biaya Sewa"), { target: { value: "6100" } });
    expect(within(dialog()).getByRole("list", { name: "Kesalahan pemetaan" }).textContent).toContain(
      "tb-2024.csv baris 6: akun 6100 dipetakan dua kali",
    );
    expect(applyButton()).toHaveProperty("disabled", true);
    fireEvent.change(ruleBox("Biaya Usaha Lain - Biaya Sewa"), { target: { value: "" } });

    const writesBefore = env.bridge.calls.filter((c) => c.cmd === "save_entities").length;
    fireEvent.click(applyButton());
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    // The mapping is the client's document; the year waits as a pending change.
    expect(mappings().map((e) => JSON.parse(e.data_json))).toEqual([
      {
        baris: { [`${LK}.peredaran_usaha`]: "4000-4999", [`${LK}.pembelian`]: "5100", [`${LK}.biaya_usaha_lain.rincian.biaya_gaji`]: "6000-6999" },
        tahun_terakhir: 2024,
      },
    ]);
    expect(env.bridge.calls.filter((c) => c.cmd === "save_entities")).toHaveLength(writesBefore);
    expect(textOf(cell("peredaran_usaha", 2024))).toBe("1.000.000");
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();

    // One undo step takes the whole year back; redo brings it again.
    fireEvent.keyDown(window, { key: "z", ctrlKey: true });
    expect(textOf(cell("peredaran_usaha", 2024))).toBe("100");
    fireEvent.keyDown(window, { key: "y", ctrlKey: true });
    expect(textOf(cell("peredaran_usaha", 2024))).toBe("1.000.000");

    env.bridge.calls.length = 0;
    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    const saves = env.bridge.calls.filter((c) => c.cmd === "save_entities");
    expect(saves).toHaveLength(1);
    const changes = saves[0]!.args.changes as Array<{ id?: string; input: { data: { tahun: number; laporan_keuangan: Record<string, unknown> } } }>;
    expect(changes.map((c) => [c.id !== undefined, c.input.data.tahun])).toEqual([[true, 2024]]);
    expect(changes[0]!.input.data.laporan_keuangan).toMatchObject({ peredaran_usaha: 1_000_000, pembelian: 300_000, laba_bruto: 700_000, pph_terutang: 5_000 });
  });

  it("serves the next year with the same mapping, and applies nothing while rows are refused", async () => {
    env.bridge.seed("pemetaan_neraca_saldo", T, { baris: { [`${LK}.peredaran_usaha`]: "4*" }, tahun_terakhir: 2024 });
    renderWithApp(<SptTahunanView tickerId={T} />);
    await screen.findByRole("grid");
    await openImport(balance("tb-2025.csv", [["4100", -1_500_000]], [{ baris: 3, alasan: "tb-2025.csv baris 3: Debit bukan angka: \"x\"" }]));
    expect((within(dialog()).getByRole("combobox", { name: "Tahun pajak" }) as HTMLSelectElement).value).toBe("2025");
    expect((ruleBox("Peredaran Usaha") as HTMLInputElement).value).toBe("4*");
    expect(previewCell("peredaran_usaha", "tersimpan")).toBe("-");
    expect(previewCell("peredaran_usaha", "baru")).toBe("1.500.000");
    expect(within(dialog()).getByRole("list", { name: "Baris ditolak" }).textContent).toContain('tb-2025.csv baris 3: Debit bukan angka: "x"');
    expect(applyButton()).toHaveProperty("disabled", true);
    fireEvent.click(within(dialog()).getByRole("button", { name: "Batal" }));

    await openImport(balance("tb-2025.csv", [["4100", -1_500_000]]));
    fireEvent.click(applyButton());
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(textOf(cell("peredaran_usaha", 2025))).toBe("1.500.000");
    expect(mappings()).toHaveLength(1);
    expect(JSON.parse(mappings()[0]!.data_json)).toEqual({ baris: { [`${LK}.peredaran_usaha`]: "4*" }, tahun_terakhir: 2025 });
  });
});
