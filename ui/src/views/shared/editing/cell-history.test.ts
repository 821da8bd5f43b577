import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { cellVersions, HISTORY_PAGE_ROWS, loadCellHistory, NEVER_SAVED, type CellHistoryPage, type HistoryRowLike } from "./cell-history";

const row = (at: string, dpp: number | null, who = "ana", origin = "app"): HistoryRowLike => ({
  id: 0,
  changed_at: at,
  changed_by: who,
  origin,
  after: dpp === null ? null : { data_json: JSON.stringify({ dpp, other: at }) },
});
const readDpp = (doc: unknown) => {
  const v = (doc as { dpp?: unknown }).dpp;
  return typeof v === "number" ? v : null;
};

describe("cellVersions", () => {
  it("keeps the write that gave each value, newest first, and drops those that changed only other cells", () => {
    const rows = [
      row("t6", null), // hard delete: no document after it
      row("t5", 30), // another cell of the document changed
      row("t4", 30, "budi", "cli"),
      row("t3", 20),
      row("t2", 10),
      row("t1", 10),
    ];
    expect(cellVersions(rows, readDpp)).toEqual([
      { at: "t4", who: "budi", origin: "cli", value: 30 },
      { at: "t3", who: "ana", origin: "app", value: 20 },
      { at: "t1", who: "ana", origin: "app", value: 10 },
    ]);
  });

  it("skips rows whose document cannot be read or holds no value for the cell", () => {
    const broken: HistoryRowLike = { id: 0, changed_at: "t3", changed_by: "", origin: "app", after: { data_json: "{oops" } };
    expect(cellVersions([broken, row("t2", 5), { ...row("t1", 0), after: { data_json: "{}" } }], readDpp)).toEqual([
      { at: "t2", who: "ana", origin: "app", value: 5 },
    ]);
    expect(cellVersions([], readDpp)).toEqual([]);
  });
});

describe("loadCellHistory", () => {
  let bridge: FakeBridge | undefined;
  afterEach(() => bridge?.uninstall());

  /** A document written `writes` times (the create included); write n stores dpp `valueAt(n)`. */
  async function documentWritten(writes: number, valueAt: (n: number) => number) {
    bridge = installFakeBridge();
    const entity = bridge.seed("spt_ppn", "T", { dpp: valueAt(0) });
    for (let n = 1; n < writes; n += 1) {
      await window.__FISKORA__!.invoke("update_entity", { id: entity.id, input: { data: { dpp: valueAt(n), n } } });
    }
    return entity.id;
  }

  it.each([
    ["one short page", 7, (n: number) => Math.floor(n / 3)],
    ["exactly one full page", HISTORY_PAGE_ROWS, (n: number) => n % 2],
    ["one row over a page", HISTORY_PAGE_ROWS + 1, (n: number) => (n === 0 ? 5 : 6)],
    ["three pages, a change on each page boundary", 2 * HISTORY_PAGE_ROWS + 20, (n: number) => Math.floor(n / HISTORY_PAGE_ROWS)],
    ["three pages, one value throughout", 2 * HISTORY_PAGE_ROWS + 20, () => 4],
  ])("reads %s a page at a time and ends with what the whole history gives", async (_, writes, valueAt) => {
    const id = await documentWritten(writes, valueAt);
    const whole = cellVersions(bridge!.history.filter((r) => r.entity_id === id).reverse(), readDpp);
    let page = (await loadCellHistory(id, readDpp)) as CellHistoryPage;
    let pages = 1;
    while (page.more) {
      // What a page shows is true of the whole history: the newest versions, none invented.
      expect(whole.slice(0, page.versions.length)).toEqual(page.versions);
      page = await page.more();
      pages += 1;
    }
    expect(page.versions).toEqual(whole);
    // A full last page needs one more (empty) read to be known as the last.
    expect(pages).toBe(Math.floor(writes / HISTORY_PAGE_ROWS) + 1);
    const requests = bridge!.calls.filter((c) => c.cmd === "get_entity_history").map((c) => c.args);
    expect(requests[0]).toEqual({ id, limit: HISTORY_PAGE_ROWS });
    for (const [i, args] of requests.slice(1).entries()) {
      expect(args).toEqual({ id, limit: HISTORY_PAGE_ROWS, before: expect.any(Number) });
      // Each page goes on below the oldest row read so far.
      const oldestRead = bridge!.history.filter((r) => r.entity_id === id).reverse()[(i + 1) * HISTORY_PAGE_ROWS - 1]!;
      expect(args.before).toBe(oldestRead.id);
    }
  });

  it("answers why a document never saved has no history, without a read", async () => {
    bridge = installFakeBridge();
    expect(await loadCellHistory(undefined, readDpp)).toBe(NEVER_SAVED);
    expect(bridge.calls).toEqual([]);
  });
});
