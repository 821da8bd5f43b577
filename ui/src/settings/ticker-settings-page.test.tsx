import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/shell/notify";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { reloadPage } from "./reload-page";
import { TickerSettingsPage } from "./ticker-settings-page";

vi.mock("@/shell/notify", () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }));
vi.mock("./reload-page", () => ({ reloadPage: vi.fn() }));

let bridge: FakeBridge;

beforeEach(() => {
  vi.clearAllMocks();
  for (const level of ["error", "warn", "log"] as const) vi.spyOn(console, level).mockImplementation(() => {});
  bridge = installFakeBridge();
});
afterEach(() => {
  vi.restoreAllMocks();
  bridge.uninstall();
});

const storedTicker = {
  user_id: "owner-7",
  ticker: "fiskora",
  nama_perusahaan: "PT Lama",
  npwp: "01.111.222.3-444.000",
  klu: null,
  status_pkp: "non_pkp",
  alamat: "Jl. Merdeka 1, Bandung",
  telepon: null,
};

async function openPage(doc: unknown = storedTicker) {
  const entity = bridge.seed("ticker", null, doc);
  const view = renderWithApp(<TickerSettingsPage />, { path: "/settings/ticker" });
  await act(() => view.store.load());
  await screen.findByLabelText("Nama Perusahaan");
  return { ...view, entity };
}

const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label);
const saveButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /Simpan Perubahan|Menyimpan/ });
const savedDocs = () =>
  bridge.calls.filter((c) => c.cmd === "update_entity").map((c) => (c.args.input as { data: unknown }).data);

async function chooseStatus(user: ReturnType<typeof userEvent.setup>, option: string) {
  await user.click(screen.getByRole("combobox"));
  await user.click(await screen.findByRole("option", { name: option }));
}

