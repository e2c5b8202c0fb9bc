"use strict";
// The ribbon on the editor page's markup with the page's scripts (the editor itself replaced by a
// recording stand-in): its panels against the command table, the dispatch, the contextual tabs and the mirror.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts, pageScriptOrder } = require("../support/page-loader");
const PANEL_FIXTURE = require("../fixtures/ribbon-panels");

const order = pageScriptOrder("editor/index-zunda.html").filter((step) => typeof step !== "string" || !step.endsWith("/app.js"));
const ribbonScripts = order.slice(0, order.findIndex((step) => typeof step === "string" && step.endsWith("slides-profile.js")) + 1);

function openRibbon() {
  const calls = [];
  const errors = [];
  const window = loadScripts(ribbonScripts, {
    beforeScripts(win) {
      win.console.error = (...args) => errors.push(args);
      win.TarvoSlidesEditor = {
        state: { ready: true, commandsEnabled: { "history-undo": false, "history-redo": false }, activeTool: "select" },
        execute(command, payload) {
          calls.push(JSON.parse(JSON.stringify({ command, payload })));
          if (command === "explode") throw new Error("boom");
          return Promise.resolve(true);
        },
        getState() { return { ...this.state }; },
      };
    },
  });
  const ribbon = window.TarvoSlidesRibbon;
  if (!window.document.querySelector(".tarvo-slides-ribbon")) ribbon.build();
  return { window, document: window.document, ribbon, calls, errors, editor: window.TarvoSlidesEditor };
}

const page = openRibbon();
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const rows = (panel) => [...page.document.querySelectorAll(`[data-ribbon-panel="${panel}"] [data-slides-command]`)]
  .map((control) => [control.closest("[data-tarvo-ribbon-group]").getAttribute("data-tarvo-ribbon-group"),
    control.getAttribute("data-slides-command"), control.getAttribute("data-command-payload") || "-"]);

// Taken from the panel tables: [group, command, payload] in panel order, History first.
const HISTORY = [["history", "history-undo", "-"], ["history", "history-redo", "-"]];
const EXPECTED_PANELS = {
  draw: [...HISTORY, ...["select", "pen", "marker", "eraser"].map((v) => ["inkTools", "ink-tool", `{"value":"${v}"}`])],
  arrange: [...HISTORY,
    ...["front", "forward", "back", "backward"].map((a) => ["arrange", "layer", `{"action":"${a}"}`]),
    ...["left", "center", "right", "top", "middle", "bottom"].map((m) => ["alignment", "align", `{"mode":"${m}"}`]),
    ["distribute", "distribute", '{"axis":"horizontal"}'], ["distribute", "distribute", '{"axis":"vertical"}'],
    ["group", "group", "-"], ["group", "ungroup", "-"],
    ["transform", "rotate", '{"delta":-90}'], ["transform", "rotate", '{"delta":90}'],
    ["transform", "flip", '{"axis":"x"}'], ["transform", "flip", '{"axis":"y"}'],
    ...["union", "subtract", "intersect", "exclude"].map((o) => ["boolean", "boolean", `{"operation":"${o}"}`])],
  // The kit files the Media group under its canonical "illustrations".
  media: [...HISTORY, ["illustrations", "media-replace-selected", "-"], ["playback", "media-toggle-controls", "-"],
    ["playback", "media-toggle-autoplay", "-"], ["playback", "media-toggle-loop", "-"]],
  view: [...HISTORY, ["view", "toggle-rulers", "-"], ["view", "editor-aid", '{"kind":"grid"}'], ["view", "toggle-snapping", "-"],
    ...["objects", "guides", "grid"].map((o) => ["view", "snap-option", `{"option":"${o}"}`]),
    ["view", "object-bounds", "-"], ["view", "linked-text-frames", "-"], ["view", "layers-panel", "-"], ["view", "full-screen", "-"]],
};

