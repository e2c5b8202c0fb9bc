// The editor's preview command: the copy it plays (navigation, start-up and start slide), the window
// title from the beginning or from the current slide, the host's preview window through the bridge, and
// the in-window preview the editor falls back to, with its full screen and its keys.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, assembledFragments } = require("../support/page-loader");
const { BRIDGE_SCRIPTS, bridgePage, createFakeHost } = require("../support/host-bridge-env");

const APP_FOLDER = "editor/assets/js/app";
const APP = path.resolve(__dirname, "../../..", APP_FOLDER);
const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/vendor/katex/katex.js", "editor/assets/js/runtime.js",
  "editor/assets/js/tarvo-office/tarvo-accessibility.js"];
const PREVIEW_NAVIGATION = { show: false, showCounter: false, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 };

const lesson = () => ({
  projectType: "presentation",
  metadata: { id: "lesson-1", title: "Lesson" },
  settings: {
    width: 960,
    height: 540,
    startSlideId: "b",
    navigation: { show: true, showCounter: true, keyboard: false, clickAdvance: false, showProgress: true },
    startup: { showLoading: true, autoFullscreen: false },
  },
  slides: [
    { id: "a", name: "Opening", objects: [] },
    { id: "b", name: "Middle", objects: [] },
    { id: "c", name: "Intro", objects: [] },
  ],
});

const json = (value) => JSON.parse(JSON.stringify(value));
const catalogue = (language) => JSON.parse(fs.readFileSync(path.resolve(__dirname, `../../../assets/i18n/${language}.json`), "utf8"));
const frames = (window, count = 3) => new Promise((resolve) => {
  const step = (left) => (left ? window.requestAnimationFrame(() => step(left - 1)) : resolve());
  step(count);
});

// The editor's fragments (without the start-up routine) in one scope of the editor page, with a probe
// into that scope, `bridge` as the page's tarvoDesktop and the document loaded.
function editorPage({ bridge = null, document = lesson() } = {}) {
  const window = loadScripts(SCRIPTS, {
    beforeScripts(win) {
      win.console.warn = () => {};
      if (bridge) win.tarvoDesktop = bridge;
    },
  });
  const fragments = assembledFragments(APP_FOLDER, (name) => name !== "78-startup.js");
  const body = fragments.map((name) => fs.readFileSync(path.join(APP, name), "utf8")).join("\n");
  const probe = window.eval(`(function () {\n"use strict";\n${body}\nreturn function probe(code, value) { return eval(code); };\n})()`);
  probe("loadProjectData(value)", document);
  const page = {
    window,
    run: (code, value) => probe(code, value),
    preview: (payload) => probe("startPreview(value.fromCurrent === true)", payload),
    showSlide: (slideId) => probe("showOnlySlide(value)", slideId),
    modal: () => window.document.getElementById("previewModal"),
    previewHost: () => window.document.getElementById("previewHost"),
  };
  return page;
}

// A bridge whose openPreviewWindow records what it was given and answers `answer` (a function may throw).
function recordingBridge(answer = true, extra = {}) {
  const calls = [];
  return {
    calls,
    bridge: {
      async openPreviewWindow(project, title) {
        calls.push({ project: json(project), title });
        return typeof answer === "function" ? answer() : answer;
      },
      ...extra,
    },
  };
}

test("the played copy: navigation and start-up merged, the chosen start slide, the open document untouched", async () => {
  const host = recordingBridge(true);
  const page = editorPage({ bridge: host.bridge });
  page.showSlide("c");
  const before = JSON.stringify(page.run("project"));
  const navigation = json(page.run("project.settings.navigation"));

  assert.equal(await page.preview({ fromCurrent: false }), true);
  assert.equal(await page.preview({ fromCurrent: true }), true);
  assert.equal(await page.preview({ fromCurrent: "yes" }), true, "only true means from the current slide");

  assert.deepEqual(host.calls.map((call) => call.project.settings.startSlideId), ["a", "c", "a"]);
  for (const { project } of host.calls) {
    assert.deepEqual(project.settings.navigation, { ...navigation, ...PREVIEW_NAVIGATION });
    assert.equal(project.settings.navigation.showProgress, true, "the document's other navigation settings stay");
    assert.equal(project.settings.startup.showLoading, true);
    assert.equal(project.settings.startup.autoFullscreen, true);
    assert.deepEqual(project.slides.map((slide) => slide.id), ["a", "b", "c"]);
  }
  assert.equal(JSON.stringify(page.run("project")), before, "the editor's document is not changed");
  assert.equal(page.run("currentSlideId"), "c");
  assert.equal(page.modal().classList.contains("hidden"), true, "the host's window answered: no in-window preview");
  assert.equal(page.previewHost().children.length, 0);
});

