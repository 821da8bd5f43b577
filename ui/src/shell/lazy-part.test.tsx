import { act, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { lazyPart } from "./lazy-part";

function Counter({ open }: { open: boolean }) {
  const [n, setN] = useState(0);
  return open ? (
    <button type="button" onClick={() => setN(n + 1)}>
      counted {n}
    </button>
  ) : null;
}

describe("lazyPart", () => {
  it("loads nothing until first opened, then keeps the part mounted with its state", async () => {
    const load = vi.fn(() => Promise.resolve(Counter));
    const Part = lazyPart(load, (p: { open: boolean }) => p.open);
    const { rerender } = render(<Part open={false} />);
    expect(load).not.toHaveBeenCalled();
    expect(document.body.textContent).toBe("");

    rerender(<Part open />);
    const button = await screen.findByRole("button", { name: "counted 0" });
    await act(async () => button.click());
    rerender(<Part open={false} />);
    expect(screen.queryByRole("button")).toBeNull();
    rerender(<Part open />);
    expect(screen.getByRole("button", { name: "counted 1" })).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
