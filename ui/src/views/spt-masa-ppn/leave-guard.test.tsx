// The guard on unsaved changes around a real editing view: leaving by a
// router link, and the window's close request.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClientProvider } from "@/data/query-cache";
import { describe, expect, it } from "vitest";
import { createQueryClient } from "@/data/query-client";
import { Link, memoryHistory, Router, useLocation } from "@/shell/router";
import { createTickerStore, TickerStoreProvider } from "@/shell/ticker-store";
import { UnsavedChangesProvider } from "@/shell/unsaved-changes";
import { cellOf, setUpViewTests, typeInto } from "@/views/shared/editing/grid-test-kit";
import { PPN_ROWS } from "./ppn-rows";
import { SptMasaPpnView } from "./spt-masa-ppn-view";

const T = "ticker-a";
const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const env = setUpViewTests();

function renderGuarded() {
  const history = memoryHistory("/spt-masa-ppn");
  const queryClient = createQueryClient({ retry: false });
  render(
    <QueryClientProvider client={queryClient}>
      <TickerStoreProvider store={createTickerStore()}>
        <Router history={history}>
          <UnsavedChangesProvider>
            <Link to="/ratio">Rasio Keuangan</Link>
            <Page />
          </UnsavedChangesProvider>
        </Router>
      </TickerStoreProvider>
    </QueryClientProvider>,
  );
  return history;
}

function Page() {
  const { pathname } = useLocation();
  return pathname === "/spt-masa-ppn" ? <SptMasaPpnView tickerId={T} /> : <p>ratio view</p>;
}

async function changeOneMonth() {
  await screen.findByRole("grid");
  fireEvent.click(screen.getByRole("button", { name: "Ubah" }));
  typeInto(cellOf(PPN_ROWS, DPP, 0), "42");
  expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();
}

const stored = () => env.bridge.entities.filter((e) => e.entity_type === "spt_ppn");

async function answer(name: "Batal" | "Simpan" | "Buang") {
  const dialog = await screen.findByRole("dialog");
  expect(within(dialog).getByText(/1 dokumen punya perubahan yang belum disimpan/)).toBeTruthy();
  fireEvent.click(within(dialog).getByRole("button", { name }));
}

describe("leaving an editing view with pending changes", { timeout: 30_000 }, () => {
  it.each([
    ["Batal", "/spt-masa-ppn", 0, "1 perubahan belum disimpan"],
    ["Simpan", "/ratio", 1, null],
    ["Buang", "/ratio", 0, null],
  ] as const)("asks first; %s ends on %s with %s stored", async (choice, path, count, pendingLeft) => {
    const history = renderGuarded();
    await changeOneMonth();
    fireEvent.click(screen.getByRole("link", { name: "Rasio Keuangan" }));
    expect(history.pathname).toBe("/spt-masa-ppn");
    await answer(choice);
    await waitFor(() => expect(history.pathname).toBe(path));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(stored()).toHaveLength(count);
    expect(screen.queryByText(/perubahan belum disimpan/)?.textContent ?? null).toBe(pendingLeft);
  });

  it("goes without a question when nothing is pending", async () => {
    const history = renderGuarded();
    await screen.findByRole("grid");
    fireEvent.click(screen.getByRole("link", { name: "Rasio Keuangan" }));
    await waitFor(() => expect(history.pathname).toBe("/ratio"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps the window open on a close request and ends the program once the changes are saved", async () => {
    renderGuarded();
    await screen.findByRole("grid");
    expect(window.__fiskoraCanClose?.()).toBe(true);
    await changeOneMonth();
    const exits: unknown[] = [];
    const bridgeInvoke = window.__FISKORA__!.invoke;
    window.__FISKORA__!.invoke = (cmd, args, ev) => {
      if (cmd === "plugin:process|exit") {
        exits.push(args);
        return Promise.resolve(null);
      }
      return bridgeInvoke(cmd, args, ev);
    };
    let answerNow: boolean | undefined;
    act(() => {
      answerNow = window.__fiskoraCanClose?.();
    });
    expect(answerNow).toBe(false);
    await answer("Simpan");
    await waitFor(() => expect(exits).toEqual([{ code: 0 }]));
    expect(stored()).toHaveLength(1);
  });

  it("stays, with the failure shown and the change pending, when the save fails", async () => {
    const history = renderGuarded();
    await changeOneMonth();
    env.bridge.failAlways("save_entities", "disk I/O error");
    fireEvent.click(screen.getByRole("link", { name: "Rasio Keuangan" }));
    await answer("Simpan");
    const failure = await screen.findByRole("alertdialog");
    expect(within(failure).getByText("Gagal menyimpan: disk I/O error")).toBeTruthy();
    expect(history.pathname).toBe("/spt-masa-ppn");
    expect(screen.getByText("1 perubahan belum disimpan")).toBeTruthy();
  });
});
