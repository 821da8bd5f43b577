import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { notify } from "./notify";
import { ThemeProvider } from "./theme-provider";
import { Toaster } from "./toaster";

describe("notify", () => {
  it("keeps the toasts asked for before the toaster is up and shows them once it is", async () => {
    notify.success("Klien ditambahkan", { description: "FSK · PT Fiskora" });
    notify.warning("Cadangan otomatis gagal");
    const { unmount } = render(
      <ThemeProvider>
        <Toaster />
      </ThemeProvider>,
    );
    expect(await screen.findByText("FSK · PT Fiskora")).toBeTruthy();
    const titles = [...document.querySelectorAll("[data-sonner-toast] [data-title]")].map((t) => t.textContent);
    expect(titles).toEqual(expect.arrayContaining(["Klien ditambahkan", "Cadangan otomatis gagal"]));

    // One asked for while it is up shows at once.
    notify.error("Gagal menambah klien");
    expect(await screen.findByText("Gagal menambah klien")).toBeTruthy();
    unmount();
  });
});
