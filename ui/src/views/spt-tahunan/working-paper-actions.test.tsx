import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useState } from "react";
import { Toaster } from "@/shell/toaster";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { sptTahunanPrint } from "./tahunan-print";
import { workbookName } from "@/views/shared/print/export-choice";
import { defaultPdfName, defaultWorkbookName, WorkingPaperActions, type PendingChanges } from "@/views/shared/print/working-paper-actions";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  for (const m of ["log", "warn", "error"] as const) vi.spyOn(console, m).mockImplementation(() => {});
  bridge.seed("ticker", null, { user_id: "local-user", ticker: "smk", nama_perusahaan: "PT Sumber Makmur", npwp: "01.234.567.8-901.000", status_pkp: "pkp" });
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

const model = sptTahunanPrint(new Map([[2026, { tahun: 2026, laporan_keuangan: { peredaran_usaha: 1250000.5 } }]]));

async function setup(pending?: PendingChanges) {
  const view = renderWithApp(
    <>
      <WorkingPaperActions tickerId="t1" print={model} pending={pending} />
      <Toaster />
    </>,
  );
  await view.store.load();
  return view;
}

const cmds = () => bridge.calls.map((c) => c.cmd).filter((c) => c !== "get_tickers");

describe("working paper actions", () => {
  it("export offers the paper in view with the years it shows, asks where with a name that says so, writes there and offers the folder", async () => {
    const file = "/home/u/SMK-SPT-Tahunan-2021-2026.xlsx";
    bridge.replyWith("plugin:dialog|save", file);
    bridge.replyWith("export_workbook", file);
    bridge.replyWith("plugin:opener|reveal_item_in_dir", null);
    await setup();
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    expect((await screen.findByRole("checkbox", { name: "SPT Tahunan" }) as HTMLInputElement).checked).toBe(true);
    expect((screen.getByRole("checkbox", { name: "SPT Masa PPN" }) as HTMLInputElement).checked).toBe(false);
    expect(screen.getAllByRole("checkbox", { checked: true }).map((c) => c.parentElement!.textContent)).toEqual([
      "SPT Tahunan", "2026", "2025", "2024", "2023", "2022", "2021",
    ]);
    expect(cmds()).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Ekspor" }));
    fireEvent.click(await screen.findByRole("button", { name: "Buka Folder" }));
    await waitFor(() => expect(cmds()).toContain("plugin:opener|reveal_item_in_dir"));
    expect(bridge.calls.filter((c) => c.cmd !== "get_tickers")).toEqual([
      {
        cmd: "plugin:dialog|save",
        args: { title: "Ekspor Excel", defaultName: "SMK-SPT-Tahunan-2021-2026.xlsx", filters: [{ name: "Excel", extensions: ["xlsx"] }] },
      },
      {
        cmd: "export_workbook",
        args: { tickerId: "t1", path: file, years: [2026, 2025, 2024, 2023, 2022, 2021], papers: ["SPT Tahunan"] },
      },
      { cmd: "plugin:opener|reveal_item_in_dir", args: { path: file } },
    ]);
  });

  it("a paper of one year offers that year; the choice changes what is written and the file's name", async () => {
    bridge.replyWith("plugin:dialog|save", "/home/u/a.xlsx");
    bridge.replyWith("export_workbook", "/home/u/a.xlsx");
    const view = renderWithApp(<WorkingPaperActions tickerId="t1" print={model} year={2024} />);
    await view.store.load();
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    expect(screen.getAllByRole("checkbox", { checked: true }).map((c) => c.parentElement!.textContent)).toEqual(["SPT Tahunan", "2024"]);
    // Nothing chosen on one side: nothing to export.
    fireEvent.click(screen.getByRole("checkbox", { name: "2024" }));
    expect(screen.getByRole("button", { name: "Ekspor" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByText("Pilih sedikitnya satu kertas kerja dan satu tahun.")).toBeTruthy();
    for (const name of ["2022", "2025", "Equalisasi"]) fireEvent.click(screen.getByRole("checkbox", { name }));
    fireEvent.click(screen.getByRole("button", { name: "Ekspor" }));
    await waitFor(() => expect(cmds()).toEqual(["plugin:dialog|save", "export_workbook"]));
    expect(bridge.calls.filter((c) => c.cmd !== "get_tickers").map((c) => c.args)).toEqual([
      { title: "Ekspor Excel", defaultName: "SMK-SPT-Tahunan_Equalisasi-2022_2025.xlsx", filters: [{ name: "Excel", extensions: ["xlsx"] }] },
      { tickerId: "t1", path: "/home/u/a.xlsx", years: [2025, 2022], papers: ["SPT Tahunan", "Equalisasi"] },
    ]);
  });

  it("a cancelled dialog exports nothing; a failed export says in plain words what to do", async () => {
    bridge.replyWith("plugin:dialog|save", null);
    await setup();
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Ekspor" }));
    await waitFor(() => expect(cmds()).toEqual(["plugin:dialog|save"]));
    await waitFor(() => expect(screen.getByRole("button", { name: "Ekspor Excel" }).hasAttribute("disabled")).toBe(false));

    bridge.replyWith("plugin:dialog|save", "/gone/a.xlsx");
    bridge.failNext("export_workbook", "Folder not found: /gone");
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Ekspor" }));
    expect(await screen.findByText("Folder tujuan tidak ditemukan. Pilih folder lain.")).toBeTruthy();
  });

  it("with pending changes it asks to save first, and exports only once they are saved", async () => {
    bridge.replyWith("plugin:dialog|save", "/home/u/a.xlsx");
    bridge.replyWith("export_workbook", "/home/u/a.xlsx");
    let saveWorks = false;
    const save = vi.fn();
    // A view whose save empties its pending changes, or leaves them when it fails.
    function View() {
      const [count, setCount] = useState(2);
      const pending = {
        count,
        save: async () => {
          save();
          if (saveWorks) setCount(0);
        },
      };
      return <WorkingPaperActions tickerId="t1" print={model} pending={pending} />;
    }
    const view = renderWithApp(
      <>
        <View />
        <Toaster />
      </>,
    );
    await view.store.load();
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Ekspor" }));
    expect(await screen.findByText(/Ada 2 perubahan belum disimpan/)).toBeTruthy();
    expect(cmds()).toEqual([]);

    // The save fails: the changes stay pending and nothing is exported.
    fireEvent.click(screen.getByRole("button", { name: "Simpan dan Ekspor" }));
    expect(await screen.findByText("Perubahan belum tersimpan.")).toBeTruthy();
    expect(save).toHaveBeenCalledTimes(1);
    expect(cmds()).toEqual([]);

    saveWorks = true;
    fireEvent.click(screen.getByRole("button", { name: "Ekspor Excel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Ekspor" }));
    fireEvent.click(await screen.findByRole("button", { name: "Simpan dan Ekspor" }));
    await waitFor(() => expect(cmds()).toEqual(["plugin:dialog|save", "export_workbook"]));
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("the print sheets exist only while printing, with the client and the sign-off", async () => {
    let finish: (printed: boolean) => void = () => {};
    const bridgeInvoke = window.__FISKORA__!.invoke;
    window.__FISKORA__ = {
      ...window.__FISKORA__!,
      invoke: (cmd, args) => (cmd === "plugin:print|print" ? new Promise((r) => (finish = r)) : bridgeInvoke(cmd, args)),
    };
    await setup();
    expect(document.getElementById("print-root")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Cetak" }));
    const root = await waitFor(() => {
      const found = document.getElementById("print-root");
      expect(found).not.toBeNull();
      return found!;
    });
    expect(root.textContent).toContain("PT Sumber Makmur");
    expect(root.textContent).toContain("NPWP: 01.234.567.8-901.000 · Kode: SMK");
    expect(root.textContent).toContain("1.250.000,5");
    // The statement with its tax settlement rows runs to three sheets.
    expect(root.querySelectorAll(".print-sheet")).toHaveLength(3);
    expect(root.textContent).toContain("Halaman 3 dari 3");
    expect(root.querySelector(".print-sheet:last-child .print-signoff")?.textContent).toBe("Disusun olehDireviu olehTanggal");
    await act(async () => finish(true));
    await waitFor(() => expect(document.getElementById("print-root")).toBeNull());

    // A print that does not come from the button (straight to PDF) is announced by the browser.
    act(() => {
      window.dispatchEvent(new Event("beforeprint"));
    });
    expect(document.getElementById("print-root")).not.toBeNull();
    act(() => {
      window.dispatchEvent(new Event("afterprint"));
    });
    expect(document.getElementById("print-root")).toBeNull();
  });

  it("default file name", () => {
    expect(defaultWorkbookName("smk")).toBe("SMK-Kertas-Kerja-2026.xlsx");
    expect(defaultWorkbookName("a/b c")).toBe("A-B-C-Kertas-Kerja-2026.xlsx");
    expect(defaultWorkbookName(null)).toBe("Klien-Kertas-Kerja-2026.xlsx");
    expect(workbookName("smk", { papers: ["SPT Masa PPN", "SPT Tahunan", "Equalisasi", "Rasio Keuangan"], years: [2025, 2024] })).toBe(
      "SMK-Kertas-Kerja-2024-2025.xlsx",
    );
    expect(workbookName("smk", { papers: ["Rasio Keuangan"], years: [2026, 2024, 2023] })).toBe("SMK-Rasio-Keuangan-2023_2024_2026.xlsx");
    expect(defaultPdfName("smk", "SPT Masa PPN", 2024)).toBe("SMK-SPT-Masa-PPN-2024.pdf");
    expect(defaultPdfName("smk", "Equalisasi PPh vs PPN (Omzet)", 2026)).toBe("SMK-Equalisasi-PPh-vs-PPN-Omzet-2026.pdf");
    expect(defaultPdfName("", "Rasio Keuangan", 2026)).toBe("Klien-Rasio-Keuangan-2026.pdf");
  });

  it("Simpan PDF asks where with the paper's name and prints there; Cetak offers the same name to the dialog", async () => {
    bridge.replyWith("plugin:dialog|save", "/home/u/SMK-SPT-Tahunan-PPh-Badan-2026.pdf");
    bridge.replyWith("plugin:print|to_pdf", "/home/u/SMK-SPT-Tahunan-PPh-Badan-2026.pdf");
    bridge.replyWith("plugin:print|print", false);
    await setup();
    fireEvent.click(screen.getByRole("button", { name: "Simpan PDF" }));
    await screen.findByText("PDF tersimpan");
    fireEvent.click(screen.getByRole("button", { name: "Cetak" }));
    await waitFor(() => expect(cmds()).toContain("plugin:print|print"));
    expect(bridge.calls.filter((c) => c.cmd !== "get_tickers")).toEqual([
      {
        cmd: "plugin:dialog|save",
        args: { title: "Simpan PDF", defaultName: "SMK-SPT-Tahunan-PPh-Badan-2026.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
      },
      { cmd: "plugin:print|to_pdf", args: { path: "/home/u/SMK-SPT-Tahunan-PPh-Badan-2026.pdf" } },
      { cmd: "plugin:print|print", args: { defaultName: "SMK-SPT-Tahunan-PPh-Badan-2026.pdf" } },
    ]);
  });
});