test("the window title from the beginning and from the current slide", async () => {
  const cases = [
    { name: "document title", fromCurrent: false, slide: "c", title: "Lesson" },
    { name: "slide named Intro at position 3", fromCurrent: true, slide: "c", title: "Lesson — Slide 3 · Intro" },
    { name: "slide without a name", fromCurrent: true, slide: "b", unnamed: true, title: "Lesson — Slide 2" },
    { name: "untitled document", fromCurrent: false, slide: "a", documentTitle: "  ", title: "Preview" },
    { name: "untitled, from the first slide", fromCurrent: true, slide: "a", documentTitle: "", title: "Preview — Slide 1 · Opening" },
    { name: "Croatian", fromCurrent: true, slide: "c", documentTitle: "", language: "hr", title: "Pregled — Slajd 3 · Intro" },
    { name: "Slovenian", fromCurrent: true, slide: "c", language: "sl", title: "Lesson — Diapozitiv 3 · Intro" },
  ];
  for (const entry of cases) {
    const host = recordingBridge(true);
    const page = editorPage({ bridge: host.bridge });
    if (entry.language) page.run("translations = value", catalogue(entry.language));
    if (entry.documentTitle !== undefined) page.run("project.metadata.title = value", entry.documentTitle);
    if (entry.unnamed) page.run("project.slides[1].name = ''");
    page.showSlide(entry.slide);
    await page.preview({ fromCurrent: entry.fromCurrent });
    assert.equal(host.calls[0].title, entry.title, entry.name);
    page.window.close();
  }
});

test("a document without slides plays nothing", async () => {
  const host = recordingBridge(true);
  const page = editorPage({ bridge: host.bridge });
  page.run("project.slides = []");
  assert.equal(await page.preview({ fromCurrent: false }), false);
  assert.equal(host.calls.length, 0);
  assert.equal(page.modal().classList.contains("hidden"), true);
});

test("the in-window preview when the host's window is missing, refused or fails", async () => {
  const cases = [
    { name: "no bridge", bridge: null },
    { name: "bridge without the preview window", bridge: { getProjectPath: async () => "" } },
    { name: "falsy answer", bridge: recordingBridge(false).bridge },
    { name: "host error", bridge: recordingBridge(() => { throw new Error("The preview has no presentation."); }).bridge },
  ];
  for (const entry of cases) {
    const page = editorPage({ bridge: entry.bridge });
    page.showSlide("c");
    const before = JSON.stringify(page.run("project"));
    assert.equal(await page.preview({ fromCurrent: true }), true, entry.name);
    assert.equal(page.modal().classList.contains("hidden"), false, entry.name);
    const stage = page.previewHost().querySelector(".tarvo-runtime-stage");
    assert.ok(stage, `${entry.name}: the runtime plays in the modal`);
    assert.equal(stage.getAttribute("aria-label"), "Intro", `${entry.name}: from the current slide`);
    assert.equal(page.previewHost().querySelector(".runtime-nav").style.display, "none", `${entry.name}: no navigation bar`);
    assert.equal(JSON.stringify(page.run("project")), before, entry.name);
    page.window.close();
  }
});

test("full screen: the host's when it has one and only left when the preview entered it", async () => {
  for (const startedFullscreen of [false, true]) {
    const log = [];
    let fullscreen = startedFullscreen;
    const page = editorPage({
      bridge: {
        isFullscreen: async () => fullscreen,
        enterFullscreen: async () => { log.push("enter"); fullscreen = true; },
        exitFullscreen: async () => { log.push("exit"); fullscreen = false; },
      },
    });
    await page.preview({ fromCurrent: false });
    page.window.document.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    await frames(page.window);
    assert.deepEqual(log, startedFullscreen ? ["enter"] : ["enter", "exit"], `started full screen: ${startedFullscreen}`);
    assert.equal(fullscreen, startedFullscreen, "the window ends as it was before the preview");
    page.window.close();
  }

  // Without the host's full screen the modal asks the browser, and a refusal changes nothing.
  const page = editorPage({ bridge: null });
  const { window } = page;
  const asked = [];
  let fullscreenElement = null;
  window.HTMLElement.prototype.requestFullscreen = function () {
    asked.push(this.id);
    fullscreenElement = this;
    return Promise.reject(new Error("not allowed"));
  };
  Object.defineProperty(window.document, "fullscreenElement", { configurable: true, get: () => fullscreenElement });
  window.document.exitFullscreen = () => {
    asked.push("exit");
    fullscreenElement = null;
    return Promise.resolve();
  };
  assert.equal(await page.preview({ fromCurrent: false }), true);
  assert.ok(page.previewHost().querySelector(".tarvo-runtime"));
  window.document.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  await frames(window);
  assert.deepEqual(asked, ["previewModal", "exit"]);
});

