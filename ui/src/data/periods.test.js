import { describe, expect, it } from "vitest";
import { MONTH_IDS, MONTH_NAMES, periodKey, YEARS } from "./periods";
describe("periods", () => {
    it("has the fixed years and months", () => {
        expect(YEARS).toEqual([2026, 2025, 2024, 2023, 2022, 2021]);
        expect(MONTH_IDS[7]).toBe("aug");
        expect(MONTH_NAMES).toHaveLength(12);
    });
    it.each([
        [0, 2024, "Januari 2024"],
        [2, 2024, "Maret 2024"],
        [11, 2021, "Desember 2021"],
    ])("periodKey(%i, %i) = %j", (m, y, key) => {
        expect(periodKey(m, y)).toBe(key);
    });
    it("rejects a month index outside 0..11", () => {
        expect(() => periodKey(12, 2024)).toThrow(RangeError);
    });
});
