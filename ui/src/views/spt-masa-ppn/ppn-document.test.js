import { describe, expect, it } from "vitest";
import { SptPpnSchema } from "@/data/schemas";
import { applyPpnChange, newPpnDocument, ppnCellValue } from "./ppn-document";
import { PPN_ROWS, STATUS_ROW_ID } from "./ppn-rows";
const byId = (id) => PPN_ROWS.find((r) => r.id === id);
const DPP = "data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp";
const TIDAK_TERUTANG = "data_keuangan.penyerahan_barang_jasa.penyerahaan_tidak_terutang";
describe("row table", () => {
    it("has the thirty-one rows with their kinds and levels", () => {
        const kinds = PPN_ROWS.map((r) => r.isHeader ? "header" : r.readonly ? "group" : r.type === "text" ? "text" : `amount${r.indent}`);
        expect(kinds).toEqual([
            "text", "header", "group", "amount2", "amount2", "amount2",
            "group", "amount2", "group", "amount2", "amount2", "group", "amount2", "amount2", "amount1",
            "header", "group", "amount2", "amount2", "group", "amount2", "amount2", "amount2", "amount1",
            "header", "amount1", "amount1", "amount1", "amount1", "text", "amount1",
        ]);
        // Every amount row is a path that the schema knows, double-a keys included.
        const full = SptPpnSchema.parse({ masa_pajak: "Januari 2024" });
        for (const row of PPN_ROWS.filter((r) => r.type === "number")) {
            const value = row.id.split(".").reduce((node, k) => node[k], full);
            expect(value, row.id).toBe(0);
        }
        expect(PPN_ROWS.map((r) => r.id)).toContain(TIDAK_TERUTANG);
    });
});
describe("ppnCellValue", () => {
    const stored = SptPpnSchema.parse({
        masa_pajak: "Maret 2024",
        status_spt: "PEMBETULAN 1",
        data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1500.5 } } },
    });
    it.each([
        ["stored amount", stored, DPP, 1500.5],
        ["stored status", stored, STATUS_ROW_ID, "PEMBETULAN 1"],
        ["month without a document: amount", undefined, DPP, 0],
        ["month without a document: status", undefined, STATUS_ROW_ID, "NORMAL"],
        ["raw document lacking the field: amount", { masa_pajak: "Maret 2024" }, DPP, 0],
        ["raw document lacking the field: status", { masa_pajak: "Maret 2024" }, STATUS_ROW_ID, ""],
        ["raw amount that is not a number", { data_keuangan: { penyerahan_barang_jasa: { penyerahaan_tidak_terutang: "1.500.000" } } }, TIDAK_TERUTANG, 0],
    ])("%s", (_, doc, rowId, expected) => {
        expect(ppnCellValue(doc, byId(rowId))).toBe(expected);
    });
    it("leaves group labels empty", () => {
        for (const row of PPN_ROWS.filter((r) => r.readonly))
            expect(ppnCellValue(stored, row)).toBeNull();
    });
});
describe("applyPpnChange", () => {
    it("starts a month without a document from a new one owned by the ticker id", () => {
        const doc = applyPpnChange(undefined, "Juli 2025", "ticker-uuid", DPP, 250);
        expect(doc).toEqual({
            ...newPpnDocument("Juli 2025", "ticker-uuid"),
            data_keuangan: {
                ...newPpnDocument("Juli 2025", "ticker-uuid").data_keuangan,
                penyerahan_barang_jasa: {
                    ...newPpnDocument("Juli 2025", "ticker-uuid").data_keuangan.penyerahan_barang_jasa,
                    penyerapan_terutang: { dpp: 250, ppn: 0, ppnbm: 0 },
                },
            },
        });
        // The new document is what the schema makes of it: nothing missing, nothing extra.
        expect(SptPpnSchema.parse(doc)).toEqual(doc);
        expect(doc).toMatchObject({ status_spt: "NORMAL", identitas_pkp: { ticker: "ticker-uuid", klu: "" } });
    });
    it("copies deeply and stores the status text as typed", () => {
        const stored = newPpnDocument("Juli 2025", "t");
        const doc = applyPpnChange(stored, "Juli 2025", "t", STATUS_ROW_ID, "pembetulan ");
        expect(doc).toMatchObject({ status_spt: "pembetulan " });
        const other = applyPpnChange(stored, "Juli 2025", "t", TIDAK_TERUTANG, 0.75);
        expect(other.data_keuangan.penyerahan_barang_jasa.penyerahaan_tidak_terutang).toBe(0.75);
        expect(stored).toEqual(newPpnDocument("Juli 2025", "t"));
    });
    it("keeps a raw document's unknown fields and refuses a path through an object it lacks", () => {
        const raw = { masa_pajak: "Juli 2025", catatan: "x", data_keuangan: { penyerahan_barang_jasa: {} } };
        expect(applyPpnChange(raw, "Juli 2025", "t", TIDAK_TERUTANG, 5)).toEqual({
            masa_pajak: "Juli 2025",
            catatan: "x",
            data_keuangan: { penyerahan_barang_jasa: { penyerahaan_tidak_terutang: 5 } },
        });
        expect(applyPpnChange(raw, "Juli 2025", "t", DPP, 5)).toBeNull();
        expect(applyPpnChange({ masa_pajak: "Juli 2025", data_keuangan: 3 }, "Juli 2025", "t", TIDAK_TERUTANG, 5)).toBeNull();
    });
});
