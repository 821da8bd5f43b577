import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "@/test/fake-bridge";
import { externalTarget, LinkInterceptor } from "./link-interceptor";
const PAGE = "fiskora://localhost/settings/about";
function clickOn(html, over = {}) {
    const host = document.createElement("div");
    host.innerHTML = html;
    document.body.appendChild(host);
    const target = host.querySelector("[data-t]") ?? host.firstElementChild;
    return { defaultPrevented: false, button: 0, metaKey: false, ctrlKey: false, shiftKey: false, altKey: false, target, ...over };
}
describe("externalTarget", () => {
    it.each([
        ["a web address", '<a href="https://example.org/x">x</a>', "https://example.org/x"],
        ["an http address", '<a href="http://example.org">x</a>', "http://example.org/"],
        ["mail", '<a href="mailto:a@b.id">x</a>', "mailto:a@b.id"],
        ["telephone", '<a href="tel:+62211234">x</a>', "tel:+62211234"],
        ["a child of the link", '<a href="https://example.org"><span data-t>x</span></a>', "https://example.org/"],
        ["a page path", '<a href="/ratio">x</a>', null],
        ["a fragment", '<a href="#top">x</a>', null],
        ["an empty href", '<a href="">x</a>', null],
        ["a download link", '<a href="https://example.org/f.pdf" download>x</a>', null],
        ["no link", "<span>x</span>", null],
        ["another scheme", '<a href="ftp://example.org">x</a>', null],
    ])("%s", (_name, html, expected) => {
        expect(externalTarget(clickOn(html), PAGE)).toBe(expected);
    });
    it("treats an http address of the page's own origin as internal", () => {
        expect(externalTarget(clickOn('<a href="http://localhost:5173/x">x</a>'), "http://localhost:5173/ratio")).toBeNull();
    });
    it.each([
        ["already handled", { defaultPrevented: true }],
        ["secondary button", { button: 1 }],
        ["Ctrl held", { ctrlKey: true }],
        ["Meta held", { metaKey: true }],
        ["Shift held", { shiftKey: true }],
        ["Alt held", { altKey: true }],
    ])("leaves the click alone when %s", (_name, over) => {
        expect(externalTarget(clickOn('<a href="https://example.org">x</a>', over), PAGE)).toBeNull();
    });
});
describe("LinkInterceptor", () => {
    let bridge;
    beforeEach(() => {
        bridge = installFakeBridge();
    });
    afterEach(() => bridge.uninstall());
    it("opens an external link with the opener and cancels the navigation before page handlers run", () => {
        const pageHandler = vi.fn((e) => e.defaultPrevented);
        render(_jsxs(LinkInterceptor, { children: [_jsx("a", { href: "https://example.org/doc", onClick: (e) => pageHandler(e), children: "doc" }), _jsx("a", { href: "/equalisasi", children: "internal" })] }));
        const notCancelled = fireEvent.click(screen.getByText("doc"));
        expect(notCancelled).toBe(false);
        expect(pageHandler).toHaveReturnedWith(true);
        expect(bridge.calls).toEqual([{ cmd: "plugin:opener|open_url", args: { url: "https://example.org/doc" } }]);
        fireEvent.click(screen.getByText("internal"));
        fireEvent.click(screen.getByText("doc"), { ctrlKey: true });
        expect(bridge.calls).toHaveLength(1);
    });
});
