import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderWithApp } from "@/test/render";
import { cellOf, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";
import { SptTahunanView } from "./spt-tahunan-view";
import { TAHUNAN_ROWS } from "./tahunan-rows";

const T = "ticker-a";
const env = setUpViewTests();
const peredaran = () => cellOf(TAHUNAN_ROWS, "laporan_keuangan.peredaran_usaha", 2026 - 2025);

describe("an annual return saved by someone else meanwhile", { timeout: 30_000 }, () => {
  it("names the value in the conflict by its row and year, and keeps the user's figure when chosen", async () => {
    const year = env.bridge.seed("spt_tahunan", T, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 1000, pembelian: 10 } });
    renderWithApp(<SptTahunanView tickerId={T} />);
    await screen.findByRole("grid");
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    typeInto(peredaran(), "2000");
    env.bridge.changeBehind(year.id, { tahun: 2025, laporan_keuangan: { peredaran_usaha: 3000, pembelian: 20 } });

    fireEvent.click(screen.getByRole("button", { name: "Simpan Semua" }));
    const panel = await screen.findByRole("alertdialog");
    const table = within(panel).getByRole("table", { name: "SPT Tahunan 2025" });
    expect(within(table).getAllByRole("row").slice(1).map((r) => r.textContent)).toEqual(["I. PENGHASILAN NETTO · Peredaran Usaha2.0003.000"]);
    fireEvent.click(within(panel).getByRole("button", { name: "Semua milik saya" }));
    fireEvent.click(within(panel).getByRole("button", { name: "Simpan lagi" }));

    await waitFor(() => expect(screen.queryByText(/perubahan belum disimpan/)).toBeNull());
    // The colleague's purchases stay; the user's turnover is kept.
    const stored = JSON.parse(env.bridge.entities.find((e) => e.id === year.id)!.data_json);
    expect(stored.laporan_keuangan).toMatchObject({ peredaran_usaha: 2000, pembelian: 20 });
  });
});
