// Switching the active client while an editing view holds pending changes asks the same question
// as leaving the view.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClientProvider } from "@/data/query-cache";
import { describe, expect, it } from "vitest";
import { createQueryClient } from "@/data/query-client";
import { useClientSwitchGuard } from "@/shell/client-switch-guard";
import { memoryHistory, Router } from "@/shell/router";
import { createTickerStore, TickerStoreProvider, useTickerStore } from "@/shell/ticker-store";
import { UnsavedChangesProvider } from "@/shell/unsaved-changes";
import { cellOf, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";
import { PPN_ROWS } from "@/views/spt-masa-ppn/ppn-rows";
import { SptMasaPpnView } from "@/views/spt-masa-ppn/spt-masa-ppn-view";

const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const env = setUpViewTests();

function GuardedView() {
  useClientSwitchGuard();
  const { activeTicker } = useTickerStore();
  return activeTicker ? <SptMasaPpnView tickerId={activeTicker.id} /> : null;
}

describe("switching clients with pending changes", { timeout: 30_000 }, () => {
  it.each([
    ["Batal", "AAA", 0],
    ["Buang", "BBB", 0],
    ["Simpan", "BBB", 1],
  ] as const)("asks first; %s leaves %s active with %s month stored", async (choice, activeCode, stored) => {
    const seed = (code: string) =>
      env.bridge.seed("ticker", null, { user_id: "local-user", ticker: code, nama_perusahaan: `PT ${code}`, status_pkp: "pkp" });
    const b = seed("BBB");
    seed("AAA"); // newest: active at start
    const queryClient = createQueryClient({ retry: false });
    const store = createTickerStore();
    await store.load();
    render(
      <QueryClientProvider client={queryClient}>
        <TickerStoreProvider store={store}>
          <Router history={memoryHistory("/spt-masa-ppn")}>
            <UnsavedChangesProvider>
              <GuardedView />
            </UnsavedChangesProvider>
          </Router>
        </TickerStoreProvider>
      </QueryClientProvider>,
    );
    await screen.findByRole("grid");
    fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
    typeInto(cellOf(PPN_ROWS, DPP, 0), "42");

    const switched = store.switchTo(b.id);
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText(/1 dokumen punya perubahan yang belum disimpan/)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: choice }));
    expect(await switched).toBe(choice !== "Batal");
    await waitFor(() => expect(store.getState().activeTicker!.ticker).toBe(activeCode));
    expect(env.bridge.entities.filter((e) => e.entity_type === "spt_ppn")).toHaveLength(stored);
  });
});
