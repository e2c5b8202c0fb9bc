"use strict";
// The build's own lint rules. A typeof guard on a function the script declares, or on a member of one of
// our modules, fails; feature checks of what the browser or another script may lack, and guards on values
// that may hold a function, pass. A use of
// a higher area's name in the joined editor script fails unless it goes through a seam.
// A history step or a whole redraw outside the edit dispatcher fails unless a gesture marks it. An area's
// in-place change of another area's state fails, and so does a seam hook its seam does not declare.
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

test("typeof guards on members of our modules are refused, wherever the module was bound", () => {
  const rule = require("../../../scripts/eslint-rules/no-guarded-module-member");
  const guarded = (module, member) => ({ messageId: "guarded", data: { module, member } });
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script", globals: { window: "readonly" } } }).run("no-guarded-module-member", rule, {
    valid: [
      "const flow = window.TarvoDtpTextFlow ? window.TarvoDtpTextFlow.layoutAll(project) : null;",
      "if (typeof window.TarvoSlidoraHost === 'function') run();",
      "function run(options) { if (typeof options.onChange === 'function') options.onChange(); }",
      "if (typeof HTMLElement.prototype.showPopover === 'function') open(); if (typeof document.fonts.load === 'function') load();",
      "const katex = window.TarvoKaTeX; if (katex && typeof katex.render === 'function') katex.render();",
      "const flow = window.TarvoDtpTextFlow; const kind = typeof flow.layoutAll === 'string';",
      "const bridge = window.tarvoDesktop; if (bridge && typeof bridge.convertTextToCurves === 'function') bridge.convertTextToCurves();",
      "let chosen = window.TarvoUI; chosen = makeOther(); if (typeof chosen.open === 'function') chosen.open();",
    ],
    invalid: [
      { code: "if (typeof window.TarvoI18n.t === 'function') window.TarvoI18n.t('key');", errors: [guarded("TarvoI18n", "t")] },
      { code: "if (TarvoIcons && typeof TarvoIcons.hydrate !== 'function') stop();", errors: [guarded("TarvoIcons", "hydrate")] },
      { code: "const kit = typeof window !== 'undefined' && window.TarvoUI && window.TarvoUI.gradient; kit && typeof kit.normalizeStops === 'function';",
        errors: [guarded("TarvoUI", "normalizeStops")] },
      { code: "function dtpTextFlow() { const flow = typeof window !== 'undefined' ? window.TarvoDtpTextFlow : null; return flow || null; }\n"
        + "function lay() { const flow = dtpTextFlow(); return typeof flow?.layoutAll === 'function' && 'function' == typeof dtpTextFlow().chain; }",
        errors: [guarded("TarvoDtpTextFlow", "layoutAll"), guarded("TarvoDtpTextFlow", "chain")] },
      { code: "function install(root) { const host = root.TarvoHostInterface || {}; return typeof host['sendBytes'] !== 'function'; }",
        errors: [guarded("TarvoHostInterface", "sendBytes")] },
      { code: "const desktop = () => window.tarvoDesktop || {}; if (typeof desktop().getRecentProjects === 'function') run();",
        errors: [guarded("tarvoDesktop", "getRecentProjects")] },
    ],
  });
});

