import { jsx as _jsx } from "react/jsx-runtime";
import { act, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { isThemeToggleKey, modeFrom, toggledMode } from "./theme";
import { ThemeProvider } from "./theme-provider";
function key(over = {}) {
    return { key: "d", repeat: false, metaKey: false, ctrlKey: false, altKey: false, target: document.body, ...over };
}
function element(html) {
    const host = document.createElement("div");
    host.innerHTML = html;
    document.body.appendChild(host);
    return host.querySelector("[data-t]");
}
describe("theme key rule", () => {
    it.each([
        ["d", key(), true],
        ["D", key({ key: "D" }), true],
        ["another key", key({ key: "e" }), false],
        ["repeated", key({ repeat: true }), false],
        ["with Ctrl", key({ ctrlKey: true }), false],
        ["with Meta", key({ metaKey: true }), false],
        ["with Alt", key({ altKey: true }), false],
    ])("%s → %j", (_name, e, expected) => {
        expect(isThemeToggleKey(e)).toBe(expected);
    });
    it.each([
        ["an input", '<input data-t />'],
        ["a text area", "<textarea data-t></textarea>"],
        ["a select list", "<select data-t></select>"],
        ["inside an editable element", '<div contenteditable="true"><span data-t>x</span></div>'],
        ["an open drop-down list", '<div role="listbox"><div role="option" data-t>2024</div></div>'],
        ["a focused editing grid", '<div role="grid" tabindex="0" data-t><div data-row="0">NORMAL</div></div>'],
        ["a cell of a grid", '<div role="grid"><span data-t>1.500</span></div>'],
        ["a box drawn by the page", '<div role="textbox" tabindex="0" data-t></div>'],
    ])("is ignored when typed into %s", (_name, html) => {
        expect(isThemeToggleKey(key({ target: element(html) }))).toBe(false);
    });
    it.each([
        ["dark", false, "light"],
        ["light", true, "dark"],
        ["system", true, "light"],
        ["system", false, "dark"],
    ])("toggles %s (system dark %j) to %s", (mode, dark, next) => {
        expect(toggledMode(mode, dark)).toBe(next);
    });
    it.each([["dark", "dark"], ["light", "light"], ["system", "system"], ["blue", "system"], [null, "system"]])("reads stored %j as %j", (stored, mode) => {
        expect(modeFrom(stored)).toBe(mode);
    });
});
describe("ThemeProvider", () => {
    let systemDark = true;
    beforeEach(() => {
        localStorage.clear();
        document.documentElement.className = "";
        document.head.innerHTML = "";
        systemDark = true;
        vi.stubGlobal("matchMedia", (q) => ({
            matches: q.includes("dark") && systemDark,
            addEventListener: () => { },
            removeEventListener: () => { },
        }));
    });
    afterEach(() => vi.unstubAllGlobals());
    it("applies the system mode and toggles it with d, storing the choice", () => {
        render(_jsx(ThemeProvider, { children: _jsx("input", { "aria-label": "field" }) }));
        expect(document.documentElement.classList.contains("dark")).toBe(true);
        fireEvent.keyDown(document.querySelector("input"), { key: "d" });
        expect(localStorage.getItem("theme")).toBeNull();
        fireEvent.keyDown(document.body, { key: "d" });
        expect(localStorage.getItem("theme")).toBe("light");
        expect(document.documentElement.className).toBe("light");
    });
    it("follows a change of the stored theme made by another window", () => {
        localStorage.setItem("theme", "light");
        render(_jsx(ThemeProvider, { children: "x" }));
        expect(document.documentElement.className).toBe("light");
        act(() => {
            window.dispatchEvent(new StorageEvent("storage", { key: "theme", newValue: "dark" }));
        });
        expect(document.documentElement.className).toBe("dark");
        systemDark = false;
        act(() => {
            window.dispatchEvent(new StorageEvent("storage", { key: "theme", newValue: "purple" }));
        });
        expect(document.documentElement.className).toBe("light");
    });
    it("switches transitions off around the change and removes the guard two frames later", () => {
        const frames = [];
        vi.stubGlobal("requestAnimationFrame", (cb) => frames.push(cb));
        render(_jsx(ThemeProvider, { children: "x" }));
        const guard = () => [...document.head.querySelectorAll("style")].filter((s) => s.textContent.includes("transition:none"));
        expect(guard()).toHaveLength(1);
        frames.shift()(0);
        expect(guard()).toHaveLength(1);
        frames.shift()(0);
        expect(guard()).toHaveLength(0);
    });
});
