import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { readRememberedYear, useRememberedYear } from "./remembered-year";

afterEach(() => window.localStorage.clear());

describe("the remembered year", () => {
  it("is kept per client and per view, and comes back for a client switched to again", () => {
    const { result, rerender } = renderHook(({ id, view }) => useRememberedYear(id, view, 2026), {
      initialProps: { id: "a", view: "spt-masa-ppn" },
    });
    expect(result.current[0]).toBe(2026);
    act(() => result.current[1](2023));
    expect(result.current[0]).toBe(2023);
    rerender({ id: "b", view: "spt-masa-ppn" });
    expect(result.current[0]).toBe(2026);
    rerender({ id: "a", view: "equalisasi" });
    expect(result.current[0]).toBe(2026);
    rerender({ id: "a", view: "spt-masa-ppn" });
    expect(result.current[0]).toBe(2023);
  });

  it.each([
    ["a year no longer in the list", "2015"],
    ["a text that is no year", "x"],
  ])("falls back for %s", (_, stored) => {
    window.localStorage.setItem("fiskora.year.spt-masa-ppn.a", stored);
    expect(readRememberedYear("a", "spt-masa-ppn", 2026)).toBe(2026);
  });
});
