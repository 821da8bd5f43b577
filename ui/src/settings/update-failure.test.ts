import { describe, expect, it } from "vitest";
import { updateFailureText } from "./update-failure";

describe("the cause of a failed update check", () => {
  it.each([
    ["no update endpoint configured", /belum diatur/],
    ["the updater is not initialised", /belum siap/],
    ["update failed: Could not resolve host: updates.example", /tidak dapat dihubungi/],
    ["update failed: Timeout was reached", /tidak dapat dihubungi/],
    ["update failed: SSL certificate problem: certificate has expired", /Sambungan aman/],
    ["update failed: signature does not match", /Tanda tangan/],
    ["update failed: HTTP 503", /menjawab dengan galat/],
    ["update failed: manifest: version missing", /tidak terbaca/],
    ["something else", /log aplikasi/],
  ])("%s", (technical, plain) => {
    const text = updateFailureText(technical);
    expect(text).toMatch(plain);
    // The user never reads the technical text, nor the old catch-all.
    expect(text).not.toContain(technical);
  });

  it("the internet is named only when the network failed", () => {
    expect(updateFailureText("no update endpoint configured")).not.toMatch(/internet/);
    expect(updateFailureText(new Error("Could not connect to server"))).toMatch(/internet/);
  });
});
