"use strict";
// The build's own lint rule: a typeof guard on a function the script declares fails; feature checks of
// what the browser or another script may lack, and guards on values that may hold a function, pass.
const test = require("node:test");
const { RuleTester } = require("eslint");
const rule = require("../../../scripts/eslint-rules/no-guarded-own-call");

RuleTester.describe = (name, body) => body();
RuleTester.it = (name, body) => body();
RuleTester.itOnly = RuleTester.it;

test("typeof guards on the script's own functions are refused", () => {
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-guarded-own-call", rule, {
    valid: [
      "if (typeof ResizeObserver === 'function') new ResizeObserver(() => {});",
      "function run(options) { if (typeof options.done === 'function') options.done(); }",
      "let hook = null; function fire() { if (typeof hook === 'function') hook(); }",
      "function draw() {} function probe(draw) { return typeof draw === 'function'; }",
      "function draw() {} const kind = typeof draw === 'string';",
    ],
    invalid: [
      { code: "function draw() {} if (typeof draw === 'function') draw();", errors: [{ messageId: "guarded" }] },
      { code: "(function () { const paint = () => 1; return typeof paint !== 'function' ? 0 : paint(); })();", errors: [{ messageId: "guarded" }] },
      { code: "function later() { return 'function' == typeof helper && helper(); } function helper() {}", errors: [{ messageId: "guarded" }] },
    ],
  });
});
