import { describe, expect, it } from "vitest";
import { fieldsOf, isRecord, storedYear } from "./document";
describe("record guard", () => {
    it.each([
        [{}, true],
        [{ a: 1 }, true],
        [Object.create(null), true],
        [null, false],
        [undefined, false],
        [[], false],
        [[1], false],
        ["{}", false],
        [0, false],
        [true, false],
    ])("isRecord(%j) is %s, and fieldsOf gives the record or no fields", (value, expected) => {
        expect(isRecord(value)).toBe(expected);
        expect(fieldsOf(value)).toEqual(expected ? value : {});
    });
});
describe("storedYear", () => {
    it.each([
        [{ tahun: 2024 }, 2024],
        [{ tahun: "2023" }, 2023],
        [{ tahun: 0, tahun_pajak: 2022 }, 2022],
        [{ tahun_pajak: "2021" }, 2021],
        [{ laporan_keuangan: {} }, 0],
        ["2024", 0],
    ])("%j → %s", (data, year) => {
        expect(storedYear(data)).toBe(year);
    });
});
