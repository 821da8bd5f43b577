import { describe, expect, it } from "vitest";
import { parseDecimalText, readAmount, readAmountText, storedAmount } from "./amount";
import { numberFromText } from "./schemas";
const NBSP = "\u00a0";
// Every text the typing, the paste and the clipboard read back go through, with its amount;
// null means refused: the old value stays.
const TEXTS = [
    // Indonesian form
    ["1.250.000.000", 1250000000],
    ["77000000,5", 77000000.5],
    ["77.000.000,50", 77000000.5],
    ["1.250.000,50", 1250000.5],
    ["1.500", 1500],
    ["12.345", 12345],
    ["100.125", 100125],
    ["1.250.000", 1250000],
    ["1,250", 1.25],
    ["0,5", 0.5],
    [",5", 0.5],
    ["1500000", 1500000],
    // English form where it can only mean that
    ["1,250,000.50", 1250000.5],
    ["1,250,000", 1250000],
    ["1,250.5", 1250.5],
    // a single dot that does not group thousands is the decimal point
    ["0.125", 0.125],
    ["1500000.5", 1500000.5],
    ["500000.125", 500000.125],
    ["1500.500", 1500.5],
    [".5", 0.5],
    ["1.0000", 1],
    ["01.500", 1.5],
    // sign, currency and blanks
    ["-1.500", -1500],
    ["(1.500.000)", -1500000],
    ["Rp 1.250.000", 1250000],
    [`Rp${NBSP}1.250.000`, 1250000],
    [`-Rp${NBSP}1.250.000`, -1250000],
    ["Rp. 1.500", 1500],
    ["rp1500", 1500],
    ["Rp -1.500", -1500],
    ["(Rp 1.500.000)", -1500000],
    [" 1 250 000 ", 1250000],
    [`1${NBSP}250${NBSP}000,75`, 1250000.75],
    ["-", 0],
    ["", 0],
    ["   ", 0],
    [NBSP, 0],
    ["-0", 0],
    // refused
    ["1.25.000", null],
    ["1,25,000", null],
    ["1.250,000.50", null],
    ["1,5,0.5", null],
    ["1.000,5,5", null],
    ["1,2.3,4", null],
    ["12a", null],
    ["abc", null],
    ["1e3", null],
    ["0x10", null],
    ["Infinity", null],
    ["+5", null],
    ["--5", null],
    ["(-5)", null],
    ["-(5)", null],
    ["()", null],
    ["(5", null],
    ["5.", null],
    ["5,", null],
    [".", null],
    ["0.500.000", null],
    ["5 %", null],
];
describe("readAmountText", () => {
    it.each(TEXTS)("reads %j as %j", (text, expected) => {
        expect(readAmountText(text)).toBe(expected);
    });
    it("never reads a refused text as 0", () => {
        for (const [text, expected] of TEXTS) {
            if (expected === null)
                expect(readAmountText(text), text).not.toBe(0);
        }
    });
});
// What a stored document field holds: the same rule for the check of a document and for the views.
const STORED = [
    [150, 150],
    [-2.5, -2.5],
    ["150", 150],
    [" 150 ", 150],
    ["1500000.75", 1500000.75],
    ["-3", -3],
    ["1e3", 1000],
    ["", 0],
    ["  ", 0],
    ["   ", 0],
    [null, 0],
    [true, 1],
    [false, 0],
    ["1.500.000", null],
    ["1,5", null],
    ["abc", null],
    ["0x10", null],
    ["Infinity", null],
    [Number.POSITIVE_INFINITY, null],
    [Number.NaN, null],
    [{}, null],
    [[], null],
    [undefined, null],
];
describe("stored amounts", () => {
    it.each(STORED)("storedAmount(%j) is %j, readAmount counts it as a number, the schema agrees", (value, expected) => {
        expect(storedAmount(value)).toBe(expected);
        expect(readAmount(value)).toBe(expected ?? 0);
        const checked = numberFromText.safeParse(value);
        expect(checked.success ? checked.data : null).toBe(expected);
    });
    it("parseDecimalText leaves the empty text to the caller", () => {
        expect(parseDecimalText("")).toBeNull();
        expect(parseDecimalText(" 7.25 ")).toBe(7.25);
    });
});
