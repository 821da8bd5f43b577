import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { selectionKey, type KeyInput } from "@/views/shared/editing/grid-keys";
import { ShortcutsHelp } from "@/shell/shortcuts-help";

const panel = () => screen.queryByRole("dialog", { name: "Pintasan Keyboard" });

/** The listed key texts of one section of the panel. */
function listedKeys(section: string): string[] {
  return within(screen.getByRole("region", { name: section }))
    .getAllByRole("term")
    .map((dt) => dt.textContent ?? "");
}

describe("the shortcuts help panel", () => {
  it.each([
    ["F1", { key: "F1" }],
    ["?", { key: "?" }],
  ])("opens with %s and closes with Esc", async (_name, key) => {
    render(<ShortcutsHelp />);
    expect(panel()).toBeNull();
    fireEvent.keyDown(document.body, key);
    expect(await screen.findByRole("dialog", { name: "Pintasan Keyboard" })).toBeTruthy();
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(panel()).toBeNull());
  });

  it("does not open for a ? typed into a field, but does for F1 there", async () => {
    render(
      <>
        <input aria-label="Cari" />
        <ShortcutsHelp />
      </>,
    );
    const field = screen.getByRole("textbox", { name: "Cari" });
    await userEvent.type(field, "a?b");
    expect(field).toHaveProperty("value", "a?b");
    expect(panel()).toBeNull();
    fireEvent.keyDown(field, { key: "F1" });
    expect(await screen.findByRole("dialog", { name: "Pintasan Keyboard" })).toBeTruthy();
  });

  it("lists the working-paper keys and the grid keys, each one a key the grid acts on", () => {
    render(<ShortcutsHelp />);
    fireEvent.keyDown(document.body, { key: "F1" });
    expect(listedKeys("Umum")).toContain("Ctrl+K");
    expect(listedKeys("Kertas kerja")).toEqual(
      expect.arrayContaining(["Ctrl+S", "Ctrl+E", "Ctrl+Z", "Ctrl+Y atau Ctrl+Shift+Z", "Ctrl+Shift+T"]),
    );
    // Each grid entry of the panel, with the keys it stands for: the grid's key map has to act on them.
    const grid: Array<[string, KeyInput[]]> = [
      ["Enter atau F2", [{ key: "Enter" }, { key: "F2" }]],
      ["Esc", [{ key: "Escape" }]],
      ["Tab / Shift+Tab", [{ key: "Tab" }, { key: "Tab", shiftKey: true }]],
      ["Home / End", [{ key: "Home" }, { key: "End" }]],
      ["Ctrl+Home / Ctrl+End", [{ key: "Home", ctrlKey: true }, { key: "End", ctrlKey: true }]],
      ["Ctrl+Panah", ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"].map((key) => ({ key, ctrlKey: true }))],
      ["Panah", [{ key: "ArrowDown" }]],
      ["Shift+Panah", [{ key: "ArrowRight", shiftKey: true }]],
      ["Delete atau Backspace", [{ key: "Delete" }, { key: "Backspace" }]],
    ];
    const listed = listedKeys("Tabel");
    for (const [text, inputs] of grid) {
      expect(listed, text).toContain(text);
      for (const input of inputs) expect(selectionKey(input).kind, `${text}: ${JSON.stringify(input)}`).not.toBe("none");
    }
  });
});
