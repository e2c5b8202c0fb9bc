// The editor's app fragments (all but the start-up routine) in one scope of the editor page's markup,
// with a probe into that scope, the page seams the commands use recorded, and a document loaded.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, assembledFragments } = require("./page-loader");

const APP_FOLDER = "editor/assets/js/app";
const APP = path.resolve(__dirname, "../../..", APP_FOLDER);
const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/js/slidora-capture-errors.js", "editor/assets/js/tarvo-office/tarvo-zunda-schema.js", "editor/assets/vendor/katex/katex.js"];

// What the frames after a pass draw: every slide card left waiting, however many slices that takes (a
// slice is a span of time, which a loaded machine can spend on one card).
const TEST_HELPERS = "function drawWaitingSlideThumbnailsAfterFrames() { while (slideThumbnailsWaiting.size) drawWaitingSlideThumbnails(); }";

// options: { document (loaded with loadProjectData), extra (source joined after the fragments), scripts (more
// served scripts loaded before the fragments, such as the UI kit) }.
// Answers { window, run(code, value), execute(name, payload), toasts, events (tarvo:slides-state details) }.
function loadEditorApp({ document = null, extra = "", scripts = [] } = {}) {
  const window = loadScripts([...SCRIPTS, ...scripts], {
    beforeScripts(win) {
      win.console.warn = () => {};
    },
  });
  const fragments = assembledFragments(APP_FOLDER, (name) => name !== "78-startup.js");
  const body = fragments.map((name) => fs.readFileSync(path.join(APP, name), "utf8")).join("\n");
  const probe = window.eval(`(function () {\n"use strict";\n${body}\n${TEST_HELPERS}\n${extra}\nreturn function probe(code, value) { return eval(code); };\n})()`);
  const toasts = [];
  const events = [];
  probe("installEditorSeams(value)", {
    renderAll: probe("renderAll"),
    notifyRibbonState: probe("notifyRibbonState"),
    renderHistoryList: probe("renderHistoryList"),
    showToast: (message, kind) => toasts.push({ message, kind }),
  });
  window.addEventListener("tarvo:slides-state", (event) => events.push(event.detail));
  if (document) probe("loadProjectData(value)", document);
  return {
    window,
    toasts,
    events,
    run: (code, value) => probe(code, value),
    execute: (name, payload) => probe("runEditorCommand(value.name, value.payload)", { name, payload }),
  };
}

module.exports = { loadEditorApp };
