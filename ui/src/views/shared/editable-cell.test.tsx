import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditableCell, type CellValue } from "./editable-cell";

afterEach(() => vi.restoreAllMocks());

function setup(value: CellValue, type: "text" | "number" = "number", props: { readonly?: boolean; isCalculated?: boolean } = {}) {
  const onCommit = vi.fn();
  const utils = render(
    <div>
      <EditableCell value={value} type={type} onCommit={onCommit} {...props} />
      <button type="button">elsewhere</button>
    </div>,
  );
  return { onCommit, ...utils };
}

describe("EditableCell", () => {
  it("shows numbers in the id-ID format and texts as given", () => {
    setup(1250000.5);
    expect(screen.getByText("1.250.000,5")).toBeTruthy();
    setup("not a number");
    expect(screen.getByText("0")).toBeTruthy();
  });

  it("opens with the raw value selected and commits the number on Enter", async () => {
    const user = userEvent.setup();
    const { onCommit } = setup(1250000);
    await user.click(screen.getByText("1.250.000"));
    const box = screen.getByRole("textbox") as HTMLInputElement;
    expect(box.value).toBe("1250000");
    expect(document.activeElement).toBe(box);
    expect([box.selectionStart, box.selectionEnd]).toEqual([0, 7]);
    await user.keyboard("2500.75{Enter}");
    expect(onCommit).toHaveBeenCalledExactlyOnceWith(2500.75);
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it("Escape restores and calls nothing; leaving the box commits", async () => {
    const user = userEvent.setup();
    const { onCommit } = setup("PT Lama", "text");
    await user.click(screen.getByText("PT Lama"));
    await user.keyboard("{Control>}a{/Control}PT Baru{Escape}");
    expect(onCommit).not.toHaveBeenCalled();
    expect(screen.getByText("PT Lama")).toBeTruthy();

    await user.click(screen.getByText("PT Lama"));
    await user.keyboard("{Control>}a{/Control}PT Baru");
    await user.click(screen.getByText("elsewhere"));
    expect(onCommit).toHaveBeenCalledExactlyOnceWith("PT Baru");
  });

  it("commits an unchanged value too", async () => {
    const user = userEvent.setup();
    const { onCommit } = setup(7);
    await user.click(screen.getByText("7"));
    await user.keyboard("{Enter}");
    expect(onCommit).toHaveBeenCalledWith(7);
  });

  it.each([
    ["", 0],
    ["  ", 0],
    [" -12.5 ", -12.5],
  ])("commits %j as %j", async (typed, expected) => {
    const user = userEvent.setup();
    const { onCommit } = setup(99);
    await user.click(screen.getByText("99"));
    const box = screen.getByRole("textbox");
    fireEvent.change(box, { target: { value: typed } });
    await user.keyboard("{Enter}");
    expect(onCommit).toHaveBeenCalledWith(expected);
  });

  it.each([["1.500.000"], ["1,5"], ["satu"]])("keeps the old value and warns for %j", async (typed) => {
    const warning = vi.spyOn(toast, "warning");
    const user = userEvent.setup();
    const { onCommit } = setup(99);
    await user.click(screen.getByText("99"));
    fireEvent.change(screen.getByRole("textbox"), { target: { value: typed } });
    await user.keyboard("{Enter}");
    expect(onCommit).not.toHaveBeenCalled();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByText("99")).toBeTruthy();
    expect(warning).toHaveBeenCalledWith(
      expect.any(String),
      expect.objectContaining({ description: expect.stringMatching(/tanpa pemisah ribuan.*titik/) }),
    );
  });

  it.each([[{ readonly: true }], [{ isCalculated: true }]])("does not open when %j", async (flags) => {
    const user = userEvent.setup();
    setup(5, "number", flags);
    await user.click(screen.getByText("5"));
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it("resets an open box when the owner passes a new value", async () => {
    const user = userEvent.setup();
    const onCommit = vi.fn();
    const { rerender } = render(<EditableCell value={1} type="number" onCommit={onCommit} />);
    await user.click(screen.getByText("1"));
    await user.keyboard("{Control>}a{/Control}55");
    rerender(<EditableCell value={2} type="number" onCommit={onCommit} />);
    expect((screen.getByRole("textbox") as HTMLInputElement).value).toBe("2");
  });
});