test("panels hold the listed controls, every panel but File opening with History", () => {
  for (const [panel, expected] of Object.entries(EXPECTED_PANELS)) assert.deepEqual(rows(panel), expected, panel);
  const tabs = [...page.document.querySelectorAll(".slides-ribbon-tab")].map((tab) => tab.getAttribute("data-ribbon-tab"));
  assert.deepEqual(tabs, ["file", "home", "insert", "draw", "slide", "animations", "arrange", "view", "masterSlide", "object", "image", "media"]);
  for (const panel of page.document.querySelectorAll(".slides-ribbon-panel")) {
    const first = panel.querySelector("[data-tarvo-ribbon-group]").getAttribute("data-tarvo-ribbon-group");
    assert.equal(first === "history", panel.getAttribute("data-ribbon-panel") !== "file", panel.getAttribute("data-ribbon-panel"));
  }
  const commandsOf = (panel, names) => rows(panel).filter(([, command]) => names.includes(command)).map(([, command, payload]) => `${command} ${payload}`);
  const shared = ["layer", "align", "rotate", "flip", "boolean"];
  assert.deepEqual(new Set(commandsOf("object", shared)), new Set(commandsOf("arrange", shared)));
  for (const way of ["enter", "exit"]) {
    const values = [...page.document.querySelectorAll(`[data-animation-option^="${way}:"]`)].map((item) => item.getAttribute("data-animation-option").slice(way.length + 1));
    assert.deepEqual(values, ["fade", "slide-up", "slide-down", "slide-left", "slide-right", "zoom", "rotate", "grow", "spin", "float", "bounce"]);
  }
  for (const selector of ['[data-slides-command="file-new"]', '[data-slides-command="file-open"]', "[data-tarvo-office-settings-open]",
    "[data-tarvo-zunda-evidence-open]", '[data-slides-command="record-presentation"]', '[data-slides-command="play-recording"]',
    '[data-slides-command="delete-recording"]']) assert.ok(page.document.querySelector(selector), selector);
  assert.equal(page.document.querySelector('[data-slides-command="text-bold"]').getAttribute("data-tarvo-command"), "bold");
  assert.equal(page.document.querySelector('[data-ribbon-panel="insert"] [data-insert-type="text"]').getAttribute("data-tarvo-command"), "textFrame");
});

test("every control the ribbon names by the kit's command id is one the kit knows", () => {
  const known = page.window.TarvoUI.RIBBON_COMMANDS;
  const named = new Set([...page.document.querySelectorAll("[data-tarvo-command]")].map((control) => control.getAttribute("data-tarvo-command")));
  assert.ok(named.has("bold") && named.has("sendBack"), "the ribbon's controls are read");
  assert.deepEqual([...named].filter((key) => !Object.hasOwn(known, key)), []);
});

test("every panel holds its fields, menus and commands in the listed order", () => {
  const describe = (control) => {
    for (const [attribute, prefix] of [["data-ribbon-control", "field:"], ["data-office-menu", "menu:"], ["data-color-menu-trigger", "colour:"]]) {
      if (control.hasAttribute(attribute)) return `${prefix}${control.getAttribute(attribute)}`;
    }
    return control.getAttribute("data-slides-command");
  };
  const selector = "[data-slides-command], [data-ribbon-control], [data-office-menu], [data-color-menu-trigger]";
  for (const [panel, expected] of Object.entries(PANEL_FIXTURE)) {
    const found = [...page.document.querySelectorAll(`[data-ribbon-panel="${panel}"] :is(${selector})`)]
      .map((control) => [control.closest("[data-tarvo-ribbon-group]").getAttribute("data-tarvo-ribbon-group"), describe(control),
        control.getAttribute("data-command-payload") || "-"])
      .filter(([group]) => group !== "history");
    assert.deepEqual(found, expected, panel);
  }
});

test("clicks run their commands: inserts with their options, bad payloads empty, disabled controls nothing", async () => {
  const { document, calls, editor } = page;
  editor.state = { ...editor.state, ready: true, commandsEnabled: { "history-undo": false } };
  page.ribbon.mirror(editor.getState());
  const click = async (selector) => {
    calls.length = 0;
    document.querySelector(selector).click();
    await settle();
    return calls.map(({ command, payload }) => [command, payload]);
  };
  const table = [
    ['[data-ribbon-panel="insert"] [data-insert-type="text"]', [["insert", { type: "text", options: {} }]]],
    ['[data-ribbon-panel="insert"] [data-insert-type="line"]', [["insert", { type: "line", options: {} }]]],
    ['[data-ribbon-panel="insert"] [data-insert-type="connector"]', [["insert", { type: "connector", options: {} }]]],
    ['[data-ribbon-panel="insert"] .tool[data-tool="pen"]', [["tool", { type: "pen" }]]],
    ['[data-ribbon-panel="insert"] .tool[data-tool="freehand"]', [["tool", { type: "freehand" }]]],
    ['[data-shape-type="star"]', [["insert", { type: "shape", options: { shapeType: "star" } }]]],
    ['[data-flow-type="decision"]', [["insert", { type: "flowchart", options: { flowType: "decision" } }]]],
    ['[data-ribbon-panel="arrange"] [data-tarvo-command="rotateLeft"]', [["rotate", { delta: -90 }]]],
    ['[data-ribbon-panel="home"] [data-slides-command="history-undo"]', []],
  ];
  for (const [selector, expected] of table) assert.deepEqual(await click(selector), expected, selector);
  const broken = document.querySelector('[data-ribbon-panel="view"] [data-slides-command="object-bounds"]');
  broken.setAttribute("data-command-payload", "{not json");
  assert.deepEqual(await click('[data-ribbon-panel="view"] [data-slides-command="object-bounds"]'), [["object-bounds", {}]]);
  broken.setAttribute("data-slides-command", "explode");
  page.errors.length = 0;
  await click('[data-ribbon-panel="view"] [data-slides-command="explode"]');
  assert.equal(page.errors[0][0], "[Tarvo Slidora] Ribbon command failed:");
  broken.setAttribute("data-slides-command", "object-bounds");
});