test("a file on the list of guards left to remove keeps only the guards listed for it", () => {
  const rule = require("../../../scripts/eslint-rules/no-guarded-module-member");
  const filename = "build/web/editor/assets/js/app.js";
  const guard = (member) => `if (window.tarvoDesktop && typeof window.tarvoDesktop.${member} === 'function') pick();`;
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script", globals: { window: "readonly" } } }).run("no-guarded-module-member", rule, {
    valid: [{ filename, code: joined(["75-ribbon/79-object-links.js", guard("pickLinkFile")]) }],
    invalid: [
      { filename, code: joined(["80-panels/99-new.js", guard("pickLinkFile")]), errors: [{ messageId: "guarded" }] },
      { filename, code: joined(["75-ribbon/79-object-links.js", guard("getRecentProjects")]), errors: [{ messageId: "guarded" }] },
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

test("an area changes another area's state in place only through an operation of its owner", () => {
  const rule = require("../../../scripts/eslint-rules/no-foreign-mutation");
  const session = ["40-session/40-editor-session.js", "let project = {}; const chosen = new Set(); let draft = { nodes: [] };\n"
    + "function setMember(name, value) { project[name] = value; chosen.add(name); draft.closed = true; }"];
  const reads = ["60-canvas/56-layout.js", "function lay(chosenIds) { setMember('x', project.x); draft.nodes.push(1); chosenIds.add(1); return chosen.has('x'); }"];
  const writes = ["60-canvas/56-layout.js", "function lay() { project.x = 1; project.y += 1; project.n++; delete project.z;\n"
    + "chosen.add('a'); chosen.delete('b'); draft.nodes = []; project['k'] = 2; }"];
  const foreign = (change, name) => ({ messageId: "foreign", data: { file: "60-canvas/56-layout.js", change, name, owner: "40-session", ownerFile: "40-session/40-editor-session.js" } });
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-foreign-mutation", rule, {
    valid: [joined(session, reads)],
    invalid: [
      { code: joined(session, writes), errors: [foreign("assigns a member of", "project"), foreign("assigns a member of", "project"),
        foreign("steps a member of", "project"), foreign("deletes a member of", "project"), foreign("calls add() on", "chosen"),
        foreign("calls delete() on", "chosen"), foreign("assigns a member of", "draft"), foreign("assigns a member of", "project")] },
    ],
  });
});

test("a seam hook installed or called is one its seam declares", () => {
  const rule = require("../../../scripts/eslint-rules/no-undeclared-seam-hook");
  const seam = ["60-canvas/55-canvas-seams.js", "const canvasSeams = { renderPanels() {}, 'buildTableContent': () => {} };\n"
    + "function installCanvasSeams(hooks) { for (const name in hooks) canvasSeams[name] = hooks[name]; }"];
  const undeclared = (hook) => ({ messageId: "undeclared", data: { hook, seam: "canvasSeams" } });
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-undeclared-seam-hook", rule, {
    valid: [joined(seam, ["99-wiring/73-page-seams.js", "installCanvasSeams({ renderPanels() {}, buildTableContent: () => 1 }); canvasSeams.renderPanels();"])],
    invalid: [
      { code: joined(seam, ["99-wiring/73-page-seams.js", "const renderPanel = () => 1; installCanvasSeams({ renderPanel }); canvasSeams.buildTable();"]),
        errors: [undeclared("renderPanel"), undeclared("buildTable")] },
    ],
  });
});

// The kind-type rule read over `counts` in place of the real list, which only shrinks and may empty.
function kindTypeRuleOver(counts) {
  const listPath = require.resolve("../../../scripts/eslint-rules/kind-type-tests");
  const rulePath = require.resolve("../../../scripts/eslint-rules/no-kind-type-test");
  const saved = require.cache[listPath];
  delete require.cache[rulePath];
  require.cache[listPath] = { id: listPath, filename: listPath, loaded: true, exports: counts };
  try {
    return require(rulePath);
  } finally {
    delete require.cache[rulePath];
    if (saved) require.cache[listPath] = saved;
    else delete require.cache[listPath];
  }
}

test("a new comparison of an object's type with a kind's name fails, and a file's count only shrinks", () => {
  const listed = "app/60-canvas/55-old-views.js";
  const count = 2;
  const rule = kindTypeRuleOver({ [listed]: count, "app/90-text/97-old-text.js": 1 });
  const filename = "build/web/editor/assets/js/app.js";
  const fragment = listed.replace(/^app\//, "");
  const comparisons = (n) => Array.from({ length: n }, (unused, index) => `if (object.type === "image" && ${index}) draw();`).join("\n");
  const app = (...fragments) => joined(["90-text/97-old-text.js", comparisons(1)], ...fragments);
  new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: "script" } }).run("no-kind-type-test", rule, {
    valid: [
      { filename, code: app([fragment, comparisons(count)], ["60-canvas/99-new.js", "if (input.type === 'checkbox' || kindCan(object, 'canCrop')) draw();"]) },
    ],
    invalid: [
      { filename, code: app([fragment, comparisons(count)], ["60-canvas/99-new.js", "if ('text' !== object.type) draw();"]),
        errors: [{ messageId: "added", data: { file: "app/60-canvas/99-new.js", count: 1, allowed: 0 } }] },
      { filename, code: app([fragment, comparisons(count - 1)]), errors: [{ messageId: "fewer", data: { file: listed, count: count - 1, allowed: count } }] },
    ],
  });
});
