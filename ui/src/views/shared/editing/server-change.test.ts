import { describe, expect, it } from "vitest";
import type { RowDefinition } from "@/views/shared/row-definition";
import { rowCellLabel, serverChangeOf } from "./server-change";

describe("naming and marking what others changed", () => {
  it("names a value by its row, an indented one with the heading of its group", () => {
    const rows: RowDefinition[] = [
      { id: "h", uraian: "I. Penyerahan", isHeader: true },
      { id: "total", uraian: "Total Penyerahan Terutang", readonly: true, indent: 1 },
      { id: "a.dpp", uraian: "- DPP", indent: 2 },
      { id: "omset", uraian: "Peredaran Usaha" },
    ];
    const label = rowCellLabel(rows);
    expect(label(2024, ["a", "dpp"])).toBe("Total Penyerahan Terutang · DPP");
    expect(label(2024, ["omset"])).toBe("Peredaran Usaha");
    expect(label(2024, ["a", "ppn"])).toBeUndefined();
  });

  it("marks a cell only where the server's value differs from the one the edit began on", () => {
    const changes = new Map([[2024, { base: { a: 1, b: 2 }, server: { a: 1, b: 3 } }]]);
    expect(serverChangeOf(changes, 2024, (d) => d?.a)).toBeUndefined();
    expect(serverChangeOf(changes, 2024, (d) => d?.b)).toMatch(/^Rekan Anda menyimpan 3 di sini \(sebelumnya 2\)/);
    expect(serverChangeOf(changes, 2023, (d) => d?.b)).toBeUndefined();
  });
});