test("contextual tabs follow the selection and the editing scope", async () => {
  const { ribbon, editor } = page;
  const visible = () => [...page.document.querySelectorAll(".contextual-ribbon-tab:not(.contextual-hidden)")].map((tab) => tab.getAttribute("data-ribbon-tab"));
  const cases = [
    { before: "home", state: { selectionCount: 1, selectionType: "image", selectionTypes: ["image"] }, shown: ["image"], after: "home" },
    { before: "home", state: { selectionCount: 2, selectionType: "mixed", selectionTypes: ["image", "shape"] }, shown: [], after: "home" },
    { before: "object", state: { selectionCount: 2, selectionType: "mixed", selectionTypes: ["text", "line"] }, shown: ["object"], after: "object" },
    { before: "object", state: { selectionCount: 0, selectionType: "", selectionTypes: [] }, shown: [], after: "home" },
    { before: "slide", state: { slideEditScope: "master" }, shown: ["masterSlide"], after: "masterSlide" },
    { before: "masterSlide", state: { slideEditScope: "slide" }, shown: [], after: "slide" },
    { before: "slide", state: { slideEditScope: "master" }, shown: ["masterSlide"], after: "masterSlide" },
    { before: "home", state: { slideEditScope: "masterTop" }, shown: ["masterSlide"], after: "home" },
  ];
  for (const { before, state, shown, after } of cases) {
    ribbon.setTab(before);
    ribbon.mirror({ selectionCount: 0, selectionTypes: [], ...state });
    assert.deepEqual(visible(), shown, JSON.stringify(state));
    assert.equal(ribbon.activeTab(), after, JSON.stringify(state));
  }
  ribbon.mirror({ slideEditScope: "slide" });
  page.calls.length = 0;
  ribbon.setTab("draw");
  ribbon.mirror({ activeTool: "ink-pen" });
  page.document.querySelector('[data-ribbon-tab="home"]').click();
  await settle();
  assert.deepEqual(page.calls[0], { command: "ink-tool", payload: { value: "select" } });
  ribbon.mirror({ activeTool: "select" });
});

test("the mirror draws undo as its command's enabled rule says, mixed formats and the remembered line height", () => {
  const { document, ribbon } = page;
  ribbon.mirror({ ready: true, commandsEnabled: { "history-undo": false, "history-redo": true }, fontWeight: 400, fontWeightMixed: true, textAlign: "left",
    textAlignMixed: true, lineHeight: 1.5 });
  assert.equal(document.querySelector('[data-ribbon-panel="home"] [data-slides-command="history-undo"]').disabled, true);
  assert.equal(document.querySelector('[data-ribbon-panel="home"] [data-slides-command="history-redo"]').disabled, false);
  assert.equal(document.querySelector('[data-slides-command="text-bold"]').getAttribute("aria-pressed"), "mixed");
  for (const button of document.querySelectorAll('[data-slides-command="text-align"]')) assert.equal(button.getAttribute("aria-pressed"), "mixed");
  ribbon.mirror({ ready: false });
  assert.ok(document.querySelector(".tarvo-slides-ribbon").classList.contains("editor-not-ready"));
  assert.equal(document.querySelector('[data-slides-command="file-save"]').getAttribute("aria-disabled"), "true");
  ribbon.mirror({ ready: true });
  assert.equal(document.querySelector('[data-slides-command="file-save"]').hasAttribute("aria-disabled"), false);
});

test("choosing a line height remembers it and shows it as the last item", async () => {
  const { document, calls } = page;
  document.querySelector('[data-line-height-value="1.5"]').click();
  await settle();
  assert.deepEqual(calls.at(-1), { command: "text-line-height", payload: { value: 1.5 } });
  assert.equal(page.window.localStorage.getItem("tarvo-slidora-last-line-height"), "1.5");
  page.ribbon.mirror({ lineHeight: 1.5 });
  const last = document.querySelector('[data-line-height-value="last"]');
  assert.equal(last.textContent, "Last: 1.5 line(s)");
  assert.ok(last.classList.contains("active"));
  assert.ok(document.querySelector('[data-line-height-value="1.5"]').classList.contains("active"));
});
