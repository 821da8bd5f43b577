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
// Parts that watch their own size find an observer (jsdom has no layout, so it never reports).
if (!("ResizeObserver" in globalThis)) {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}
