import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";
afterEach(() => {
    cleanup();
    // Remembered choices (theme, active client) must not leak into the next test.
    if (typeof window !== "undefined")
        window.localStorage?.clear();
});
// The shared build machine can be slow; waits end as soon as their condition holds.
configure({ asyncUtilTimeout: 10000 });
// Radix Select under jsdom asks for these pointer and scrolling APIs (tests in the node
// environment have no DOM).
if (typeof Element !== "undefined" && !Element.prototype.hasPointerCapture) {
    Element.prototype.hasPointerCapture = () => false;
    Element.prototype.releasePointerCapture = () => { };
    Element.prototype.setPointerCapture = () => { };
}
if (typeof Element !== "undefined" && !Element.prototype.scrollIntoView) {
    Element.prototype.scrollIntoView = () => { };
}
// The command palette's list measures itself.
if (!("ResizeObserver" in globalThis)) {
    globalThis.ResizeObserver = class {
        observe() { }
        unobserve() { }
        disconnect() { }
    };
}
