import { describe, expect, it } from "vitest";
import type { CellChange } from "@/views/shared/editing/editing-grid";
import { applyPpnChanges } from "./ppn-changes";
import { newPpnDocument, ppnCellValue } from "./ppn-document";
import { LEBIH_BAYAR_DIMINTA_ROW, PPN_ROWS } from "./ppn-rows";

const row = (id: string) => PPN_ROWS.find((r) => r.id === id)!;
const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const PPN = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn";
const KEYS = ["Januari 2024", "Februari 2024"];
const change = (id: string, col: number, value: number | string): CellChange => ({ row: row(id), col, value });

describe("applyPpnChanges", () => {
  it("lays changes of one month onto each other and leaves the working copy as it was", () => {
    const working = new Map([["Januari 2024", newPpnDocument("Januari 2024", "T1")]]);
    const { docs, refused, badChoice } = applyPpnChanges(working, KEYS, "T1", [change(DPP, 0, 100), change(PPN, 0, 11), change(DPP, 1, 5)]);
    expect([refused, badChoice]).toEqual([0, 0]);
    expect(docs.map(([key]) => key)).toEqual(["Januari 2024", "Januari 2024", "Februari 2024"]);
    const january = docs[1]![1];
    expect([ppnCellValue(january, row(DPP)), ppnCellValue(january, row(PPN))]).toEqual([100, 11]);
    expect(ppnCellValue(working.get("Januari 2024"), row(DPP))).toBe(0);
  });

  it.each([
    ["a choice in other case and spacing is read as the word", " Restitusi ", "restitusi", 0],
    ["a word that is neither choice is counted and not applied", "kembali", undefined, 1],
  ])("%s", (_, typed, applied, bad) => {
    const { docs, badChoice } = applyPpnChanges(new Map(), KEYS, "T1", [change(LEBIH_BAYAR_DIMINTA_ROW, 0, typed)]);
    expect(badChoice).toBe(bad);
    expect(docs[0] && ppnCellValue(docs[0][1], row(LEBIH_BAYAR_DIMINTA_ROW))).toBe(applied);
  });

  it("refuses a change whose stored month lacks the group it belongs to", () => {
    const incomplete = new Map([["Januari 2024", { masa_pajak: "Januari 2024" }]]);
    const { docs, refused } = applyPpnChanges(incomplete, KEYS, "T1", [change(DPP, 0, 1), change(DPP, 1, 2)]);
    expect(refused).toBe(1);
    expect(docs.map(([key]) => key)).toEqual(["Februari 2024"]);
  });
});
