// @vitest-environment node
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

// English labels the program once showed. Each one, as a whole quoted string or a
// JSX text, is a label the user would read again: the test names file and line.
const ENGLISH = [
  "Ratio Dashboard",
  "Ticker Info",
  "Ticker Code",
  "Ticker Management",
  "Data Integrity",
  "View",
  "Edit",
  "Stable Release",
  "Home",
  "Settings",
  "About",
  "Configuration",
  "Tax Modules",
  "Tax Compliance",
  "Financial Analysis",
  "System Settings",
  "Toggle Sidebar",
  "Ticker",
  "Database Error",
  "Failed to load tickers",
  "Reload Webview",
  "Breadcrumb",
];

// English words that once opened a text the user reads ("Error: …").
const ENGLISH_OPENINGS = ["Error:"];

const root = fileURLToPath(new URL(".", import.meta.url));

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) return name === "test" ? [] : sources(full);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [full] : [];
  });
}

/** Lines where a label stands alone in quotes or between JSX tags; key names compared in code are not labels. */
function englishLabels(text: string): string[] {
  const hits: string[] = [];
  text.split("\n").forEach((line, i) => {
    if (/\.key\s*===|key:\s*"|^\s*(\/\/|\/?\*)/.test(line)) return;
    for (const label of ENGLISH) {
      const quoted = new RegExp(`(["'\`])${label}\\1`);
      const jsxText = new RegExp(`>\\s*${label}\\s*<`);
      if (quoted.test(line) || jsxText.test(line)) hits.push(`${i + 1}: ${label}`);
    }
    for (const opening of ENGLISH_OPENINGS) {
      if (new RegExp(`([>"'\`])\\s*${opening}`).test(line)) hits.push(`${i + 1}: ${opening}`);
    }
  });
  return hits;
}

describe("labels are Indonesian", () => {
  it("finds an English label in quotes and in JSX, not in a key comparison", () => {
    expect(
      englishLabels(
        '<Button>View</Button>\nlabel: "Ticker Info",\nif (e.key === "Home") return;\n// "Edit" in a comment\n/** The "Ticker Code" card */\n' +
          '<p>Error: {error.message}</p>\nconsole.error("[Store] load Error:", e);\n<nav aria-label="Ticker">',
      ),
    ).toEqual(["1: View", "2: Ticker Info", "6: Error:", "8: Ticker"]);
  });

  it("no source file of the page shows one of the English labels", () => {
    const found = sources(root).flatMap((file) =>
      englishLabels(readFileSync(file, "utf8")).map((hit) => `${path.relative(root, file)}:${hit}`),
    );
    expect(found).toEqual([]);
  });
});
