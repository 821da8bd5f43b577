import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "@/shell/toaster";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import type { ImportPreview } from "@/data/invoice-import";
import { InvoiceImport } from "./invoice-import";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  for (const m of ["log", "warn", "error"] as const) vi.spyOn(console, m).mockImplementation(() => {});
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

const field = (path: string, label: string, stored: number, typed: number, imported: number) => ({
  path: `data_keuangan.penyerahan_barang_jasa.${path}`,
  label,
  stored,
  imported_before: stored - typed,
  typed,
  import: imported,
  add: stored + imported,
  replace: stored - typed + imported,
});

function preview(overrides: Partial<ImportPreview> = {}): ImportPreview {
  return {
    file: { name: "faktur-2025.xml", path: "/home/u/faktur-2025.xml", sha256: "ab".repeat(32), format: "xml" },
    seller_npwp: "0012345678901000",
    invoice_count: 3,
    line_count: 5,
    new_count: 2,
    duplicate_count: 1,
    refused_count: 0,
    months: [
      {
        masa_pajak: "Januari 2025",
        tahun: 2025,
        bulan: 1,
        rule: { id: "dpp_nilai_lain_11_12", text: "Sejak 1 Januari 2025: DPP nilai lain 11/12" },
        invoices: 2,
        duplicates: 1,
        exists: true,
        has_typed: true,
        codes: [{ code: "04", invoices: 2, dpp: 12000000, dpp_nilai_lain: 11000000, dpp_dihitung: 11000000, ppn: 1320000, ppnbm: 0, tujuan: "Penyerahan Terutang" }],
        fields: [
          field("penyerapan_terutang.dpp", "Penyerahan Terutang - DPP", 5000000, 5000000, 11000000),
          field("penyerapan_terutang.ppn", "Penyerahan Terutang - PPN", 0, 0, 1320000),
          field("penyerapan_terutang.ppnbm", "Penyerahan Terutang - PPnBM", 0, 0, 0),
          field("penyerahaan_tidak_terutang", "Penyerahan Tidak Terutang", 0, 0, 0),
        ],
      },
    ],
    duplicates: [{ where: "faktur ke-3", tanggal: "2025-01-31", referensi: "INV-3", pembeli: "PT B", status: "sudah diimpor" }],
    refused: [],
    needs_mode: true,
    written: false,
    ...overrides,
  };
}

async function setup(pendingCount = 0) {
  const onImported = vi.fn();
  const view = renderWithApp(
    <>
      <InvoiceImport tickerId="t1" pendingCount={pendingCount} onImported={onImported} />
      <Toaster />
    </>,
  );
  await view.store.load();
  return onImported;
}

const IMPORT_CMDS = ["plugin:dialog|open", "import_invoices", "undo_invoice_import"];
const cmds = () => bridge.calls.filter((c) => IMPORT_CMDS.includes(c.cmd));

describe("Impor Faktur", () => {
  it("previews the file, writes only on Impor with the chosen mode, and undoes the whole import", async () => {
    bridge.replyWith("plugin:dialog|open", "/home/u/faktur-2025.xml");
    bridge.replyWith("import_invoices", preview());
    const onImported = await setup();
    fireEvent.click(screen.getByRole("button", { name: "Impor Faktur" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByTestId("import-new").textContent).toBe("2 faktur baru");
    expect(within(dialog).getByText(/Sejak 1 Januari 2025/)).toBeTruthy();
    expect(within(dialog).getByText(/faktur ke-3 · 2025-01-31 · INV-3 · PT B: sudah diimpor/)).toBeTruthy();
    // Typed 5.000.000 beside the import; "replace" shows the invoices alone.
    const months = within(dialog).getByRole("table", { name: "Pratinjau per masa" });
    expect(within(months).getAllByRole("row")[1]!.textContent).toContain("16.000.000");
    fireEvent.click(within(dialog).getByLabelText(/diganti/));
    expect(within(months).getAllByRole("row")[1]!.textContent).toContain("11.000.000");
    expect(cmds().map((c) => c.args.dryRun)).toEqual([undefined, true]);

    bridge.replyWith("import_invoices", preview({ written: true, import_id: "imp-1", entities: [] }));
    bridge.replyWith("undo_invoice_import", { import_id: "imp-1", entities: [] });
    fireEvent.click(within(dialog).getByRole("button", { name: "Impor" }));
    await screen.findByRole("button", { name: "Urungkan Impor" });
    expect(cmds()[2]).toEqual({
      cmd: "import_invoices",
      args: { tickerId: "t1", path: "/home/u/faktur-2025.xml", dryRun: false, sha256: "ab".repeat(32), mode: "replace" },
    });
    expect([...onImported.mock.calls[0]![0].keys()]).toEqual([
      "Januari 2025|data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp",
      "Januari 2025|data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Urungkan Impor" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Urungkan Impor" })).toBeNull());
    expect(cmds()[3]).toEqual({ cmd: "undo_invoice_import", args: { tickerId: "t1", importId: "imp-1" } });
  });

  it("refused rows are listed with their reasons and Impor stays off", async () => {
    bridge.replyWith("plugin:dialog|open", "/home/u/rusak.xml");
    bridge.replyWith("import_invoices", preview({ refused_count: 1, refused: [{ where: "faktur ke-2", reason: "TaxBase tidak ada" }] }));
    await setup();
    fireEvent.click(screen.getByRole("button", { name: "Impor Faktur" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("faktur ke-2: TaxBase tidak ada")).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Impor" }).hasAttribute("disabled")).toBe(true);
  });

  it("with unsaved edits nothing is read", async () => {
    await setup(2);
    fireEvent.click(screen.getByRole("button", { name: "Impor Faktur" }));
    await screen.findByText("Simpan perubahan dulu");
    expect(cmds()).toEqual([]);
  });
});
