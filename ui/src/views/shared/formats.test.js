import { describe, expect, it } from "vitest";
import { formatAmount, formatCurrency } from "./formats";
describe("number formats (id-ID)", () => {
    it.each([
        [1250000, "1.250.000"],
        [0.5, "0,5"],
        [1234.56789, "1.234,568"],
        [-42, "-42"],
        [0, "0"],
    ])("formatAmount(%j) = %j", (n, text) => {
        expect(formatAmount(n)).toBe(text);
    });
    it.each([
        [1250000, "Rp\u00a01.250.000"],
        [999.6, "Rp\u00a01.000"],
        [-1250000, "-Rp\u00a01.250.000"],
    ])("formatCurrency(%j) = %j", (n, text) => {
        expect(formatCurrency(n)).toBe(text);
    });
});
