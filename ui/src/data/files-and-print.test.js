import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge } from "@/test/fake-bridge";
import { exportWorkbook, printPage, printPageToPdf, saveFileDialog } from "./files-and-print";
let bridge;
beforeEach(() => {
    bridge = installFakeBridge();
});
afterEach(() => bridge.uninstall());
describe("host file and print operations", () => {
    it("send their arguments under the host's names and return the checked answer", async () => {
        bridge.replyWith("plugin:dialog|save", "/home/u/A-Kertas-Kerja-2026.xlsx");
        bridge.replyWith("export_workbook", "/home/u/A-Kertas-Kerja-2026.xlsx");
        bridge.replyWith("plugin:print|to_pdf", "/tmp/a.pdf");
        const filters = [{ name: "Excel", extensions: ["xlsx"] }];
        expect(await saveFileDialog({ title: "Ekspor Excel", defaultName: "A.xlsx", filters })).toBe("/home/u/A-Kertas-Kerja-2026.xlsx");
        expect(await exportWorkbook({ tickerId: "t1", path: "/home/u/A.xlsx" })).toBe("/home/u/A-Kertas-Kerja-2026.xlsx");
        expect(await printPageToPdf("/tmp/a.pdf")).toBe("/tmp/a.pdf");
        expect(bridge.calls).toEqual([
            { cmd: "plugin:dialog|save", args: { title: "Ekspor Excel", defaultName: "A.xlsx", filters } },
            { cmd: "export_workbook", args: { tickerId: "t1", path: "/home/u/A.xlsx" } },
            { cmd: "plugin:print|to_pdf", args: { path: "/tmp/a.pdf" } },
        ]);
    });
    it("a cancelled dialog is null; a malformed answer is an error, a refused call the host's text", async () => {
        bridge.replyWith("plugin:dialog|save", null);
        expect(await saveFileDialog({})).toBeNull();
        bridge.replyWith("plugin:print|print", "yes");
        await expect(printPage()).rejects.toThrow(/Unexpected host answer/);
        bridge.failNext("export_workbook", "Folder not found: /nope");
        await expect(exportWorkbook({ tickerId: "t1", path: "/nope/a.xlsx" })).rejects.toBe("Folder not found: /nope");
    });
});
