// Page-only checks of the shell in headless Chromium: the built page is served with an
// index.html fallback, and a stand-in host bridge keeps its entities in localStorage so that a
// second page load sees the same store, as a restart of the program would.
// Run from the repository root: node --test tests/e2e/page-shell-chromium.test.mjs
// It builds the page into a temporary folder first, unless $FISKORA_PAGE_DIST names a built page.
// Screenshots go to $FISKORA_E2E_ARTIFACTS or a temporary folder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { standInHost } from "./stand-in-host.mjs";

const root = fileURLToPath(new URL("../../", import.meta.url));
let dist = process.env.FISKORA_PAGE_DIST;
let ownDist = null;
const require = createRequire(join(root, "ui/package.json"));
const { chromium } = require("playwright-core");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2", ".svg": "image/svg+xml" };

let server;
let base;
let profile;
let context;
const shots = process.env.FISKORA_E2E_ARTIFACTS || mkdtempSync(join(tmpdir(), "fiskora-shots-"));

before(async () => {
  if (!dist) {
    ownDist = mkdtempSync(join(tmpdir(), "fiskora-page-"));
    const built = spawnSync("npx", ["vite", "build", "--bypass-lock", "--outDir", ownDist, "--emptyOutDir", "-l", "warn"], {
      cwd: join(root, "ui"),
      encoding: "utf8",
    });
    assert.equal(built.status, 0, `page build failed: ${built.stderr}`);
    dist = ownDist;
  }
  assert.ok(existsSync(join(dist, "index.html")), `no built page in ${dist}`);
  server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    let file = join(dist, path);
    if (!file.startsWith(dist) || !existsSync(file) || path === "/") file = join(dist, "index.html");
    res.setHeader("Content-Type", TYPES[extname(file)] ?? "application/octet-stream");
    res.end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  base = `http://127.0.0.1:${server.address().port}`;
  profile = mkdtempSync(join(tmpdir(), "fiskora-chromium-"));
  mkdirSync(shots, { recursive: true });
  context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  // A short delay per reply, as a real round trip has, so that the loading screen is drawn.
  await context.addInitScript(standInHost, { delay: 150 });
});

after(async () => {
  await context?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
  if (ownDist) rmSync(ownDist, { recursive: true, force: true });
});

const tickerCount = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("__fake_entities") || "[]").filter((e) => e.entity_type === "ticker").length);

test("first start, restart, reload on a settings page, theme key", async () => {
  const page = await context.newPage();

  await page.goto(`${base}/`);
  await page.getByText("Menyiapkan data WP Anda...").waitFor();
  // An empty store: the guide adds the first client, then the page lands on its ratio view.
  await page.getByRole("heading", { name: "Tambahkan klien pertama Anda" }).waitFor();
  assert.equal(await tickerCount(page), 0);
  await page.getByLabel("Kode Klien").fill("fsk");
  await page.getByLabel("Nama Perusahaan").fill("PT Fiskora");
  await page.getByRole("button", { name: "Tambah Klien" }).click();
  await page.getByText("Klien ditambahkan").waitFor();
  await page.waitForURL(`${base}/ratio`);
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  assert.equal(await page.title(), "Fiskora");
  assert.equal(await tickerCount(page), 1);

  // The fonts come from the page's own folder.
  const fonts = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].filter((f) => f.status === "loaded").map((f) => `${f.family} ${f.weight}`);
  });
  assert.ok(fonts.includes("Geist 400"), `fonts: ${fonts}`);

  await page.reload();
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  assert.equal(await tickerCount(page), 1);

  await page.goto(`${base}/settings/ticker`);
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  await page.reload();
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  assert.equal(new URL(page.url()).pathname, "/settings/ticker");

  await page.goto(`${base}/ratio`);
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  const before = await page.evaluate(() => document.documentElement.className);
  await page.locator("body").press("d");
  const afterToggle = await page.evaluate(() => document.documentElement.className);
  assert.notEqual(afterToggle, before);
  assert.equal(await page.evaluate(() => localStorage.getItem("theme")), afterToggle);
  await page.reload();
  await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.className), afterToggle);
  await page.close();
});

test("screenshots of the layout in light and dark", async () => {
  const page = await context.newPage();
  const backgrounds = {};
  for (const mode of ["light", "dark"]) {
    await page.goto(`${base}/ratio`);
    await page.evaluate((m) => localStorage.setItem("theme", m), mode);
    await page.reload();
    await page.getByRole("button", { name: "FSK — PT Fiskora", exact: true }).waitFor();
    // The view has read its documents once the shared loading state is gone, and the fonts are in.
    await page.locator("main [role=status]").waitFor({ state: "detached" });
    await page.evaluate(() => document.fonts.ready.then(() => true));
    assert.equal(await page.evaluate(() => document.documentElement.className), mode);
    // The body's colour as drawn (the page's colours are lab()/oklch(), so a canvas turns them into RGB).
    backgrounds[mode] = await page.evaluate(() => {
      const pen = document.createElement("canvas").getContext("2d");
      pen.fillStyle = getComputedStyle(document.body).backgroundColor;
      pen.fillRect(0, 0, 1, 1);
      return [...pen.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    });
    await page.screenshot({ path: join(shots, `page-shell-chromium-${mode}.png`) });
  }
  // Dark is drawn dark and light light, not merely a class on the root.
  const lightness = ([r, g, b]) => (r + g + b) / 3;
  assert.ok(lightness(backgrounds.light) > 200, `light background ${backgrounds.light}`);
  assert.ok(lightness(backgrounds.dark) < 60, `dark background ${backgrounds.dark}`);
  console.log(`screenshots in ${shots}`);
  await page.close();
});
