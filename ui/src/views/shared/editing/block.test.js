import { describe, expect, it } from "vitest";
import { amountForCopy, blockCells, blockOf, copyText } from "./block";
import { parseBlock } from "./paste";
import { readAmountText } from "@/data/amount";
describe("block", () => {
    it("spans the rectangle between anchor and focus in either direction", () => {
        expect(blockOf({ row: 3, col: 1 }, { row: 1, col: 2 })).toEqual({ top: 1, left: 1, bottom: 3, right: 2 });
        expect(blockCells(blockOf({ row: 0, col: 1 }, { row: 1, col: 0 }))).toEqual([
            { row: 0, col: 0 },
            { row: 0, col: 1 },
            { row: 1, col: 0 },
            { row: 1, col: 1 },
        ]);
    });
    it.each([
        [1250000.5, "1250000,5"],
        [1500, "1500"],
        [-77000000.25, "-77000000,25"],
        [0.125, "0,125"],
        [0, "0"],
        [1e21, "1000000000000000000000"],
        [Number.NaN, "0"],
    ])("copies %s as %j (no grouping, decimal comma)", (n, text) => {
        expect(amountForCopy(n)).toBe(text);
    });
    it("copies a block as tab-separated lines that the grid's paste reads back to the same values", () => {
        const values = [
            [1250000.5, 0.125, "PEMBETULAN\t1"],
            [null, -1500, 12345678.75],
        ];
        const text = copyText(values);
        expect(text).toBe("1250000,5\t0,125\tPEMBETULAN 1\n\t-1500\t12345678,75");
        const back = parseBlock(text);
        expect(back.map((line) => line.map((t, c) => (c === 2 && line === back[0] ? t : readAmountText(t))))).toEqual([
            [1250000.5, 0.125, "PEMBETULAN 1"],
            [0, -1500, 12345678.75],
        ]);
    });
});
