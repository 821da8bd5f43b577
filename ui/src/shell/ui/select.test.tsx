import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { Dialog, DialogContent, DialogTitle } from "./dialog";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./select";

const KINDS = ["PPh 21", "PPh 25", "PPh 29", "PPN"];

function Kind({ initial = "", onChange = () => {} }: { initial?: string; onChange?(v: string): void }) {
  const [value, setValue] = useState(initial);
  return (
    <Select
      value={value}
      onValueChange={(v) => {
        onChange(v);
        setValue(v);
      }}
    >
      <SelectTrigger aria-label="Jenis pajak">
        <SelectValue placeholder="Pilih jenis" />
      </SelectTrigger>
      <SelectContent>
        {KINDS.map((k) => (
          <SelectItem key={k} value={k} disabled={k === "PPh 25"}>
            {k}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

const combo = () => screen.getByRole("combobox", { name: "Jenis pajak" });
const key = (k: string) => fireEvent.keyDown(document.activeElement!, { key: k });

describe("the drop-down list", () => {
  it("shows the placeholder, then the chosen item's text; only the open list is in the page", () => {
    render(<Kind />);
    expect(combo().textContent).toBe("Pilih jenis");
    expect(document.querySelectorAll("[role=option]")).toHaveLength(0);
    fireEvent.click(combo());
    expect(combo().getAttribute("aria-expanded")).toBe("true");
    fireEvent.click(screen.getByRole("option", { name: "PPN" }));
    expect(combo().textContent).toBe("PPN");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(document.activeElement).toBe(combo());
  });

  it("by keyboard: opens on the chosen item, skips disabled ones, jumps by letters, chooses with Enter", () => {
    const onChange = vi.fn();
    render(<Kind initial="PPh 21" onChange={onChange} />);
    combo().focus();
    key("ArrowDown");
    expect(document.activeElement).toBe(screen.getByRole("option", { name: "PPh 21", selected: true }));
    key("ArrowDown"); // PPh 25 is disabled
    expect(document.activeElement?.textContent).toBe("PPh 29");
    key("End");
    expect(document.activeElement?.textContent).toBe("PPN");
    key("Home");
    key("p");
    key("p");
    key("n");
    expect(document.activeElement?.textContent).toBe("PPN");
    key("Enter");
    expect(onChange).toHaveBeenCalledWith("PPN");
    expect(combo().textContent).toBe("PPN");
    expect(document.activeElement).toBe(combo());
  });

  it("choosing the item already chosen reports no change", () => {
    const onChange = vi.fn();
    render(<Kind initial="PPN" onChange={onChange} />);
    fireEvent.click(combo());
    fireEvent.click(screen.getByRole("option", { name: "PPN" }));
    expect(onChange).not.toHaveBeenCalled();
  });

  it("inside a dialog, Escape closes the list and leaves the dialog open; a press outside closes the list", () => {
    render(
      <Dialog open onOpenChange={() => {}}>
        <DialogContent>
          <DialogTitle>Pembayaran</DialogTitle>
          <Kind />
        </DialogContent>
      </Dialog>,
    );
    fireEvent.click(combo());
    key("Escape");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(document.activeElement).toBe(combo());
    fireEvent.click(combo());
    fireEvent.pointerDown(screen.getByRole("heading", { name: "Pembayaran" }));
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});
