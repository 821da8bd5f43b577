import babelParser from "@babel/eslint-parser";
import boundaries from "eslint-plugin-boundaries";

// The linter guards the page's import structure; the type checker (tsc) checks the types.
// TypeScript is parsed by Babel, because the type checker's own package no longer offers
// the parser API that the TypeScript lint parser needs.

// Files that stand in for the host or drive the page in tests: they may reach the bridge.
const TEST_FILES = ["src/test/**", "src/**/*.test.{ts,tsx}", "src/**/*-test-kit.ts"];

const HOST_GLOBALS = ["__FISKORA__", "__FISKORA_DESKTOP__"];

export default [
  { ignores: ["dist/**", "node_modules/**"] },
  {
    files: ["src/**/*.{ts,tsx}"],
    languageOptions: {
      parser: babelParser,
      parserOptions: {
        requireConfigFile: false,
        babelOptions: {
          babelrc: false,
          configFile: false,
          presets: [["@babel/preset-typescript", { allExtensions: true, isTSX: true }]],
        },
      },
    },
    plugins: { boundaries },
    settings: {
      "import/resolver": { typescript: { project: "./tsconfig.json" } },
      "boundaries/elements": [
        { type: "data", pattern: "src/data", partialMatch: false },
        { type: "shell", pattern: "src/shell", partialMatch: false },
        // What two views share.
        { type: "shared", pattern: "src/views/shared", partialMatch: false },
        { type: "view", pattern: "src/views/*", capture: ["feature"], partialMatch: false },
        { type: "settings", pattern: "src/settings", partialMatch: false },
        { type: "app", pattern: "src/app", partialMatch: false },
        { type: "test", pattern: "src/test", partialMatch: false },
      ],
      "boundaries/files": [
        // The one module that talks to the host's script interface.
        { pattern: "src/data/bridge.ts", category: "bridge" },
        { pattern: "src/**/*.test.{ts,tsx}", category: "test" },
        { pattern: "src/**/*-test-kit.ts", category: "test" },
        // The page's start: it builds the app and loads the global style sheet.
        { pattern: "src/main.tsx", category: "main" },
        { pattern: "src/index.css", category: "style" },
      ],
    },
    rules: {
      "boundaries/dependencies": [
        "error",
        {
          default: "disallow",
          policies: [
            { from: { element: { type: "data" } }, allow: { to: { element: { type: "data" } } } },
            { from: { element: { type: "shell" } }, allow: { to: { element: { types: ["shell", "data"] } } } },
            {
              from: { element: { type: "shared" } },
              allow: { to: { element: { types: ["shared", "shell", "data"] } } },
            },
            {
              // A view reaches its own files and what the views share, never another view.
              from: { element: { type: "view" } },
              allow: [
                { to: { element: { types: ["shared", "shell", "data"] } } },
                { to: { element: { type: "view", captured: { feature: "{{ from.element.captured.feature }}" } } } },
              ],
            },
            { from: { element: { type: "settings" } }, allow: { to: { element: { types: ["settings", "shell", "data"] } } } },
            { from: { element: { type: "app" } }, allow: { to: { element: { types: ["app", "view", "shared", "settings", "shell", "data"] } } } },
            {
              from: { file: { categories: "main" } },
              allow: [{ to: { element: { types: ["app", "shared", "settings", "shell", "data"] } } }, { to: { file: { categories: "style" } } }],
            },
            // Test helpers and tests may set up anything they exercise.
            { from: { element: { type: "test" } }, allow: { to: { element: { types: ["test", "shell", "data"] } } } },
            { from: { file: { categories: "test" } }, allow: { to: { element: { type: "test" } } } },
            {
              from: { element: { types: { noneOf: ["data", "test"] } } },
              disallow: { to: { file: { categories: "bridge" } } },
              message: "Reach the host through the typed client in src/data, not through the bridge.",
            },
          ],
        },
      ],
      // Every file sits in a declared folder (or is a test), and every import reaches one: a file
      // elsewhere could pass another view's code or the bridge on unchecked.
      "boundaries/no-unknown-files": "error",
      "boundaries/no-unknown-dependencies": "error",
      "no-restricted-syntax": [
        "error",
        ...HOST_GLOBALS.flatMap((name) =>
          [`Identifier[name="${name}"]`, `Literal[value="${name}"]`].map((selector) => ({
            selector,
            message: "Reach the host through the typed client in src/data, not through the bridge global.",
          })),
        ),
      ],
    },
  },
  {
    // A function longer than a screen is split into parts named for what they do (a hook for a
    // view's state and work, components for its blocks of markup). Tests may run longer.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/test/**"],
    rules: { "max-lines-per-function": ["error", { max: 80, skipBlankLines: true, skipComments: true }] },
  },
  {
    // The scripts the host installs into the page (type-checked by bridge/tsconfig.json). They
    // run as plain scripts in the page's own world, where a stray top-level name would become
    // one of the page's globals.
    files: ["bridge/**/*.js"],
    languageOptions: { ecmaVersion: 2020, sourceType: "script" },
    rules: {
      "no-implicit-globals": "error",
      strict: ["error", "function"],
      "no-unused-vars": ["error", { caughtErrors: "none" }],
      eqeqeq: ["error", "smart"],
      "no-shadow": "error",
    },
  },
  {
    // Only the data client and test stand-ins touch the host's script interface.
    files: ["src/data/**", ...TEST_FILES],
    rules: { "no-restricted-syntax": "off" },
  },
];
