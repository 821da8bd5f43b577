import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { Dialog, DialogContent, DialogTitle, type DialogContentProps } from "./dialog";

function Harness(props: Omit<DialogContentProps, "children"> & { autoFocusName?: boolean }) {
  const [open, setOpen] = useState(false);
  const { autoFocusName, ...content } = props;
  return (
    <>
      <button onClick={() => setOpen(true)}>Buka</button>
      <p>di belakang</p>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent {...content}>
          <DialogTitle>Judul</DialogTitle>
          <a href="/x">tautan</a>
          <input aria-label="Kode" />
          <input aria-label="Nama" autoFocus={autoFocusName} />
        </DialogContent>
      </Dialog>
    </>
  );
}

function open(props: Parameters<typeof Harness>[0] = {}) {
  render(<Harness {...props} />);
  const opener = screen.getByRole("button", { name: "Buka" });
  opener.focus();
  fireEvent.click(opener);
  return { opener, dialog: screen.getByRole("dialog", { name: "Judul" }) };
}

describe("the dialog", () => {
  it("takes focus (the first field, not a link; an autofocused field keeps it) and hides the page behind it", () => {
    open();
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Kode" }));
    // Behind the dialog nothing is reachable by role any more; its own parts are.
    expect(screen.queryByRole("button", { name: "Buka" })).toBeNull();
    expect(screen.getByRole("button", { name: "Tutup" })).toBeTruthy();
  });

  it("keeps an autofocused field focused", () => {
    open({ autoFocusName: true });
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Nama" }));
  });

  it("cycles Tab within itself, both ways", () => {
    const { dialog } = open();
    const close = screen.getByRole("button", { name: "Tutup" });
    close.focus();
    fireEvent.keyDown(close, { key: "Tab" });
    expect(document.activeElement).toBe(screen.getByRole("link", { name: "tautan" }));
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(close);
    dialog.focus();
    fireEvent.keyDown(dialog, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(close);
  });

  it.each([
    ["Escape", (d: HTMLElement) => fireEvent.keyDown(d, { key: "Escape" })],
    ["a press outside", () => fireEvent.pointerDown(document.querySelector("[data-dialog-layer] > [aria-hidden]")!)],
    ["the close button", () => fireEvent.click(screen.getByRole("button", { name: "Tutup" }))],
  ])("closes on %s, shows the page again and gives focus back", async (_, act) => {
    const { opener, dialog } = open();
    act(dialog);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "Buka" })).toBe(opener);
    expect(document.body.querySelector("[aria-hidden=true], [inert]")).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });

  it("stays open when the caller prevents Escape and presses outside", () => {
    const prevent = (e: Event) => e.preventDefault();
    const onEscape = vi.fn(prevent);
    const { dialog } = open({ onEscapeKeyDown: onEscape, onPointerDownOutside: prevent, showClose: false });
    fireEvent.keyDown(dialog, { key: "Escape" });
    fireEvent.pointerDown(document.querySelector("[data-dialog-layer] > [aria-hidden]")!);
    expect(onEscape).toHaveBeenCalledOnce();
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(screen.queryByRole("button", { name: "Tutup" })).toBeNull();
  });
});