// Typing through user-event is slow on a busy machine.
describe("ticker settings page", { timeout: 20_000 }, () => {
  it("shows the stored identity and the shortened code", async () => {
    const { entity } = await openPage();
    expect(screen.getByTestId("ticker-code").textContent).toBe("FISKOR");
    expect(screen.getByText(`ID: ${entity.id.split("-")[0]}...`)).toBeTruthy();
    expect(field("Nama Perusahaan").value).toBe("PT Lama");
    expect(field("Alamat Lengkap").value).toBe("Jl. Merdeka 1, Bandung");
    expect(field("KLU (Klasifikasi Lapangan Usaha)").value).toBe("");
    expect(screen.getByRole("combobox").textContent).toBe("Non-PKP");
  });

  it("stores the eight keys as typed, keeps untouched fields and shows the fresh record", async () => {
    const { entity, store } = await openPage();
    const user = userEvent.setup();
    await user.clear(field("Nama Perusahaan"));
    await user.type(field("Nama Perusahaan"), "PT Baru Jaya");
    await user.clear(field("NPWP (15/16 Digit)"));
    await user.type(field("NPWP (15/16 Digit)"), " 12ab 34 ");
    await chooseStatus(user, "Pengusaha Kena Pajak (PKP)");
    await user.click(saveButton());

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Data klien berhasil diperbarui", {
        description: "Informasi untuk fiskora telah disimpan ke database.",
      }),
    );
    expect(savedDocs()).toEqual([
      {
        nama_perusahaan: "PT Baru Jaya",
        npwp: " 12ab 34 ",
        klu: "",
        alamat: "Jl. Merdeka 1, Bandung",
        telepon: "",
        status_pkp: "pkp",
        ticker: "fiskora",
        user_id: "owner-7",
      },
    ]);
    expect(JSON.parse(bridge.entities.find((e) => e.id === entity.id)!.data_json)).toEqual(savedDocs()[0]);
    expect(store.getState().activeTicker).toMatchObject({ nama_perusahaan: "PT Baru Jaya", status_pkp: "pkp" });
    expect(field("NPWP (15/16 Digit)").value).toBe(" 12ab 34 ");
  });

  it("saves on the copy the form was filled from: twice in a row, and refused once someone else saved", async () => {
    const { entity } = await openPage();
    const user = userEvent.setup();
    const bases = () => bridge.calls.filter((c) => c.cmd === "update_entity").map((c) => c.args.updatedAt);
    await user.type(field("Nomor Telepon"), "1");
    await user.click(saveButton());
    await waitFor(() => expect(toast.success).toHaveBeenCalledTimes(1));
    const afterFirst = bridge.entities.find((e) => e.id === entity.id)!.updated_at;
    await waitFor(() => expect(field("Nomor Telepon").value).toBe("1"));
    await user.type(field("Nomor Telepon"), "2");
    await user.click(saveButton());
    await waitFor(() => expect(toast.success).toHaveBeenCalledTimes(2));
    expect(bases()).toEqual([entity.updated_at, afterFirst]);

    bridge.changeBehind(entity.id, { ...storedTicker, nama_perusahaan: "PT Rekan" });
    await user.type(field("Nomor Telepon"), "3");
    await user.click(saveButton());
    await waitFor(() => expect(toast.error).toHaveBeenCalled());
    expect(JSON.parse(bridge.entities.find((e) => e.id === entity.id)!.data_json).nama_perusahaan).toBe("PT Rekan");
  });

  it("saves every field empty without losing code and owner", async () => {
    await openPage();
    const user = userEvent.setup();
    for (const label of ["Nama Perusahaan", "NPWP (15/16 Digit)", "Alamat Lengkap"]) await user.clear(field(label));
    await user.click(saveButton());
    await waitFor(() => expect(savedDocs()).toHaveLength(1));
    expect(savedDocs()[0]).toEqual({
      nama_perusahaan: "",
      npwp: "",
      klu: "",
      alamat: "",
      telepon: "",
      status_pkp: "non_pkp",
      ticker: "fiskora",
      user_id: "owner-7",
    });
  });

  it("keeps the typed values after a failed save, disables both buttons while saving, and saves again", async () => {
    await openPage();
    const user = userEvent.setup();
    await user.type(field("Nomor Telepon"), "021-555");

    // Hold the first update so the saving state can be seen, then let it fail.
    const invoke = window.__FISKORA__!.invoke;
    let fail: (e: unknown) => void = () => {};
    const held = new Promise((_resolve, reject) => (fail = reject));
    let first = true;
    window.__FISKORA__!.invoke = (cmd, args, onEvent) => {
      if (cmd !== "update_entity" || !first) return invoke(cmd, args, onEvent);
      first = false;
      return held;
    };

    await user.click(saveButton());
    expect(saveButton().textContent).toBe("Menyimpan...");
    expect(saveButton().disabled).toBe(true);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Batalkan" }).disabled).toBe(true);

    await act(async () => fail("database is locked"));
    expect(toast.error).toHaveBeenCalledWith("Gagal memperbarui data", {
      description: "Terjadi kesalahan saat berkomunikasi dengan database.",
    });
    expect(console.error).toHaveBeenCalledWith("Failed to update ticker:", "database is locked");
    expect(field("Nomor Telepon").value).toBe("021-555");
    expect(saveButton().disabled).toBe(false);

    await user.click(saveButton());
    await waitFor(() => expect(toast.success).toHaveBeenCalled());
    expect(JSON.parse(bridge.entities[0]!.data_json).telepon).toBe("021-555");
  });

  it("Batalkan reloads the page", async () => {
    await openPage();
    await userEvent.setup().click(screen.getByRole("button", { name: "Batalkan" }));
    expect(reloadPage).toHaveBeenCalledTimes(1);
  });

  it("keeps the stored fields of a ticker that reached the page unchecked", async () => {
    // No company name: the record fails its check and arrives as the raw entity.
    await openPage({ ticker: "RAW", user_id: "owner-9", alamat: "Jl. Tua 5", status_pkp: "pkp" });
    expect(field("Alamat Lengkap").value).toBe("Jl. Tua 5");
    await userEvent.setup().click(saveButton());
    await waitFor(() => expect(savedDocs()).toHaveLength(1));
    expect(savedDocs()[0]).toMatchObject({ ticker: "RAW", user_id: "owner-9", alamat: "Jl. Tua 5", status_pkp: "pkp" });
  });

  it("shows the empty case without an active ticker", () => {
    renderWithApp(<TickerSettingsPage />, { path: "/settings/ticker" });
    expect(screen.getByText("Tidak Ada Klien Terpilih")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Simpan Perubahan" })).toBeNull();
  });
});
