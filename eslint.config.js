// Lint of the assembled scripts as served: their source fragments share one function scope, so a
// name declared in two fragments, used but never declared, or declared and never used fails the
// build; the window pages' own scripts get the same checks. The editor's app.js is checked for names
// declared twice only until the editor session that defines and calls its shared names is assembled
// with it.
"use strict";

const globals = require("globals");

const served = (file) => `build/web/editor/assets/js/${file}`;
const scriptOptions = {
  ecmaVersion: 2022,
  sourceType: "script",
  globals: { ...globals.browser },
};

module.exports = [
  {
    files: [served("app.js"), served("slides-profile.js"), served("tarvo-office/tarvo-ui.js"), served("tarvo-office/tarvo-charts.js"),
      served("tarvo-office/tarvo-graphics.js"), served("runtime.js"), served("presentation-core.js"), served("dtp-text-flow.js")],
    languageOptions: scriptOptions,
    rules: { "no-redeclare": "error", "no-dupe-keys": "error", "no-func-assign": "error" },
  },
  {
    files: [served("slides-profile.js"), served("tarvo-office/tarvo-ui.js"), served("tarvo-office/tarvo-charts.js"),
      served("tarvo-office/tarvo-graphics.js"), served("runtime.js"), served("presentation-core.js"), served("dtp-text-flow.js"),
      "build/web/preview/*.js", "build/web/viewer/*.js"],
    languageOptions: scriptOptions,
    rules: { "no-undef": "error", "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }] },
  },
];
