import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { browserHistory, Link, memoryHistory, Router, useLocation, useNavigationGuard, type NavigationGuard } from "./router";

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function Guarded({ guard }: { guard: NavigationGuard }) {
  useNavigationGuard(guard);
  return null;
}

const shown = () => screen.getByTestId("path").textContent;

describe("the page's router", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it("a plain click on a link navigates; a modified click is left to the window", () => {
    const history = memoryHistory("/a");
    render(
      <Router history={history}>
        <Link to="/b">ke b</Link>
        <Where />
      </Router>,
    );
    const link = screen.getByRole("link", { name: "ke b" });
    expect(link.getAttribute("href")).toBe("/b");
    expect(fireEvent.click(link, { ctrlKey: true })).toBe(true); // not prevented
    expect(shown()).toBe("/a");
    fireEvent.click(link);
    expect(shown()).toBe("/b");
    expect(history.entries).toEqual(["/a", "/b"]);
  });

  it.each([
    ["stays", false, "/a", ["/a"]],
    ["goes", true, "/b", ["/a", "/b"]],
  ] as const)("a guard that answers later: the page %s", async (_, answer, path, entries) => {
    const history = memoryHistory("/a");
    let resolve!: (go: boolean) => void;
    const asked: string[] = [];
    const guard: NavigationGuard = (from, to) => {
      asked.push(`${from}->${to}`);
      return new Promise((r) => (resolve = r));
    };
    render(
      <Router history={history}>
        <Guarded guard={guard} />
        <Link to="/b">ke b</Link>
        <Link to="/a">ke a</Link>
        <Where />
      </Router>,
    );
    fireEvent.click(screen.getByRole("link", { name: "ke a" })); // the same path: not asked
    fireEvent.click(screen.getByRole("link", { name: "ke b" }));
    expect(asked).toEqual(["/a->/b"]);
    expect(shown()).toBe("/a"); // held while the question is open
    await act(async () => resolve(answer));
    expect(shown()).toBe(path);
    expect(history.entries).toEqual(entries);
  });

  it("back in the window's history asks the guard, shows the old path meanwhile and moves on if allowed", async () => {
    window.history.replaceState(null, "", "/a");
    const history = browserHistory();
    let answer = false;
    render(
      <Router history={history}>
        <Guarded guard={() => Promise.resolve(answer)} />
        <Where />
      </Router>,
    );
    const pop = async (path: string) => {
      window.history.replaceState(null, "", path);
      await act(async () => void window.dispatchEvent(new PopStateEvent("popstate")));
    };
    await pop("/b");
    expect([shown(), window.location.pathname]).toEqual(["/a", "/a"]);
    answer = true;
    await pop("/b");
    expect([shown(), window.location.pathname]).toEqual(["/b", "/b"]);
  });
});
