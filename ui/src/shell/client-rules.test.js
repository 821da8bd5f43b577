import { describe, expect, it } from "vitest";
import { clientOrder, emptyNewClientForm, isNpwp, restoreConflict, validateNewClient } from "./client-rules";
const client = (id, ticker, created_at) => ({
    id,
    ticker,
    created_at,
    user_id: "local-user",
    nama_perusahaan: `PT ${ticker}`,
    status_pkp: "non_pkp",
});
describe("client list rules", () => {
    it("orders clients oldest first, the id breaking ties, whatever order the core lists them in", () => {
        const list = [
            client("c", "CCC", "2026-01-03T00:00:00+00:00"),
            client("b2", "BB2", "2026-01-02T00:00:00+00:00"),
            client("b1", "BB1", "2026-01-02T00:00:00+00:00"),
            client("a", "AAA", "2026-01-01T00:00:00+00:00"),
        ];
        expect(clientOrder(list).map((t) => t.id)).toEqual(["a", "b1", "b2", "c"]);
        expect(clientOrder([...list].reverse()).map((t) => t.id)).toEqual(["a", "b1", "b2", "c"]);
    });
    it.each([
        ["01.234.567.8-901.000", true],
        ["012345678901000", true],
        ["0123456789012345", true],
        ["0123 4567 8901 2345", true],
        ["01.234.567.8-901.00", false], // 14 digits
        ["01234567890123456", false], // 17 digits
        ["01.234.567.8-901.00O", false], // a letter O
        ["", false],
    ])("NPWP %j reads as valid: %s", (text, valid) => {
        expect(isNpwp(text)).toBe(valid);
    });
    const active = [client("a", "SMK", "2026-01-01T00:00:00+00:00")];
    it.each([
        ["a complete client", { ticker: "ABC", nama_perusahaan: "PT Abadi", npwp: "01.234.567.8-901.000" }, {}],
        ["no NPWP yet", { ticker: "ABC", nama_perusahaan: "PT Abadi" }, {}],
        ["an empty code and name", { ticker: "  ", nama_perusahaan: " " }, {
                ticker: "Kode klien wajib diisi.",
                nama_perusahaan: "Nama perusahaan wajib diisi.",
            }],
        ["a code in use, in another case", { ticker: " smk ", nama_perusahaan: "PT Lain" }, {
                ticker: "Kode SMK sudah dipakai klien lain.",
            }],
        ["an NPWP of 14 digits", { ticker: "ABC", nama_perusahaan: "PT Abadi", npwp: "01.234.567.8-901.00" }, {
                npwp: "NPWP harus 15 atau 16 digit.",
            }],
    ])("validates %s", (_name, fields, errors) => {
        expect(validateNewClient({ ...emptyNewClientForm, ...fields }, active)).toEqual(errors);
    });
    it("an archived client cannot come back while its code is taken by another", () => {
        const archived = client("z", "smk", "2025-01-01T00:00:00+00:00");
        expect(restoreConflict(archived, active)).toBe("Kode SMK sudah dipakai PT SMK.");
        expect(restoreConflict(archived, [])).toBeNull();
    });
});
