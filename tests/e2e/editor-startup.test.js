"use strict";
// Editor start-up in Chromium under the host's policy: one blank slide with a clean one-entry history,
// "tarvo:slides-ready" once and only after `TarvoSlidesEditor` exists, the interface frozen with its
// members, unknown commands answering nothing and changing nothing, no console error; and a start-up
// failure, before or after the first render, leaving the fatal notice.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const MEMBERS = ["clearPresentationRecording", "createBarcode", "createQrCode", "execute", "getPresentationId",
  "getPresentationRecording", "getProjectSnapshot", "getState", "insertLink", "insertObject", "openSymbolPicker",
  "refresh", "reportPreviewStopped", "reportPrintStopped", "reportRecordingStopped", "setPresentationRecording"];

// Names that are no command, including ones a plain property lookup on an object would find.
const UNKNOWN_COMMANDS = ["no-such-command", "toString", "constructor", "__proto__", "hasOwnProperty", "", "UNDO"];

const COUNT_READY = `
  window.__readyEvents = [];
  window.addEventListener("tarvo:slides-ready", (event) => {
    window.__readyEvents.push({
      stateReady: Boolean(event.detail && event.detail.ready),
      editorPublished: typeof window.TarvoSlidesEditor === "object" && window.TarvoSlidesEditor !== null,
      rootReady: document.documentElement.getAttribute("data-tarvo-editor-ready"),
    });
  });
`;

// Records every ribbon put on the page with the tab captions it carried when it arrived.
const WATCH_RIBBONS = `
  window.__ribbonBuilds = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType === 1 && node.matches(".tarvo-slides-ribbon")) {
          window.__ribbonBuilds.push([...node.querySelectorAll(".slides-ribbon-tab")].map((tab) => tab.textContent));
        }
      }
    }
  }).observe(document, { childList: true, subtree: true });
`;

// Fails start-up before the first render: the icons are hydrated first of all.
const FAIL_BEFORE_RENDER = `
  Object.defineProperty(window, "TarvoIcons", {
    configurable: true,
    get: () => ({ hydrate() { throw new Error("injected start-up failure"); }, svg: () => "" }),
    set() {},
  });`;

// Fails start-up after the first render: subscribing to the suite's open requests throws. Whatever the
// page installs as the suite is kept underneath, so only that one subscription fails.
const FAIL_AFTER_RENDER = `
  let suite = null;
  Object.defineProperty(window, "TarvoSuite", {
    configurable: true,
    get: () => Object.create(suite || {}, {
      intents: { value: { on() { throw new Error("injected late failure"); }, consumePending() {} } },
    }),
    set(value) { suite = value; },
  });`;

const NOTICE_PREFIX = "Tarvo Slidora could not finish starting: ";

async function openWith(browser, initScript) {
  const page = await browser.open("editor/index-zunda.html");
  await page.addInitScript(initScript);
  page.problems.length = 0;
  await page.reload();
  return page;
}

