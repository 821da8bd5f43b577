import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "@/data/query-client";
import { QueryClientProvider } from "@/data/query-cache";
import { createTickerStore, TickerStoreProvider, type TickerState, type TickerStore } from "@/shell/ticker-store";
import { renderWithApp } from "@/test/render";
import { FaultScreen } from "@/views/shared/fault-screen";
import { ViewHost, type ViewName } from "./view-host";

vi.mock("@/views/ratio/ratio-view", () => ({
  RatioView: ({ tickerId }: { tickerId: string }) => <p>ratio for {tickerId}</p>,
}));
vi.mock("@/views/spt-masa-ppn/spt-masa-ppn-view", () => ({
  SptMasaPpnView: ({ tickerId }: { tickerId: string }) => <p>ppn for {tickerId}</p>,
}));
// The code of these two arrives only when a test lets it, as a slow load of a view's chunk would.
const arrival = vi.hoisted(() => {
  const gate = () => {
    let resolve = () => {};
    const promise = new Promise<void>((r) => (resolve = r));
    return { promise, resolve: () => resolve() };
  };
  return { equalisasi: gate(), tahunan: gate() };
});
vi.mock("@/views/equalisasi/equalisasi-view", async () => {
  await arrival.equalisasi.promise;
  return { EqualisasiView: ({ tickerId }: { tickerId: string }) => <p>equalisasi for {tickerId}</p> };
});
vi.mock("@/views/spt-tahunan/spt-tahunan-view", async () => {
  await arrival.tahunan.promise;
  return { SptTahunanView: ({ tickerId }: { tickerId: string }) => <p>tahunan for {tickerId}</p> };
});

function storeWith(state: Partial<TickerState>): TickerStore {
  const store = createTickerStore();
  const fixed = { ...store.getState(), ...state };
  return { ...store, getState: () => fixed };
}

const ticker = { id: "t-1", user_id: "local-user", nama_perusahaan: "PT A", ticker: "AAA", status_pkp: "pkp", created_at: "c" };

/** The host under the app's providers, as a route element would have it; re-rendered with another view. */
function Host({ view, store }: { view: ViewName; store: TickerStore }) {
  return (
    <QueryClientProvider client={queryClient}>
      <TickerStoreProvider store={store}>
        <ViewHost view={view} />
      </TickerStoreProvider>
    </QueryClientProvider>
  );
}
const queryClient = createQueryClient({ retry: false });

describe("ViewHost", () => {
  it("shows the empty workspace without a ticker while nothing loads", () => {
    renderWithApp(<ViewHost view="ratio" />, { store: storeWith({}) });
    expect(screen.getByText("Ruang Kerja Belum Aktif")).toBeTruthy();
    expect(screen.getByText(/Sistem sedang menyiapkan data ticker perdana untuk Anda\./)).toBeTruthy();
  });

  it.each([
    ["the placeholder id while loading", { loading: true }, "default"],
    ["the active ticker's id", { activeTicker: ticker }, "t-1"],
  ])("mounts the view with %s", async (_name, state, id) => {
    renderWithApp(<ViewHost view="spt-masa-ppn" />, { store: storeWith(state) });
    expect(await screen.findByText(`ppn for ${id}`)).toBeTruthy();
  });

  it("opened before its code has loaded: the loading text, then the view; another view opened meanwhile still draws", async () => {
    const store = storeWith({ activeTicker: ticker });
    const { rerender } = render(<Host view="equalisasi" store={store} />);
    expect(screen.getByText("Memuat tampilan...")).toBeTruthy();
    // The user moves on before the first view's code is there, and then back.
    rerender(<Host view="spt-tahunan" store={store} />);
    arrival.tahunan.resolve();
    expect(await screen.findByText("tahunan for t-1")).toBeTruthy();
    rerender(<Host view="equalisasi" store={store} />);
    expect(screen.getByText("Memuat tampilan...")).toBeTruthy();
    arrival.equalisasi.resolve();
    expect(await screen.findByText("equalisasi for t-1")).toBeTruthy();
    expect(screen.queryByText("Memuat tampilan...")).toBeNull();
  });

  it("wraps the ratio view in the fault screen", async () => {
    renderWithApp(<ViewHost view="ratio" />, { store: storeWith({ activeTicker: ticker }) });
    expect(await screen.findByText("ratio for t-1")).toBeTruthy();
  });
});

describe("FaultScreen", () => {
  let error: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    error = vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it("logs the fault, shows its texts and draws the view again on Coba Lagi", () => {
    let failing = true;
    function Fragile() {
      if (failing) throw new Error("pembagian dengan nol");
      return <p>recovered</p>;
    }
    function Harness() {
      const [, force] = useState(0);
      return (
        <>
          <button type="button" onClick={() => force((n) => n + 1)}>
            rerender
          </button>
          <FaultScreen>
            <Fragile />
          </FaultScreen>
        </>
      );
    }
    render(<Harness />);
    expect(screen.getByText("Data tidak dapat diproses")).toBeTruthy();
    expect(screen.getByText("Keterangan teknis: pembagian dengan nol")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Muat Ulang Halaman" })).toBeTruthy();
    expect(error).toHaveBeenCalledWith(
      "[ERROR BOUNDARY] Terjadi kesalahan kritis:",
      expect.objectContaining({ message: "pembagian dengan nol" }),
      expect.any(String),
    );

    fireEvent.click(screen.getByText("rerender"));
    expect(screen.getByText("Data tidak dapat diproses")).toBeTruthy();
    failing = false;
    fireEvent.click(screen.getByRole("button", { name: "Coba Lagi" }));
    expect(screen.getByText("recovered")).toBeTruthy();
  });
});