test("keys while the in-window preview is open: the runtime's, never the editor's; Escape closes it", async () => {
  const page = editorPage({ bridge: null });
  const { window } = page;
  const { document } = window;
  const editorKeys = [];
  document.addEventListener("keydown", (event) => editorKeys.push(event.key));
  const opener = document.getElementById("projectStatusButton");
  opener.focus();
  await page.preview({ fromCurrent: false });
  await frames(window);

  const root = page.previewHost().querySelector(".tarvo-runtime");
  root.dispatchEvent(new window.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }));
  document.body.dispatchEvent(new window.KeyboardEvent("keydown", { key: "z", ctrlKey: true, bubbles: true, cancelable: true }));
  assert.deepEqual(editorKeys, [], "no key reaches the editor meanwhile");
  assert.equal(page.run("runtimePreview.currentIndex"), 1, "the runtime took the arrow key");

  const escape = new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
  root.dispatchEvent(escape);
  assert.equal(escape.defaultPrevented, true);
  await frames(window);
  assert.equal(page.modal().classList.contains("hidden"), true);
  assert.equal(page.previewHost().children.length, 0, "the runtime is destroyed");
  assert.equal(page.run("runtimePreview"), null);
  assert.equal(document.activeElement, opener, "the control that had the focus has it back");
  assert.deepEqual(editorKeys, []);

  document.body.dispatchEvent(new window.KeyboardEvent("keydown", { key: "z", bubbles: true }));
  assert.deepEqual(editorKeys, ["z"], "after closing the editor's keys work again");
});

test("a second preview replaces the in-window runtime instead of stacking another", async () => {
  const page = editorPage({ bridge: null });
  page.showSlide("b");
  await page.preview({ fromCurrent: false });
  const first = page.run("runtimePreview");
  await page.preview({ fromCurrent: true });
  assert.notEqual(page.run("runtimePreview"), first);
  assert.equal(page.previewHost().querySelectorAll(".tarvo-runtime").length, 1);
  assert.equal(page.previewHost().querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), "Middle");
});

// On the byte road the window starts empty while the document is passed on; when passing it on fails,
// the started window must not stay blank beside the preview the editor plays instead.
test("on the byte road openPreviewWindow starts the window, then fills it, and closes it when the bytes cannot go", async () => {
  const host = createFakeHost({ handlers: {
    start_preview: () => ({ previewId: "p1" }),
    fill_preview: (args) => {
      if (!args.payloadToken) throw new Error("The transferred bytes are no longer available.");
      return true;
    },
  } });
  const page = bridgePage({ host, scripts: [...BRIDGE_SCRIPTS, "editor/assets/js/slidora-preview-media.js"] });
  const project = { metadata: { title: "Deck" }, slides: [{ id: "s1", objects: [] }] };
  assert.equal(await page.desktop.openPreviewWindow(project, "Deck"), true);
  assert.deepEqual(host.sequence().filter((name) => name.endsWith("_preview")), ["start_preview", "fill_preview"]);
  assert.equal(host.callsOf("fill_preview")[0].previewId, "p1");

  host.calls.length = 0;
  host.hostInterface.sendBytes = async () => { throw new Error("The bytes could not be passed on."); };
  await assert.rejects(page.desktop.openPreviewWindow(project, "Deck"), { message: "The bytes could not be passed on." });
  assert.deepEqual(json(host.callsOf("fill_preview")), [{ previewId: "p1", payloadToken: "" }]);
});

test("the bridge's openPreviewWindow answers the host, and the bridge keeps no full screen of its own", async () => {
  const started = { start_preview: () => ({ previewId: "p1" }) };
  const refusing = createFakeHost({ handlers: { ...started, fill_preview: () => { throw new Error("The preview has no presentation."); } } });
  const page = bridgePage({ host: refusing, scripts: [...BRIDGE_SCRIPTS, "editor/assets/js/slidora-preview-media.js"] });
  for (const name of ["isFullscreen", "enterFullscreen", "exitFullscreen"]) assert.equal(page.desktop[name], undefined, name);
  await assert.rejects(page.desktop.openPreviewWindow({ metadata: { title: "Deck" }, slides: [] }, "x"), { message: "The preview has no presentation." });
});
