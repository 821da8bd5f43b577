import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

afterEach(() => {
  cleanup();
  // Remembered choices (theme, active client) must not leak into the next test.
  if (typeof window !== "undefined") window.localStorage?.clear();
});

// The shared build machine can be slow; waits end as soon as their condition holds.
configure({ asyncUtilTimeout: 10000 });

// jsdom has no layout: the drop-down list scrolls its items into view.
if (typeof Element !== "undefined" && !Element.prototype.scrollIntoView) {
  Element.prototype.scrollIntoView = () => {};
}
// The command palette's list measures itself.
if (!("ResizeObserver" in globalThis)) {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}
