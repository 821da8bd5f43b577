import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { placeTooltip, Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "./tooltip";

function Marker() {
  return (
    <TooltipProvider delayDuration={300}>
      <Tooltip>
        <TooltipTrigger asChild>
          <button type="button">PPh 25</button>
        </TooltipTrigger>
        <TooltipContent side="top">Angsuran tidak cocok</TooltipContent>
      </Tooltip>
    </TooltipProvider>
  );
}

describe("Tooltip", () => {
  afterEach(() => vi.useRealTimers());

  it("opens after the delay for the pointer and at once for the focus; leaving, Escape and a click close it", () => {
    vi.useFakeTimers();
    render(<Marker />);
    const trigger = screen.getByRole("button", { name: "PPh 25" });
    fireEvent.pointerEnter(trigger, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(299));
    expect(screen.queryByRole("tooltip")).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    const tip = screen.getByRole("tooltip");
    expect(tip.textContent).toBe("Angsuran tidak cocok");
    expect(trigger.getAttribute("aria-describedby")).toBe(tip.id);
    fireEvent.pointerLeave(trigger);
    expect(screen.queryByRole("tooltip")).toBeNull();

    // Leaving before the delay is over: it never opens.
    fireEvent.pointerEnter(trigger, { pointerType: "mouse" });
    fireEvent.pointerLeave(trigger);
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.queryByRole("tooltip")).toBeNull();

    fireEvent.focus(trigger);
    expect(screen.getByRole("tooltip")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("tooltip")).toBeNull();
    fireEvent.pointerEnter(trigger, { pointerType: "mouse" });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.pointerDown(trigger);
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  const rect = (left: number, top: number, width: number, height: number) =>
    ({ left, top, width, height, right: left + width, bottom: top + height }) as DOMRect;
  const view = { width: 800, height: 600 };
  const box = { width: 100, height: 40 };
  it.each([
    ["above, centred, where there is room", rect(300, 200, 50, 20), "top", { left: 275, top: 156, side: "top" }],
    ["below a trigger at the window's top", rect(300, 10, 50, 20), "top", { left: 275, top: 34, side: "bottom" }],
    ["to the right, centred", rect(100, 200, 80, 20), "right", { left: 184, top: 190, side: "right" }],
    ["to the left of a trigger at the right edge", rect(740, 200, 50, 20), "right", { left: 636, top: 190, side: "left" }],
    ["inside the window along the side", rect(0, 200, 20, 20), "top", { left: 4, top: 156, side: "top" }],
  ] as const)("places it %s", (_name, trigger, side, want) => {
    expect(placeTooltip(trigger, box, side, 4, view)).toEqual(want);
  });
});
