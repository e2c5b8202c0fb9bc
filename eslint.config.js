// Lint of the assembled scripts as served: their source fragments share one function scope, so a
// name declared in two fragments, used but never declared (a `typeof` test included), or declared and
// never used fails the build; the window pages' own scripts get the same checks. No script may test
// whether a function it declares itself, or a member of one of our modules, exists. In the editor's app.js no area assigns a top-level name
// that another area declares, and no area uses a name of an area above it but through a named seam, and
// an operation records its history step and redraws through the edit dispatcher, not by itself (a gesture
// that owns its step says so where it records it). Outside the object kinds' registry no script adds a
// comparison of an object's type with a kind's name, and no area changes another's state in place.
"use strict";

const globals = require("globals");
const noGuardedOwnCall = require("./scripts/eslint-rules/no-guarded-own-call");
const noGuardedModuleMember = require("./scripts/eslint-rules/no-guarded-module-member");
const noForeignAssignment = require("./scripts/eslint-rules/no-foreign-assignment");
const noForeignMutation = require("./scripts/eslint-rules/no-foreign-mutation");
const noUndeclaredSeamHook = require("./scripts/eslint-rules/no-undeclared-seam-hook");
const noUpwardAreaUse = require("./scripts/eslint-rules/no-upward-area-use");
const noDirectHistory = require("./scripts/eslint-rules/no-direct-history");
const noKindTypeTest = require("./scripts/eslint-rules/no-kind-type-test");

const served = (file) => `build/web/editor/assets/js/${file}`;
const scriptOptions = {
  ecmaVersion: 2022,
  sourceType: "script",
  globals: { ...globals.browser },
};

const pageScripts = ["build/web/editor/**/*.js", "build/web/preview/**/*.js", "build/web/viewer/**/*.js", "build/web/assets/**/*.js"];

module.exports = [
  { ignores: ["build/web/editor/assets/vendor/**"] },
  {
    files: pageScripts,
    languageOptions: scriptOptions,
    plugins: { tarvo: { rules: { "no-guarded-own-call": noGuardedOwnCall, "no-guarded-module-member": noGuardedModuleMember,
      "no-kind-type-test": noKindTypeTest } } },
    rules: { "tarvo/no-guarded-own-call": "error", "tarvo/no-guarded-module-member": "error", "tarvo/no-kind-type-test": "error" },
  },
  {
    files: [served("object-kinds.js")],
    rules: { "tarvo/no-kind-type-test": "off" },
  },
  {
    files: [served("presentation-raster-worker.js")],
    languageOptions: { ...scriptOptions, globals: { ...globals.worker } },
    rules: { "no-undef": ["error", { typeof: true }], "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }], "no-redeclare": "error" },
  },
  {
    files: [served("app.js")],
    languageOptions: scriptOptions,
    plugins: { areas: { rules: { "no-foreign-assignment": noForeignAssignment, "no-foreign-mutation": noForeignMutation,
      "no-undeclared-seam-hook": noUndeclaredSeamHook, "no-upward-area-use": noUpwardAreaUse,
      "no-direct-history": noDirectHistory } } },
    rules: {
      "no-undef": ["error", { typeof: true }],
      "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }],
      "areas/no-foreign-assignment": "error",
      "areas/no-foreign-mutation": "error",
      "areas/no-undeclared-seam-hook": "error",
      "areas/no-upward-area-use": "error",
      "areas/no-direct-history": "error",
    },
  },
  {
    files: [served("app.js"), served("slides-profile.js"), served("tarvo-office/tarvo-ui.js"), served("tarvo-office/tarvo-charts.js"),
      served("tarvo-office/tarvo-graphics.js"), served("runtime.js"), served("object-kinds.js"), served("presentation-core.js"), served("dtp-text-flow.js")],
    languageOptions: scriptOptions,
    rules: { "no-redeclare": "error", "no-dupe-keys": "error", "no-func-assign": "error" },
  },
  {
    files: [served("slides-profile.js"), served("tarvo-office/tarvo-ui.js"), served("tarvo-office/tarvo-charts.js"),
      served("tarvo-office/tarvo-graphics.js"), served("runtime.js"), served("object-kinds.js"), served("presentation-core.js"), served("dtp-text-flow.js"),
      "build/web/preview/*.js", "build/web/viewer/*.js"],
    languageOptions: scriptOptions,
    rules: { "no-undef": ["error", { typeof: true }], "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }] },
  },
];
