import { jsx as _jsx } from "react/jsx-runtime";
import { screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "@/test/fake-bridge";
import { renderWithApp } from "@/test/render";
import { ViewTitleBar } from "./view-title-bar";
let bridge;
beforeEach(() => {
    bridge = installFakeBridge();
    for (const m of ["log", "warn", "error"])
        vi.spyOn(console, m).mockImplementation(() => { });
});
afterEach(() => {
    bridge.uninstall();
    vi.restoreAllMocks();
});
describe("view title bar", () => {
    it("names the active client and keeps the view's controls and actions", async () => {
        bridge.seed("ticker", null, {
            user_id: "local-user",
            ticker: "smk",
            nama_perusahaan: "PT Sumber Makmur",
            npwp: "01.234.567.8-901.000",
            status_pkp: "pkp",
        });
        const { store } = renderWithApp(_jsx(ViewTitleBar, { title: "SPT Tahunan PPh Badan", actions: _jsx("button", { type: "button", children: "Cetak" }), children: _jsx("span", { children: "controls" }) }));
        // No client yet: the bar shows only its title.
        expect(screen.queryByTestId("client-identity")).toBeNull();
        await store.load();
        const identity = await screen.findByTestId("client-identity");
        expect(within(identity).getByTestId("client-name").textContent).toBe("PT Sumber Makmur");
        expect(within(identity).getByTestId("client-npwp").textContent).toBe("01.234.567.8-901.000");
        expect(within(identity).getByTestId("client-code").textContent).toBe("SMK");
        expect(within(screen.getByTestId("view-actions")).getByRole("button", { name: "Cetak" })).toBeTruthy();
        expect(screen.getByText("controls")).toBeTruthy();
    });
    it("shows a dash for a client without NPWP", async () => {
        bridge.seed("ticker", null, { user_id: "local-user", ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" });
        const { store } = renderWithApp(_jsx(ViewTitleBar, { title: "Rasio Keuangan" }));
        await store.load();
        expect((await screen.findByTestId("client-npwp")).textContent).toBe("—");
        expect(screen.queryByTestId("view-actions")).toBeNull();
    });
});
