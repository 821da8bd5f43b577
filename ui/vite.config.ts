import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, URL } from "node:url";

const require = createRequire(import.meta.url);

// The two Geist weights the page uses, taken from the installed font package at build time.
const FONTS: Record<string, string> = {
  "fonts/Geist-Regular.woff2": "@fontsource/geist-sans/files/geist-sans-latin-400-normal.woff2",
  "fonts/Geist-Bold.woff2": "@fontsource/geist-sans/files/geist-sans-latin-700-normal.woff2",
};

function geistFonts(): Plugin {
  return {
    name: "fiskora-geist-fonts",
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const key = (req.url ?? "").replace(/^\//, "").split("?")[0] ?? "";
        const source = FONTS[key];
        if (!source) return next();
        res.setHeader("Content-Type", "font/woff2");
        res.end(readFileSync(require.resolve(source)));
      });
    },
    generateBundle() {
      for (const [fileName, source] of Object.entries(FONTS)) {
        this.emitFile({ type: "asset", fileName, source: readFileSync(require.resolve(source)) });
      }
    },
  };
}

// The page's budgets, Brotli-compressed and without the fonts: the whole page, and what loads
// before the first view's own code. The environment can lower them for the test of this check.
const BUDGET_BYTES = Number(process.env.FISKORA_PAGE_BUDGET_BYTES ?? 180 * 1024);
const FIRST_BUDGET_BYTES = Number(process.env.FISKORA_PAGE_FIRST_BUDGET_BYTES ?? 120 * 1024);

function filesUnder(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((d) =>
    d.isDirectory() ? filesUnder(join(dir, d.name)) : [join(dir, d.name)],
  );
}

const brotliSize = (file: string) =>
  brotliCompressSync(readFileSync(file), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kib = (bytes: number) => (bytes / 1024).toFixed(1);

/**
 * Prints the page's Brotli-compressed size without the fonts against its budget, and the part of
 * it loaded before any view's own code (the HTML, the entry chunk with what it imports, the CSS)
 * against its own; a page over either fails the build, unless FISKORA_PAGE_BUDGET=warn.
 */
function pageBudget(): Plugin {
  let outDir = "dist";
  const beforeViews = new Set<string>(["index.html"]);
  return {
    name: "fiskora-page-budget",
    apply: "build",
    configResolved(config) {
      outDir = config.build.outDir;
    },
    generateBundle(_options, bundle) {
      const visit = (name: string) => {
        const chunk = bundle[name];
        if (beforeViews.has(name) || chunk?.type !== "chunk") return;
        beforeViews.add(name);
        for (const css of chunk.viteMetadata?.importedCss ?? []) beforeViews.add(css);
        chunk.imports.forEach(visit);
      };
      for (const chunk of Object.values(bundle)) if (chunk.type === "chunk" && chunk.isEntry) visit(chunk.fileName);
    },
    closeBundle() {
      const files = filesUnder(outDir).filter((f) => !relative(outDir, f).startsWith("fonts"));
      const total = files.reduce((sum, f) => sum + brotliSize(f), 0);
      const first = files.filter((f) => beforeViews.has(relative(outDir, f))).reduce((sum, f) => sum + brotliSize(f), 0);
      const over = (bytes: number, budget: number) => (bytes <= budget ? "within" : "OVER");
      const line =
        `page budget: ${kib(total)} KiB Brotli without fonts (${files.length} files), ${over(total, BUDGET_BYTES)} the ${kib(BUDGET_BYTES)} KiB budget; ` +
        `before the first view's own code: ${kib(first)} KiB, ${over(first, FIRST_BUDGET_BYTES)} its ${kib(FIRST_BUDGET_BYTES)} KiB`;
      if ((total > BUDGET_BYTES || first > FIRST_BUDGET_BYTES) && process.env.FISKORA_PAGE_BUDGET !== "warn") {
        throw new Error(`${line} (FISKORA_PAGE_BUDGET=warn lets it pass)`);
      }
      console.log(line);
    },
  };
}

/**
 * The chunk of a module that the page does not need to start: every view is a chunk of its own,
 * the settings pages share one, and everything else that comes later (the parts the views share,
 * the palette, the dialogs, the help panel, the toaster) shares another, which loads with the
 * first view. Brotli packs a few larger files much tighter than many small ones.
 */
function laterChunk(id: string): string | null {
  if (/[\\/]src[\\/]settings[\\/]/.test(id)) return "settings";
  if (/[\\/]src[\\/]views[\\/](?!shared[\\/])/.test(id)) return null;
  return "shared";
}

export default defineConfig({
  plugins: [react(), tailwindcss(), geistFonts(), pageBudget()],
  resolve: {
    alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // WebKitGTK 2.50 and Chromium 156 both take modern syntax.
    target: "es2022",
    sourcemap: false,
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: [
            // What the page needs to start stays together in the entry chunk.
            { name: "start", tags: ["$initial"], priority: 2 },
            { name: laterChunk, debugName: "later", priority: 1 },
          ],
        },
      },
    },
  },
});
