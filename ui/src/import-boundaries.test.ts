// @vitest-environment node
import { ESLint } from "eslint";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

// Runs the page's lint configuration on small sources placed at chosen paths, so that a broken
// configuration (which the boundaries plugin only warns about) cannot pass as a clean tree.
const eslint = new ESLint({ cwd: fileURLToPath(new URL("..", import.meta.url)) });

async function findings(filePath: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath });
  return (result?.messages ?? []).map((m) => `${m.line}:${m.ruleId ?? m.message}`);
}

describe("import boundaries", () => {
  it.each([
    ["a view importing another view", "src/views/ratio/probe.ts", 'import { EqualisasiView } from "@/views/equalisasi/equalisasi-view";\nexport const x = EqualisasiView;'],
    ["a view importing the app", "src/views/ratio/probe.ts", 'import { ViewHost } from "@/app/view-host";\nexport const x = ViewHost;'],
    ["a view importing settings", "src/views/ratio/probe.ts", 'import { AboutPage } from "@/settings/about-page";\nexport const x = AboutPage;'],
    ["a view reaching another view by a relative path", "src/views/ratio/probe.ts", 'import { EQUALISASI_ROWS } from "../equalisasi/equalisasi-rows";\nexport const x = EQUALISASI_ROWS;'],
    ["the shell importing the views' shared code", "src/shell/probe.ts", 'import { ErrorPanel } from "@/views/shared/error-panel";\nexport const x = ErrorPanel;'],
    ["the shell importing the app", "src/shell/probe.ts", 'import { AppRoutes } from "@/app/app-routes";\nexport const x = AppRoutes;'],
    ["the shell importing settings", "src/shell/probe.ts", 'import { AboutPage } from "../settings/about-page";\nexport const x = AboutPage;'],
    ["data importing the shell", "src/data/probe.ts", 'import { Button } from "@/shell/ui/button";\nexport const x = Button;'],
    ["shared code importing a view", "src/views/shared/probe.ts", 'import { RATIO_ROWS } from "@/views/ratio/ratio-rows";\nexport const x = RATIO_ROWS;'],
    ["settings importing a view", "src/settings/probe.ts", 'import { RATIO_ROWS } from "@/views/ratio/ratio-rows";\nexport const x = RATIO_ROWS;'],
    ["the bridge outside data", "src/settings/probe.ts", 'import { invoke } from "@/data/bridge";\nexport const x = invoke;'],
  ])("refuses %s", async (_name, filePath, code) => {
    expect(await findings(filePath, code)).toEqual(["1:boundaries/dependencies"]);
  });

  it.each([
    ["a file in an undeclared folder passing a view on", "src/helpers/probe.ts", 'export { EqualisasiView } from "@/views/equalisasi/equalisasi-view";', "1:boundaries/no-unknown-files"],
    ["a file beside main.tsx", "src/probe.ts", "export const x = 1;", "1:boundaries/no-unknown-files"],
    ["a view importing a file outside the declared folders", "src/views/ratio/probe.ts", 'import config from "../../../vite.config";\nexport const x = config;', "1:boundaries/no-unknown-dependencies"],
    ["a test importing a file outside the declared folders", "src/views/ratio/probe.test.ts", 'import config from "@/../vite.config";\nexport const x = config;', "1:boundaries/no-unknown-dependencies"],
    ["data importing a host script", "src/data/probe.ts", 'import "../../bridge/link-click-script.js";\nexport const x = 1;', "1:boundaries/no-unknown-dependencies"],
    ["main.tsx importing a view's own code", "src/main.tsx", 'import { RATIO_ROWS } from "@/views/ratio/ratio-rows";\nexport const x = RATIO_ROWS;', "1:boundaries/dependencies"],
  ])("refuses %s", async (_name, filePath, code, finding) => {
    expect(await findings(filePath, code)).toEqual([finding]);
  });

  it.each([
    ["window.__FISKORA__", "export const x = window.__FISKORA__;"],
    ["a computed window access", 'export const x = window["__FISKORA_DESKTOP__"];'],
  ])("refuses the host global outside data: %s", async (_name, code) => {
    expect(await findings("src/shell/probe.ts", code)).toEqual(["1:no-restricted-syntax"]);
    expect(await findings("src/data/probe.ts", code)).toEqual([]);
  });

  it.each([
    ["a view importing its own files, shared code, shell and data", "src/views/ratio/probe.ts", 'import { RATIO_ROWS } from "./ratio-rows";\nimport { ErrorPanel } from "@/views/shared/error-panel";\nimport { Button } from "@/shell/ui/button";\nimport { getEntities } from "@/data/commands";\nexport const x = [RATIO_ROWS, ErrorPanel, Button, getEntities];'],
    ["the app importing views, settings and shell", "src/app/probe.ts", 'import { RATIO_ROWS } from "@/views/ratio/ratio-rows";\nimport { AboutPage } from "@/settings/about-page";\nimport { Toaster } from "@/shell/toaster";\nexport const x = [RATIO_ROWS, AboutPage, Toaster];'],
    ["a test using the test helpers and the bridge global", "src/views/ratio/probe.test.ts", 'import { renderWithApp } from "@/test/render";\nexport const x = [renderWithApp, window.__FISKORA__];'],
    ["main.tsx starting the app with its style sheet", "src/main.tsx", 'import { App } from "@/app/app";\nimport { createQueryClient } from "@/data/query-client";\nimport { startSilentUpdateCheck } from "@/settings/update-check";\nimport { createTickerStore } from "@/shell/ticker-store";\nimport "./index.css";\nexport const x = [App, createQueryClient, startSilentUpdateCheck, createTickerStore, () => import("@/views/shared/loaders")];'],
  ])("allows %s", async (_name, filePath, code) => {
    expect(await findings(filePath, code)).toEqual([]);
  });

  // The scripts the host installs run as plain scripts in the page's world.
  it.each([
    ["a top-level name, which would be one of the page's globals", "var leaked = 1;\nconsole.log(leaked);", ["1:no-implicit-globals"]],
    ["a function without strict mode", '(function () {\n  console.log(1);\n})();', ["1:strict"]],
    ["a loose comparison with something other than null", '(function () {\n  "use strict";\n  console.log(document.title == 1);\n})();', ["3:eqeqeq"]],
  ])("refuses a host script with %s", async (_name, code, expected) => {
    expect(await findings("bridge/probe.js", code)).toEqual(expected);
  });

  it("passes the host scripts as they are", async () => {
    const results = await eslint.lintFiles(["bridge"]);
    expect(results.map((r) => r.filePath.replace(/.*\/bridge\//, "bridge/")).sort()).toEqual(["bridge/bridge-script.js", "bridge/bridge-world-script.js", "bridge/link-click-script.js", "bridge/page-channel-script.js"]);
    expect(results.flatMap((r) => r.messages)).toEqual([]);
  });
});
