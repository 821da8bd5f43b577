import { describe, expect, it } from "vitest";
import { cellFontSize, paginate, rowsPerPage, type PrintModel, type PrintRow } from "./print-model";

const row = (label: string, kind: PrintRow["kind"] = "row", cells = ["1"]): PrintRow => ({ label, level: 1, kind, cells });
const rows = (n: number, prefix = "r") => Array.from({ length: n }, (_, i) => row(`${prefix}${i + 1}`));

function model(...blocks: PrintRow[][]): PrintModel {
  return {
    title: "SPT Tahunan PPh Badan",
    period: "Tahun 2026 – 2021",
    labelHeader: "Uraian",
    labelWidth: 300,
    blocks: blocks.map((r, i) => ({ caption: `Blok ${i + 1}`, columns: ["2026"], rows: r })),
  };
}

const shape = (m: PrintModel, capacity: number) =>
  paginate(m, capacity).map((p) => [p.caption ?? "", p.rows.map((r) => r.label).join(","), p.signOff ? "ttd" : ""].filter(Boolean).join(":"));

describe("print pagination", () => {
  it("fills pages, repeats the block caption, and closes with the sign-off where it fits", () => {
    expect(shape(model(rows(5)), 12)).toEqual(["Blok 1:r1,r2,r3,r4,r5:ttd"]);
    expect(shape(model(rows(14)), 12)).toEqual([
      "Blok 1:r1,r2,r3,r4,r5,r6,r7,r8,r9,r10,r11,r12",
      "Blok 1 (lanjutan):r13,r14:ttd",
    ]);
    // No room below the last rows: the sign-off gets a page of its own.
    expect(shape(model(rows(10)), 12)).toEqual(["Blok 1:r1,r2,r3,r4,r5,r6,r7,r8,r9,r10", "ttd"]);
  });

  it("starts every block on a new page, in whole blocks", () => {
    expect(shape(model(rows(3, "a"), rows(3, "b")), 12)).toEqual(["Blok 1:a1,a2,a3", "Blok 2:b1,b2,b3:ttd"]);
  });

  it("keeps a section header with the rows under it", () => {
    const block = [...rows(3), row("II. BIAYA", "section"), ...rows(3, "s")];
    expect(shape(model(block), 4)).toEqual(["Blok 1:r1,r2,r3", "Blok 1 (lanjutan):II. BIAYA,s1,s2,s3", "ttd"]);
  });

  it("the real page holds the longest paper, the statement's 53 rows, on two pages", () => {
    expect(rowsPerPage()).toBe(28);
    expect(paginate(model(rows(53))).map((p) => p.rows.length)).toEqual([28, 25, 0]);
  });

  it("shrinks the cell font until the longest amount fits its column", () => {
    const m = model([row("x", "row", ["1.000"])]);
    expect(cellFontSize(m, paginate(m)[0]!)).toBe(11);
    // Six months of the widest amounts on one page, as the VAT paper prints them.
    const wide: PrintModel = {
      ...m,
      blocks: [{ columns: Array(6).fill("Desember 2026"), rows: [row("x", "row", Array(6).fill("1.234.567.890.123,125"))] }],
    };
    const size = cellFontSize(wide, paginate(wide)[0]!);
    expect(size).toBeGreaterThanOrEqual(7);
    expect(size).toBeLessThan(11);
    expect(21 * 0.6 * size).toBeLessThanOrEqual((981 - 300) / 6 - 12);
  });
});
