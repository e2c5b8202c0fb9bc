"use strict";
// The build's own lint rules. A typeof guard on a function the script declares fails; feature checks of
// what the browser or another script may lack, and guards on values that may hold a function, pass. A use of
// a higher area's name in the joined editor script fails unless it goes through a seam.
// A history step or a whole redraw outside the edit dispatcher fails unless a gesture marks it.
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

// The joined editor script as the web build writes it: one function around fragments each headed by
// its "// ---- AREA/FILE" mark.
function joined(...fragments) {
  return `(function () {\n${fragments.map(([file, source]) => `// ---- ${file}\n${source}\n`).join("\n")}})();\n`;
}

test("a name of a higher area is used only through a seam declared where it is named", () => {
  const rule = require("../../../scripts/eslint-rules/no-upward-area-use");
  const rules = ["10-rules/11-rule-support.js", "const ruleContext = {};"];
  const seams = ["40-session/42-editor-seams.js", "const editorSeams = { renderAll() {} };"];
  const canvasSeams = ["60-canvas/55-canvas-seams.js", "const canvasSeams = {};"];
  const canvas = ["60-canvas/57-canvas-render.js", "function renderAll() {} installEditorSeams; editorSeams.renderAll();"];
  const session = ["40-session/44-history.js", "function installEditorSeams() {} function commitHistory() { editorSeams.renderAll(); }"];
  const callsUp = ["40-session/44-history.js", "function installEditorSeams() {} function commitHistory() { renderAll(); }"];
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-upward-area-use", rule, {
    valid: [joined(rules, seams, session, canvasSeams, canvas)],
    invalid: [
      { code: joined(rules, seams, callsUp, canvasSeams, canvas), errors: [{ messageId: "upward", line: 9 }] },
      { code: joined(rules, ["50-slides/50-slides.js", "const editorSeams = {};"], canvasSeams, canvas, ["40-session/44-history.js", "function installEditorSeams() {}"]),
        errors: [{ messageId: "seamMisplaced" }] },
    ],
  });
});

test("a history step or a whole redraw is made by the edit dispatcher or a marked gesture", () => {
  const rule = require("../../../scripts/eslint-rules/no-direct-history");
  const dispatcher = ["40-session/44-edit-dispatch.js", "function performEdit(edit) { edit(); commitHistory(); editorSeams.renderAll(); }"];
  const operation = ["80-panels/81-inspector.js", "function rename(object) { object.name = 'x'; commitHistory(); renderAll(); }"];
  const gesture = ["60-canvas/84-canvas-pointer.js", "function release() {\n// Gesture step: the drag's one step.\ncommitHistory();\n}"];
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-direct-history", rule, {
    valid: [
      joined(dispatcher, gesture),
    ],
    invalid: [
      { code: joined(dispatcher, operation), errors: [{ messageId: "direct" }, { messageId: "direct" }] },
    ],
  });
});