test("the editor starts in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("blank document, one clean history entry, ready once, frozen interface", async () => {
    const page = await openWith(browser, COUNT_READY);
    await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
    await page.waitForTimeout(300);
    const result = await page.evaluate(async () => {
      const editor = window.TarvoSlidesEditor;
      const state = editor.getState();
      return {
        frozen: Object.isFrozen(editor),
        members: Object.keys(editor).sort(),
        slides: editor.getProjectSnapshot().slides.length,
        slideRows: document.querySelectorAll("#slidesList [data-slide-id]").length,
        state: { ready: state.ready, canUndo: state.canUndo, canRedo: state.canRedo, canHistory: state.canHistory },
        title: document.title,
        readyEvents: window.__readyEvents,
        fatal: document.querySelectorAll(".startup-fatal-error").length,
        initError: document.documentElement.getAttribute("data-tarvo-editor-init-error"),
      };
    });
    assert.equal(result.frozen, true);
    assert.deepEqual(result.members, MEMBERS);
    assert.equal(result.slides, 1);
    assert.equal(result.slideRows, 1);
    assert.deepEqual(result.state, { ready: true, canUndo: false, canRedo: false, canHistory: false });
    assert.equal(result.title, "New presentation \u2014 Tarvo Slidora", "not dirty: no unsaved mark in the title");
    assert.deepEqual(result.readyEvents, [{ stateReady: true, editorPublished: true, rootReady: "1" }]);
    assert.equal(result.fatal, 0);
    assert.equal(result.initError, null);

    // One step on top of the start entry, then back: the history then holds exactly two entries, so it
    // started with one, and returning to it clears the unsaved mark again.
    const steps = await page.evaluate(async () => {
      const editor = window.TarvoSlidesEditor;
      const look = () => {
        const state = editor.getState();
        return { slides: editor.getProjectSnapshot().slides.length, canUndo: state.canUndo, canRedo: state.canRedo,
          canHistory: state.canHistory, dirty: document.title.startsWith("\u2022 ") };
      };
      const added = await editor.execute("page-add");
      const afterAdd = look();
      const undone = await editor.execute("undo");
      return { added, afterAdd, undone, afterUndo: look() };
    });
    assert.equal(steps.added, true);
    assert.deepEqual(steps.afterAdd, { slides: 2, canUndo: true, canRedo: false, canHistory: true, dirty: true });
    assert.equal(steps.undone, true);
    assert.deepEqual(steps.afterUndo, { slides: 1, canUndo: false, canRedo: true, canHistory: true, dirty: false });
    assert.deepEqual(page.problems, []);
  });

  await t.test("the ribbon is built once, already in the catalogue's texts", async () => {
    const page = await openWith(browser, WATCH_RIBBONS);
    await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
    const { builds, shown } = await page.evaluate(() => ({
      builds: window.__ribbonBuilds,
      shown: [...document.querySelectorAll(".slides-ribbon-tab")].map((tab) => tab.textContent),
    }));
    assert.equal(builds.length, 1);
    assert.deepEqual(builds[0], shown);
    assert.ok(shown.includes("Draw") && !shown.includes("drawTab"), shown.join(", "));
    assert.deepEqual(page.problems, []);
  });

  await t.test("an unknown command answers nothing and changes nothing", async () => {
    const page = await browser.open("editor/index-zunda.html");
    await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
    await page.waitForTimeout(300);
    const answers = await page.evaluate(async (names) => {
      const editor = window.TarvoSlidesEditor;
      const view = () => JSON.stringify({ project: editor.getProjectSnapshot(), state: editor.getState(), title: document.title });
      const before = view();
      const rows = [];
      for (const name of names) {
        const answer = editor.execute(name, { value: 1 });
        const settled = await answer;
        rows.push({ name, promise: answer instanceof Promise, type: typeof settled, unchanged: view() === before });
      }
      const noPayload = await editor.execute("no-such-command");
      const notText = await editor.execute(42, null);
      return { rows, noPayload: typeof noPayload, notText: typeof notText, unchanged: view() === before };
    }, UNKNOWN_COMMANDS);
    for (const row of answers.rows) {
      assert.deepEqual(row, { name: row.name, promise: true, type: "undefined", unchanged: true }, `command "${row.name}"`);
    }
    assert.equal(answers.noPayload, "undefined");
    assert.equal(answers.notText, "undefined");
    assert.equal(answers.unchanged, true);
    assert.deepEqual(page.problems, []);
  });

  const failures = [
    { name: "before the first render", script: FAIL_BEFORE_RENDER, message: "injected start-up failure", rendered: false },
    { name: "after the first render", script: FAIL_AFTER_RENDER, message: "injected late failure", rendered: true },
  ];
  for (const failure of failures) {
    await t.test(`a start-up failure ${failure.name} shows the fatal notice`, async () => {
      const page = await openWith(browser, `${COUNT_READY}${failure.script}`);
      await page.waitForSelector(".startup-fatal-error");
      await page.waitForTimeout(200);
      const result = await page.evaluate(() => ({
        boxes: [...document.querySelectorAll(".startup-fatal-error")].map((box) => ({
          text: box.textContent,
          role: box.getAttribute("role"),
          inToastRegion: box.parentElement && box.parentElement.id === "toastRegion",
        })),
        error: document.documentElement.getAttribute("data-tarvo-editor-init-error"),
        ready: document.documentElement.getAttribute("data-tarvo-editor-ready"),
        readyEvents: window.__readyEvents.length,
        editor: typeof window.TarvoSlidesEditor,
        slides: window.TarvoSlidesEditor ? window.TarvoSlidesEditor.getProjectSnapshot().slides.length : 0,
        slideRows: document.querySelectorAll("#slidesList [data-slide-id]").length,
      }));
      assert.deepEqual(result.boxes, [{ text: NOTICE_PREFIX + failure.message, role: "alert", inToastRegion: true }]);
      assert.ok(result.error.includes(failure.message), result.error);
      assert.ok(result.error.length <= 500);
      assert.ok(page.problems.some((line) => line.includes("[Tarvo Slidora] editor initialization failed:")));
      if (failure.rendered) {
        // The blank document stays usable: the first slide is shown and the interface answers.
        assert.equal(result.ready, "1");
        assert.equal(result.readyEvents, 1);
        assert.equal(result.editor, "object");
        assert.equal(result.slides, 1);
        assert.equal(result.slideRows, 1);
      } else {
        assert.equal(result.ready, null);
        assert.equal(result.readyEvents, 0);
        assert.equal(result.editor, "undefined");
        assert.equal(result.slideRows, 0);
      }
    });
  }
});
