// Closing a cell's box: a key that closes it gives the table the focus before
// the table is drawn again, so the blur that follows must not commit a second
// time, and a box left by a click elsewhere keeps the focus where it went.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { RowDefinition } from "@/views/shared/row-definition";
import { EditingGrid, type CellChange, type CellContent } from "./editing-grid";

const ROWS: RowDefinition[] = [
  { id: "a", uraian: "Baris A" },
  { id: "b", uraian: "Baris B" },
];
const COLUMNS = ["2023", "2024"];

function Fixture({ onChanges }: { onChanges: (changes: CellChange[]) => void }) {
  const [values, setValues] = useState<Record<string, number>>({ "a:0": 1, "a:1": 2, "b:0": 3, "b:1": 4 });
  const cell = (row: RowDefinition, col: number): CellContent => ({ value: values[`${row.id}:${col}`] ?? 0, kind: "number", inputs: true });
  return (
    <>
      <EditingGrid
        rows={ROWS}
        columns={COLUMNS}
        minColumnWidth={80}
        isEditing
        cell={cell}
        onChanges={(changes) => {
          onChanges(changes);
          setValues((v) => ({ ...v, ...Object.fromEntries(changes.map((c) => [`${c.row.id}:${c.col}`, Number(c.value)])) }));
        }}
      />
      <button type="button">Lain</button>
      <button type="button" onClick={() => setValues((v) => ({ ...v, "a:0": 42 }))}>
        Ganti
      </button>
    </>
  );
}

const cellAt = (row: number, col: number) => screen.getByRole("grid").querySelector<HTMLElement>(`[data-row="${row}"][data-col="${col}"]`)!;

function openAndType(row: number, col: number, text: string) {
  fireEvent.click(cellAt(row, col));
  const input = within(cellAt(row, col)).getByRole("textbox");
  expect(document.activeElement).toBe(input);
  fireEvent.change(input, { target: { value: text } });
  return input;
}

describe("closing a cell's box", () => {
  it.each([
    { key: "Enter", committed: true, next: [1, 0] },
    { key: "Tab", committed: true, next: [0, 1] },
    { key: "Escape", committed: false, next: [0, 0] },
  ])("with $key: the table has the focus, the box is gone, one change at most", ({ key, committed, next }) => {
    const onChanges = vi.fn();
    render(<Fixture onChanges={onChanges} />);
    const input = openAndType(0, 0, "99");
    fireEvent.keyDown(input, { key });
    // The box's blur came while it closed: it must have added nothing.
    expect(onChanges).toHaveBeenCalledTimes(committed ? 1 : 0);
    if (committed) expect(onChanges.mock.calls[0]![0]).toMatchObject([{ row: ROWS[0], col: 0, value: 99 }]);
    const grid = screen.getByRole("grid");
    expect(document.activeElement).toBe(grid);
    expect(grid.querySelector("input")).toBeNull();
    expect(cellAt(0, 0).textContent).toContain(committed ? "99" : "1");
    expect(cellAt(next[0]!, next[1]!).hasAttribute("data-selected")).toBe(true);
    // The keys are the table's again at once.
    fireEvent.keyDown(grid, { key: "ArrowRight" });
    expect(cellAt(next[0]!, 1).hasAttribute("data-selected")).toBe(true);
  });

  it("left for another control: commits once and leaves the focus there", () => {
    const onChanges = vi.fn();
    render(<Fixture onChanges={onChanges} />);
    openAndType(1, 1, "7");
    const other = screen.getByRole("button", { name: "Lain" });
    act(() => other.focus());
    expect(onChanges).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(other);
    expect(cellAt(1, 1).textContent).toContain("7");
  });
});

describe("opening a cell's box", () => {
  it("a box opened by a typed key holds that key; the next box holds its own figure, wholly selected", () => {
    const onChanges = vi.fn();
    render(<Fixture onChanges={onChanges} />);
    const grid = screen.getByRole("grid");
    fireEvent.click(cellAt(0, 0));
    fireEvent.keyDown(within(cellAt(0, 0)).getByRole("textbox"), { key: "Escape" });
    fireEvent.keyDown(grid, { key: "5" });
    const typed = within(cellAt(0, 0)).getByRole<HTMLInputElement>("textbox");
    expect([typed.value, typed.selectionStart, typed.selectionEnd]).toEqual(["5", 1, 1]);
    fireEvent.keyDown(typed, { key: "Escape" });
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    fireEvent.keyDown(grid, { key: "Enter" });
    const next = within(cellAt(1, 0)).getByRole<HTMLInputElement>("textbox");
    expect([next.value, next.selectionStart, next.selectionEnd]).toEqual(["3", 0, 1]);
    fireEvent.keyDown(next, { key: "Escape" });
    expect(onChanges).not.toHaveBeenCalled();
    expect(cellAt(0, 0).textContent).toContain("1");
  });

  it("a figure that changes while its box is open becomes the box's text", () => {
    render(<Fixture onChanges={vi.fn()} />);
    const input = openAndType(0, 0, "99") as HTMLInputElement;
    // A change from elsewhere (an undo, a save by someone else) while the box stays open.
    act(() => within(document.body).getByRole("button", { name: "Ganti" }).click());
    expect(within(cellAt(0, 0)).getByRole<HTMLInputElement>("textbox")).toBe(input);
    expect(input.value).toBe("42");
  });
});
