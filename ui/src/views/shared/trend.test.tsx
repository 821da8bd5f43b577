import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { trendChange } from "./trend";
import { TrendMarker } from "./trend-marker";

describe("trendChange", () => {
  it.each([
    [150, 200, false, { direction: "down", favourable: false, text: "-25,0%" }],
    [150, 200, true, { direction: "down", favourable: true, text: "-25,0%" }],
    [300, 200, false, { direction: "up", favourable: true, text: "+50,0%" }],
    // Just past the smallest change that shows (0,05%, which reads "+0,1%").
    [100.06, 100, false, { direction: "up", favourable: true, text: "+0,1%" }],
    [99.94, 100, true, { direction: "down", favourable: true, text: "-0,1%" }],
    [-50, -100, false, { direction: "up", favourable: true, text: "+50,0%" }],
    [Number.NaN, 100, false, { text: "-" }],
    [Number.POSITIVE_INFINITY, 100, false, { text: "-" }],
  ])("%j against %j (invert %j)", (current, previous, invert, expected) => {
    expect(trendChange(current, previous, invert)).toMatchObject(expected);
  });

  it.each([
    [100, 0],
    [undefined, 100],
    [100, null],
    // No change, or one that rounds to 0,0%: no arrow that says better or worse.
    [200, 200],
    [100.04, 100],
    [99.96, 100],
    [0.1 + 0.2, 0.3],
  ])("shows nothing for %j against %j", (current, previous) => {
    expect(trendChange(current, previous)).toBeNull();
  });
});

describe("TrendMarker", () => {
  it("draws nothing for a previous value of 0", () => {
    const { container } = render(<TrendMarker current={5} previous={0} />);
    expect(container.innerHTML).toBe("");
  });

  it("turns red to green with invertPolarity for the same fall", () => {
    const plain = render(<TrendMarker current={150} previous={200} />);
    expect(plain.container.firstElementChild!.className).toContain("text-rose-600");
    expect(plain.container.textContent).toBe("-25,0%");
    plain.unmount();
    const inverted = render(<TrendMarker current={150} previous={200} invertPolarity />);
    expect(inverted.container.firstElementChild!.className).toContain("text-emerald-600");
    expect(inverted.container.querySelector("svg")!.getAttribute("class")).toContain("rotate-180");
  });
});
