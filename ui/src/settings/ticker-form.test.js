import { describe, expect, it } from "vitest";
import { readTickerIdentity, shortTickerCode, shortTickerId, tickerDocument, } from "./ticker-form";
const id = "3f2b9c1e-7a4d-4e2b-9c1e-7a4d4e2b9c1e";
describe("reading the active ticker", () => {
    it("takes a checked record, absent and null fields as empty texts", () => {
        const identity = readTickerIdentity({
            id,
            user_id: "local-user",
            ticker: "FSK",
            nama_perusahaan: "PT Fiskora",
            npwp: null,
            alamat: "Jl. Merdeka 1",
            created_at: "2026-12-16T00:00:00+00:00",
        });
        expect(identity).toEqual({
            id,
            code: "FSK",
            userId: "local-user",
            form: {
                nama_perusahaan: "PT Fiskora",
                npwp: "",
                klu: "",
                alamat: "Jl. Merdeka 1",
                telepon: "",
                status_pkp: "non_pkp",
            },
        });
    });
    it.each([
        [undefined, "non_pkp"],
        ["", "non_pkp"],
        ["pkp", "pkp"],
        ["PKP", "PKP"],
    ])("status %j reads as %j", (status_pkp, expected) => {
        const identity = readTickerIdentity({ id, ticker: "A", status_pkp });
        expect(identity?.form.status_pkp).toBe(expected);
    });
    it("falls back to the document of a raw entity that failed its check", () => {
        const identity = readTickerIdentity({
            id,
            entity_type: "ticker",
            parent_id: null,
            data_json: JSON.stringify({
                ticker: "RAW",
                alamat: "Jl. Lama 2",
                status_pkp: "pkp",
            }),
        });
        expect(identity).toMatchObject({
            code: "RAW",
            userId: "local-user",
            form: { alamat: "Jl. Lama 2", status_pkp: "pkp", nama_perusahaan: "" },
        });
    });
    it("has nothing to show without an id", () => {
        expect(readTickerIdentity(null)).toBeNull();
        expect(readTickerIdentity({ ticker: "X" })).toBeNull();
    });
});
describe("the stored document", () => {
    it("holds exactly the eight keys, values as typed", () => {
        const identity = readTickerIdentity({ id, ticker: "FSK", user_id: "owner-1" });
        const doc = tickerDocument({ ...identity.form, npwp: " 01.abc ", klu: "", status_pkp: "pkp" }, identity);
        expect(doc).toEqual({
            nama_perusahaan: "",
            npwp: " 01.abc ",
            klu: "",
            alamat: "",
            telepon: "",
            status_pkp: "pkp",
            ticker: "FSK",
            user_id: "owner-1",
        });
    });
});
describe("ticker code card", () => {
    it.each([
        ["fsk", "FSK"],
        ["abcdefgh", "ABCDEF"],
        ["", ""],
    ])("code %j shows %j", (code, shown) => {
        expect(shortTickerCode(code)).toBe(shown);
    });
    it("shows the id up to its first group", () => {
        expect(shortTickerId(id)).toBe("ID: 3f2b9c1e...");
    });
});
