import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { toast } from "@/shell/notify";
import { renderWithApp } from "@/test/render";
import { setUpViewTests } from "@/views/shared/editing/grid-test-kit";
import { SptTahunanView } from "./spt-tahunan-view";

const T = "ticker-a";
const env = setUpViewTests();
const SETTINGS = { fasilitas_31e: true, fasilitas_31e_tahun: {}, rezim: {}, final_tahun_pertama: null, final_batas_tahun: 3 };

async function saveSettings() {
  fireEvent.click(await screen.findByRole("button", { name: "Pengaturan PPh" }));
  const dialog = await screen.findByRole("dialog");
  fireEvent.click(within(dialog).getByRole("checkbox", { name: "Fasilitas Pasal 31E 2025" }));
  fireEvent.click(within(dialog).getByRole("button", { name: "Simpan" }));
}

describe("the income-tax settings on a shared store", { timeout: 30_000 }, () => {
  it("updates on the copy the dialog opened on, and refuses in Indonesian when someone else saved since", async () => {
    const seeded = env.bridge.seed("pengaturan_pph", T, SETTINGS);
    renderWithApp(<SptTahunanView tickerId={T} />);
    await screen.findByRole("grid");
    await saveSettings();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const update = env.bridge.calls.find((c) => c.cmd === "update_entity")!;
    expect(update.args).toMatchObject({ id: seeded.id, updatedAt: seeded.updated_at });

    const error = vi.spyOn(toast, "error");
    fireEvent.click(screen.getByRole("button", { name: "Pengaturan PPh" }));
    await screen.findByRole("dialog");
    env.bridge.changeBehind(seeded.id, { ...SETTINGS, final_batas_tahun: 5 });
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Simpan" }));
    await waitFor(() => expect(error).toHaveBeenCalled());
    expect(error.mock.calls[0]).toEqual([
      "Gagal menyimpan pengaturan PPh",
      { description: expect.stringMatching(/^Data ini diubah orang lain setelah Anda membukanya/) },
    ]);
    expect(JSON.parse(env.bridge.entities.find((e) => e.id === seeded.id)!.data_json).final_batas_tahun).toBe(5);
  });
});
