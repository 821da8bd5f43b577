// Test helpers for the editing views: find grid cells, type into them, and
// hold a bridge command so that a test can act while a save runs.
import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, vi } from "vitest";
import { installFakeBridge } from "@/test/fake-bridge";
/**
 * A fresh fake bridge for every test of the file, the alert stubbed and the
 * views' console traces silenced. Read the fields inside the tests.
 */
export function setUpViewTests() {
    const env = {};
    beforeEach(() => {
        env.bridge = installFakeBridge();
        env.alert = vi.spyOn(window, "alert").mockImplementation(() => { });
        for (const level of ["log", "warn", "error"])
            vi.spyOn(console, level).mockImplementation(() => { });
    });
    afterEach(() => {
        env.bridge.uninstall();
        vi.restoreAllMocks();
    });
    return env;
}
export function gridOf() {
    return screen.getByRole("grid");
}
/** The cell element of a row (by id) and value column. */
export function cellOf(rows, rowId, col) {
    const index = rows.filter((r) => !r.isHeader).findIndex((r) => r.id === rowId);
    if (index < 0)
        throw new Error(`no such row: ${rowId}`);
    const el = gridOf().querySelector(`[data-row="${index}"][data-col="${col}"]`);
    if (!el)
        throw new Error(`no cell ${rowId} / ${col}`);
    return el;
}
export function textOf(el) {
    return el.textContent ?? "";
}
/** Clicks a cell open, replaces its text and presses a key (Enter by default). */
export function typeInto(el, text, key = "Enter") {
    fireEvent.click(el);
    const input = within(el).getByRole("textbox");
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key });
}
/** The text of the dialog that a failed save shows (it waits for the dialog). */
export async function failedSaveText() {
    const dialog = await screen.findByRole("alertdialog");
    return within(dialog).getByText(/^Gagal menyimpan: /).textContent ?? "";
}
export function pasteInto(target, text) {
    fireEvent.paste(target, { clipboardData: { getData: () => text } });
}
/**
 * Holds every later call of `cmd` until `release` is called; the other
 * commands pass. Returns how many calls are waiting, for waitFor.
 */
export function holdCommand(cmd) {
    const bridge = window.__FISKORA__;
    const original = bridge.invoke.bind(bridge);
    const waiting = [];
    let held = true;
    bridge.invoke = (name, args, onEvent) => {
        if (name !== cmd || !held)
            return original(name, args, onEvent);
        return new Promise((resolve) => waiting.push(resolve)).then(() => original(name, args, onEvent));
    };
    return {
        waiting: () => waiting.length,
        release() {
            held = false;
            waiting.splice(0).forEach((go) => go());
        },
    };
}
