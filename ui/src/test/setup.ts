import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

afterEach(() => {
  cleanup();
});

// The shared build machine can be slow; waits end as soon as their condition holds.
configure({ asyncUtilTimeout: 10000 });

// Radix Select under jsdom asks for these pointer and scrolling APIs (tests in the node
// environment have no DOM).
if (typeof Element !== "undefined" && !Element.prototype.hasPointerCapture) {
  Element.prototype.hasPointerCapture = () => false;
  Element.prototype.releasePointerCapture = () => {};
  Element.prototype.setPointerCapture = () => {};
}
if (typeof Element !== "undefined" && !Element.prototype.scrollIntoView) {
  Element.prototype.scrollIntoView = () => {};
}
