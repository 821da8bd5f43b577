import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { currentToasts, toast } from "./notify";
import { Toaster } from "./toaster";

describe("toasts", () => {
  afterEach(() => {
    vi.useRealTimers();
    for (const t of currentToasts()) toast.dismiss(t.id);
  });

  it("keeps the toasts asked for before the toaster is up and shows them once it is", async () => {
    toast.success("Klien ditambahkan", { description: "FSK · PT Fiskora" });
    toast.warning("Cadangan otomatis gagal");
    const { unmount } = render(<Toaster />);
    expect(await screen.findByText("FSK · PT Fiskora")).toBeTruthy();
    const titles = [...document.querySelectorAll("[data-toast] [data-title]")].map((t) => t.textContent);
    expect(titles).toEqual(expect.arrayContaining(["Klien ditambahkan", "Cadangan otomatis gagal"]));

    // One asked for while it is up shows at once.
    toast.error("Gagal menambah klien");
    expect(await screen.findByText("Gagal menambah klien")).toBeTruthy();
    unmount();
  });

  const titles = () => [...document.querySelectorAll("[data-toast] [data-title]")].map((t) => t.textContent);

  it("shows three at a time; each goes after its time, which stops while the pointer is on it", () => {
    vi.useFakeTimers();
    render(<Toaster />);
    act(() => {
      toast.info("satu");
      toast.info("dua", { duration: 10000 });
      toast.info("tiga");
      toast.info("empat");
    });
    expect(titles()).toEqual(["satu", "dua", "tiga"]);
    fireEvent.mouseEnter(screen.getByText("satu").closest("li")!);
    act(() => vi.advanceTimersByTime(4000));
    // "tiga" went, "empat" took its place; "satu" stays while pointed at.
    expect(titles()).toEqual(["satu", "dua", "empat"]);
    fireEvent.mouseLeave(screen.getByText("satu").closest("li")!);
    act(() => vi.advanceTimersByTime(4000));
    expect(titles()).toEqual(["dua"]);
    act(() => vi.advanceTimersByTime(2000));
    expect(titles()).toEqual([]);
  });

  it("an action runs once and closes its toast", () => {
    render(<Toaster />);
    const onClick = vi.fn();
    act(() => void toast.success("PDF tersimpan", { description: "/tmp/a.pdf", action: { label: "Buka Folder", onClick } }));
    fireEvent.click(screen.getByRole("button", { name: "Buka Folder" }));
    expect(onClick).toHaveBeenCalledOnce();
    expect(screen.queryByText("PDF tersimpan")).toBeNull();
  });
});
