import { describe, expect, it } from "vitest";
import { resolveMerge, threeWayMerge } from "./conflict-merge";

const base = { a: 1, b: 2, nested: { x: 10, y: 20 }, list: [1, 2] };

describe("merging a pending document with the server's new copy", () => {
  it.each([
    ["only the user changed a value: theirs is kept", { ...base, a: 5 }, base, { ...base, a: 5 }, []],
    ["only the server changed a value: the server's is taken", base, { ...base, b: 7 }, { ...base, b: 7 }, []],
    ["both changed different values", { ...base, a: 5 }, { ...base, b: 7 }, { ...base, a: 5, b: 7 }, []],
    ["both changed one value alike", { ...base, a: 5 }, { ...base, a: 5 }, { ...base, a: 5 }, []],
    [
      "both changed one nested value differently",
      { ...base, nested: { x: 11, y: 20 } },
      { ...base, nested: { x: 12, y: 21 } },
      { ...base, nested: { x: 11, y: 21 } },
      [{ path: ["nested", "x"], mine: 11, server: 12 }],
    ],
    // A list is one value: two different lists are a conflict, never spliced together.
    ["both changed a list", { ...base, list: [1, 3] }, { ...base, list: [2, 2] }, { ...base, list: [1, 3] }, [{ path: ["list"], mine: [1, 3], server: [2, 2] }]],
    ["the server removed a value the user left alone", base, { a: 1, nested: base.nested, list: base.list }, { a: 1, nested: base.nested, list: base.list }, []],
    ["the server removed a value the user changed", { ...base, b: 3 }, { a: 1, nested: base.nested, list: base.list }, { ...base, b: 3 }, [{ path: ["b"], mine: 3, server: undefined }]],
  ])("%s", (_, mine, server, merged, conflicts) => {
    const merge = threeWayMerge<Record<string, unknown>>(base, mine, server);
    expect(merge.conflicts).toEqual(conflicts);
    expect(merge.merged).toEqual(merged);
  });

  it("takes the chosen side of each conflict and leaves the merged values as they are", () => {
    const merge = threeWayMerge<Record<string, unknown>>(base, { ...base, a: 5, b: 6 }, { ...base, a: 8, b: 9, nested: { x: 0, y: 20 } });
    const doc = resolveMerge(merge, (c) => (c.path[0] === "a" ? "server" : "mine"));
    expect(doc).toEqual({ ...base, a: 8, b: 6, nested: { x: 0, y: 20 } });
    // The merge itself is not changed by a resolution.
    expect(merge.merged).toEqual({ ...base, a: 5, b: 6, nested: { x: 0, y: 20 } });
  });
});
