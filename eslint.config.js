// Lint of the assembled scripts as served: their source fragments share one function scope, so a
// name declared in two fragments must fail the build. The checks for undefined and unused names join
// once the editor session that defines and calls the shared names is assembled too.
"use strict";

module.exports = [
  {
    files: ["build/web/editor/assets/js/app.js", "build/web/editor/assets/js/slides-profile.js",
      "build/web/editor/assets/js/tarvo-office/tarvo-ui.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "script" },
    rules: { "no-redeclare": "error", "no-dupe-keys": "error", "no-func-assign": "error" },
  },
];
