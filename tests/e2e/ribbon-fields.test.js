"use strict";
// The ribbon's form fields on the served editor page in Chromium: the size field applies as the user
// types and not again when the field is left, a list applies once on its change, both change the frame,
// and two frames of different sizes and weights show the mixed states.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("ribbon fields send their commands as the user edits them", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e=1");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await page.waitForFunction(() => !document.querySelector(".tarvo-slides-ribbon").classList.contains("editor-not-ready"));
  await page.evaluate(() => {
    window.TarvoSlidesClipboardTestApi.clear();
    window.TarvoSlidesClipboardTestApi.insertText("Size me");
    const editor = window.TarvoSlidesEditor;
    window.__fieldCalls = [];
    window.TarvoSlidesEditor = Object.freeze({ ...editor, execute(command, payload) {
      if (command.startsWith("text-font")) window.__fieldCalls.push([command, payload.value]);
      return editor.execute(command, payload);
    } });
  });
  const calls = () => page.evaluate(() => window.__fieldCalls.splice(0));

  const size = '[data-ribbon-panel="home"] [data-ribbon-control="font-size"]';
  await page.click(size, { clickCount: 3 });
  await page.keyboard.type("12");
  await page.keyboard.press("Tab");
  assert.deepEqual(await calls(), [["text-font-size", "1"], ["text-font-size", "12"]]);
  const frameStyle = () => page.evaluate(() => window.TarvoSlidesClipboardTestApi.selected()[0].style);
  assert.equal((await frameStyle()).fontSize, 12);
  assert.equal(await page.locator(size).inputValue(), "12");

  await page.selectOption('[data-ribbon-panel="home"] [data-ribbon-control="font-family"]', "Roboto");
  assert.deepEqual(await calls(), [["text-font-family", "Roboto"]]);
  assert.equal((await frameStyle()).fontFamily, "Roboto");

  // Two frames of different sizes and weights: the size field shows 18 and Bold is mixed.
  await page.evaluate(async () => {
    const first = window.TarvoSlidesClipboardTestApi.selected()[0].id;
    const second = window.TarvoSlidesClipboardTestApi.insertText("Other").id;
    await window.TarvoSlidesEditor.execute("text-font-size", { value: 24 });
    await window.TarvoSlidesEditor.execute("text-bold");
    window.TarvoSlidoraDeepAuditTestApi.selectIds([first, second]);
  });
  await page.waitForFunction(() => window.TarvoSlidesEditor.getState().fontWeightMixed === true);
  assert.equal(await page.locator(size).inputValue(), "18");
  assert.equal(await page.locator('[data-slides-command="text-bold"]').getAttribute("aria-pressed"), "mixed");
  assert.deepEqual(page.problems, []);
});
