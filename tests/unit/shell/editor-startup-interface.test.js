// Editor start-up in the real page script order: one blank slide, a history of one clean entry, the frozen
// command interface with its members, "tarvo:slides-ready" once, the launch project taken from the host
// (as data or as a path) or else the recovery copy offered, the splash-background address skipping both,
// the fatal notice when start-up fails, the recording members, and the save-before-close hook.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage, webRoot } = require("../support/page-loader");

const MEMBERS = ["execute", "getState", "refresh", "insertObject", "insertLink", "openSymbolPicker", "createQrCode",
  "createBarcode", "getProjectSnapshot", "setPresentationRecording", "clearPresentationRecording",
  "getPresentationRecording", "getPresentationId", "reportPrintStopped", "reportPreviewStopped", "reportRecordingStopped"];

const launchDocument = {
  projectType: "presentation",
  metadata: { id: "launch-doc", title: "Launched" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s-a", name: "Alpha", objects: [] }, { id: "s-b", name: "Beta", objects: [] }],
};

// Serves the catalogue files from the build (the loader asks next to the page in jsdom); anything else is missing.
function fakeFetch(window) {
  window.fetch = async (url) => {
    const file = path.join(webRoot, "assets/i18n", String(url).split("/").pop().split("?")[0]);
    if (!/\/(?:en|hr|sl)\.json$/.test(String(url)) || !fs.existsSync(file)) return { ok: false, status: 404, json: async () => ({}) };
    return { ok: true, status: 200, json: async () => JSON.parse(fs.readFileSync(file, "utf8")) };
  };
}

// A page started with the given host bridge methods; resolves once start-up has settled.
async function startEditor({ bridge = {}, query = "", recovery = null, confirmAnswer = false, breakStartup = false } = {}) {
  const calls = { recoveryCleared: 0, confirms: [], closeSaveResult: [], saveAndClose: null };
  const window = loadPage("editor/index-zunda.html", {
    query,
    beforeScripts(win) {
      fakeFetch(win);
      win.confirm = (message) => {
        calls.confirms.push(String(message));
        return confirmAnswer;
      };
      win.__readyEvents = [];
      win.addEventListener("tarvo:slides-ready", (event) => win.__readyEvents.push(event.detail));
      win.__errors = [];
      win.console.error = (...args) => win.__errors.push(args.map(String).join(" "));
      if (breakStartup) {
        Object.defineProperty(win, "TarvoIcons", {
          configurable: true,
          get: () => ({ hydrate() { throw new Error("icons exploded"); } }),
          set() {},
        });
      }
      // The host bridge as the platform facade sees it, plus the recovery store.
      win.tarvoDesktop = {
        getLaunchProject: async () => null,
        getProjectPath: async () => "",
        getRecovery: async () => recovery,
        saveRecovery: async () => true,
        clearRecovery: async () => { calls.recoveryCleared += 1; return true; },
        setDirtyState() {},
        setDocumentTitle() {},
        closeSaveResult: async (saved) => { calls.closeSaveResult.push(saved); },
        onRequestSaveAndClose: (callback) => { calls.saveAndClose = callback; return () => {}; },
        ...bridge,
      };
    },
  });
  await settle(window);
  return { window, calls };
}

async function settle(window) {
  for (let round = 0; round < 20; round += 1) await new Promise((resolve) => window.setTimeout(resolve, 5));
}

const state = (window) => JSON.parse(JSON.stringify(window.TarvoSlidesEditor.getState()));
const slideNames = (window) => [...window.document.querySelectorAll("#slidesList .slide-card .slide-label")].map((label) => label.textContent);

test("a plain start: one blank slide, clean history, frozen interface, ready announced once", async (t) => {
  const { window, calls } = await startEditor();
  t.after(() => window.close());
  const root = window.document.documentElement;
  assert.equal(root.getAttribute("data-tarvo-editor-ready"), "1");
  assert.equal(root.getAttribute("data-tarvo-critical-ui-bound"), "1");
  assert.equal(root.hasAttribute("data-tarvo-editor-init-error"), false);
  assert.equal(window.__readyEvents.length, 1);
  assert.equal(window.__readyEvents[0].ready, true);
  const editor = window.TarvoSlidesEditor;
  assert.ok(Object.isFrozen(editor));
  assert.deepEqual(Object.keys(editor).sort(), [...MEMBERS].sort());
  const snapshot = state(window);
  assert.equal(snapshot.ready, true);
  assert.equal(snapshot.canUndo, false);
  assert.equal(snapshot.canHistory, false);
  assert.equal(snapshot.theme, "light");
  assert.equal(snapshot.activeTool, "select");
  assert.equal(snapshot.inkColor, "#2563eb");
  assert.equal(editor.getProjectSnapshot().slides.length, 1);
  assert.deepEqual(slideNames(window), ["Slide 1"]);
  assert.equal(window.document.getElementById("statusText").textContent, "Ready.");
  // No launch project and no recovery copy: nothing asked, nothing dirty.
  assert.deepEqual(calls.confirms, []);
  assert.equal(await editor.execute("no-such-command", { value: 1 }), undefined);
  assert.equal(state(window).canUndo, false);
  assert.deepEqual(window.__errors, []);
});

test("the launch project is opened: as data, as a path, and the recovery copy when there is none", async (t) => {
  await t.test("data", async () => {
    const { window, calls } = await startEditor({
      bridge: { getLaunchProject: async () => ({ canceled: false, path: "/tmp/l.tslid", name: "l.tslid", data: launchDocument }) },
      recovery: { data: { projectType: "presentation", slides: [{ id: "r", name: "Recovered" }] }, savedAt: new Date().toISOString() },
    });
    t.after(() => window.close());
    assert.equal(window.TarvoSlidesEditor.getPresentationId(), "launch-doc");
    assert.deepEqual(slideNames(window), ["Alpha", "Beta"]);
    assert.equal(state(window).canUndo, false);
    assert.deepEqual(calls.confirms, [], "a launched project never offers the recovery copy");
    assert.ok(calls.recoveryCleared >= 1);
  });
  await t.test("path", async () => {
    const opened = [];
    const { window } = await startEditor({
      bridge: {
        getLaunchProject: async () => "/home/u/talk.tslid",
        openProjectPath: async (target) => { opened.push(target); return { canceled: false, path: target, data: launchDocument }; },
      },
    });
    t.after(() => window.close());
    assert.deepEqual(opened, ["/home/u/talk.tslid"]);
    assert.deepEqual(slideNames(window), ["Alpha", "Beta"]);
  });
  await t.test("recovery copy offered and accepted", async () => {
    const { window, calls } = await startEditor({
      recovery: { data: { projectType: "presentation", metadata: { id: "rec" }, slides: [{ id: "r", name: "Recovered", objects: [] }] }, savedAt: new Date().toISOString() },
      confirmAnswer: true,
    });
    t.after(() => window.close());
    assert.equal(calls.confirms.length, 1);
    assert.match(calls.confirms[0], /recovery copy/i);
    assert.deepEqual(slideNames(window), ["Recovered"]);
  });
  await t.test("splashBackground=1 looks at neither", async () => {
    let asked = 0;
    const { window, calls } = await startEditor({
      query: "?splashBackground=1",
      bridge: { getLaunchProject: async () => { asked += 1; return null; } },
      recovery: { data: { projectType: "presentation", slides: [{ id: "r", name: "Recovered" }] }, savedAt: new Date().toISOString() },
      confirmAnswer: true,
    });
    t.after(() => window.close());
    assert.equal(asked, 0);
    assert.deepEqual(calls.confirms, []);
    assert.deepEqual(slideNames(window), ["Slide 1"]);
  });
});

test("a start-up failure before the first render leaves the fatal notice and no ready mark", async (t) => {
  const { window } = await startEditor({ breakStartup: true });
  t.after(() => window.close());
  const root = window.document.documentElement;
  assert.equal(root.hasAttribute("data-tarvo-editor-ready"), false);
  assert.match(root.getAttribute("data-tarvo-editor-init-error"), /icons exploded/);
  assert.ok(root.getAttribute("data-tarvo-editor-init-error").length <= 500);
  const boxes = window.document.querySelectorAll("#toastRegion .startup-fatal-error[role=alert]");
  assert.equal(boxes.length, 1);
  assert.equal(boxes[0].textContent, "Tarvo Slidora could not finish starting: icons exploded");
  assert.equal(window.TarvoSlidesEditor, undefined);
  assert.equal(window.__readyEvents.length, 0);
  assert.ok(window.__errors.some((line) => line.startsWith("[Tarvo Slidora] editor initialization failed:")));
});

test("recording members: set copies or removes the key, clear adds one history step only once", async (t) => {
  const { window } = await startEditor();
  t.after(() => window.close());
  const editor = window.TarvoSlidesEditor;
  const record = { id: "take-1", duration: 12 };
  assert.equal(editor.setPresentationRecording(record), true);
  record.duration = 99;
  assert.equal(editor.getPresentationRecording().duration, 12, "stored as a copy");
  assert.equal(state(window).canUndo, true);
  editor.setPresentationRecording("not an object");
  assert.equal("recording" in editor.getProjectSnapshot(), false, "a non-object removes the key");
  editor.execute("undo");
  editor.execute("undo");
  assert.equal(state(window).canUndo, false);
  editor.clearPresentationRecording();
  editor.clearPresentationRecording();
  assert.equal(editor.getPresentationRecording(), null);
  await editor.execute("undo");
  assert.equal(state(window).canUndo, false, "the second clear added no step");
});

test("the host's save-before-close saves and reports the outcome", async (t) => {
  await t.test("saved", async () => {
    const { window, calls } = await startEditor({
      bridge: { saveProject: async () => ({ canceled: false, path: "/tmp/x.tslid", name: "x.tslid" }) },
    });
    t.after(() => window.close());
    assert.equal(typeof calls.saveAndClose, "function");
    await calls.saveAndClose();
    assert.deepEqual(calls.closeSaveResult, [true]);
  });
  await t.test("failed", async () => {
    const { window, calls } = await startEditor({
      bridge: { saveProject: async () => { throw new Error("Disk full."); } },
    });
    t.after(() => window.close());
    await calls.saveAndClose();
    assert.deepEqual(calls.closeSaveResult, [false]);
    assert.ok([...window.document.querySelectorAll("#toastRegion .toast.error")].some((toast) => toast.textContent === "Disk full."));
  });
});

test("a language change redraws in the new language; the theme command flips the theme", async (t) => {
  const { window } = await startEditor();
  t.after(() => window.close());
  const croatian = JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n/hr.json"), "utf8"));
  await window.TarvoI18n.load("hr");
  assert.equal(window.document.documentElement.lang, "hr");
  assert.equal(window.document.getElementById("statusText").textContent, croatian.ready);
  const states = [];
  window.addEventListener("tarvo:slides-state", (event) => states.push(event.detail.ready));
  assert.equal(await window.TarvoSlidesEditor.execute("toggle-theme"), undefined);
  assert.equal(window.document.documentElement.getAttribute("data-theme"), "dark");
  assert.equal(state(window).theme, "dark");
  assert.deepEqual(states, [true]);
});
