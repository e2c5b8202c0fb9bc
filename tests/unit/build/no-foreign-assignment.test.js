"use strict";
// The foreign-assignment rule on a joined script of two areas: the declaring area may change its names
// in any form; another area's write of any form fails, naming the name, its owner and the writing file;
// reads, a shadowing local and property writes pass.
const test = require("node:test");
const { RuleTester } = require("eslint");
const rule = require("../../../scripts/eslint-rules/no-foreign-assignment");

RuleTester.describe = (name, body) => body();
RuleTester.it = (name, body) => body();
RuleTester.itOnly = RuleTester.it;

const joined = (session, canvas) => [
  "(function () {",
  '"use strict";',
  "// ---- 40-session/40-editor-session.js",
  "let zoom = 1; let selected = []; let tool = 'select';",
  session,
  "// ---- 60-canvas/59-zoom.js",
  canvas,
  "})();",
].join("\n");

const foreign = (name) => ({
  messageId: "foreign",
  data: { name, owner: "40-session", ownerFile: "40-session/40-editor-session.js", file: "60-canvas/59-zoom.js" },
});

test("only the declaring area assigns its top-level names", () => {
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-foreign-assignment", rule, {
    valid: [
      joined("function setZoom(value) { zoom = value; zoom *= 1; [selected] = [[]]; for (tool of ['a']) {} zoom++; }",
        "function fit() { setZoom(zoom / 2); }"),
      joined("", "function fit(zoom) { zoom = 2; let tool; tool = 'pen'; selected.push(1); return zoom; }"),
    ],
    invalid: [
      { code: joined("", "function fit() { zoom = 2; }"), errors: [foreign("zoom")] },
      { code: joined("", "function fit() { zoom += 1; zoom--; }"), errors: [foreign("zoom"), foreign("zoom")] },
      { code: joined("", "function pick() { ({ tool } = { tool: 'pen' }); [selected] = [[1]]; }"), errors: [foreign("tool"), foreign("selected")] },
      { code: joined("", "function walk() { for (tool in {}) {} for (tool of []) {} }"), errors: [foreign("tool"), foreign("tool")] },
    ],
  });
});
