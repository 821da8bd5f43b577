import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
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

export default defineConfig({
  plugins: [react(), tailwindcss(), geistFonts()],
  resolve: {
    alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // WebKitGTK 2.50 and Chromium 156 both take modern syntax.
    target: "es2022",
    sourcemap: false,
  },
});
