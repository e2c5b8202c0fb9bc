"use strict";
// Editor start-up in Chromium under the host's policy: one blank slide with a clean one-entry history,
// "tarvo:slides-ready" once, `TarvoSlidesEditor` frozen with its members, an unknown command answering
// nothing, no console error; and a start-up failure leaving the fatal notice.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const MEMBERS = ["clearPresentationRecording", "createBarcode", "createQrCode", "execute", "getPresentationId",
  "getPresentationRecording", "getProjectSnapshot", "getState", "insertLink", "insertObject", "openSymbolPicker",
  "refresh", "setPresentationRecording"];

const COUNT_READY = `
  window.__readyEvents = 0;
  window.addEventListener("tarvo:slides-ready", () => { window.__readyEvents += 1; });
`;

test("the editor starts in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("blank document, ready once, frozen interface", async () => {
    const page = await browser.open("editor/index-zunda.html");
    await page.addInitScript(COUNT_READY);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
    await page.waitForTimeout(300);
    const result = await page.evaluate(async () => {
      const editor = window.TarvoSlidesEditor;
      const state = editor.getState();
      return {
        frozen: Object.isFrozen(editor),
        members: Object.keys(editor).sort(),
        slides: editor.getProjectSnapshot().slides.length,
        ready: state.ready,
        canUndo: state.canUndo,
        canHistory: state.canHistory,
        readyEvents: window.__readyEvents,
        unknown: await editor.execute("no-such-command", {}),
        unknownType: typeof (await editor.execute("no-such-command")),
        canUndoAfter: editor.getState().canUndo,
        title: document.title,
        slideRows: document.querySelectorAll("#slidesList [data-slide-id]").length,
        fatal: document.querySelectorAll(".startup-fatal-error").length,
      };
    });
    assert.equal(result.frozen, true);
    assert.deepEqual(result.members, MEMBERS);
    assert.equal(result.slides, 1);
    assert.equal(result.slideRows, 1);
    assert.equal(result.ready, true);
    assert.equal(result.canUndo, false);
    assert.equal(result.canHistory, false);
    assert.equal(result.readyEvents, 1);
    assert.equal(result.unknownType, "undefined");
    assert.equal(result.canUndoAfter, false);
    assert.equal(result.fatal, 0);
    assert.deepEqual(page.problems, []);
  });

  await t.test("a start-up failure shows the fatal notice", async () => {
    const page = await browser.open("editor/index-zunda.html");
    await page.addInitScript(`${COUNT_READY}
      Object.defineProperty(window, "TarvoIcons", {
        configurable: true,
        get: () => ({ hydrate() { throw new Error("injected start-up failure"); }, svg: () => "" }),
        set() {},
      });`);
    page.problems.length = 0;
    await page.reload();
    await page.waitForSelector(".startup-fatal-error");
    const result = await page.evaluate(() => ({
      text: document.querySelector(".startup-fatal-error").textContent,
      role: document.querySelector(".startup-fatal-error").getAttribute("role"),
      error: document.documentElement.getAttribute("data-tarvo-editor-init-error"),
      ready: document.documentElement.hasAttribute("data-tarvo-editor-ready"),
      readyEvents: window.__readyEvents,
      editor: typeof window.TarvoSlidesEditor,
    }));
    assert.equal(result.text, "Tarvo Slidora could not finish starting: injected start-up failure");
    assert.equal(result.role, "alert");
    assert.match(result.error, /injected start-up failure/);
    assert.equal(result.ready, false);
    assert.equal(result.readyEvents, 0);
    assert.equal(result.editor, "undefined");
    assert.ok(page.problems.some((line) => line.includes("[Tarvo Slidora] editor initialization failed:")));
  });
});
