"use strict";
// The ribbon on the served editor page in Chromium: ready once the editor is, tabs switching panels,
// Undo following the editor's history, and a view toggle pressed from the editor's state.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("the ribbon follows the editor and runs its commands", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await page.waitForFunction(() => !document.querySelector(".tarvo-slides-ribbon").classList.contains("editor-not-ready"));

  const undo = '[data-ribbon-panel="home"] [data-slides-command="history-undo"]';
  const slides = () => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides.length);
  assert.equal(await page.locator(undo).isDisabled(), true);

  await page.click('[data-ribbon-tab="arrange"]');
  assert.equal(await page.locator('[data-ribbon-panel="arrange"]').isVisible(), true);
  assert.equal(await page.locator('[data-ribbon-panel="home"]').isVisible(), false);

  await page.click('[data-ribbon-tab="home"]');
  const before = await slides();
  await page.evaluate(() => window.TarvoSlidesEditor.execute("page-add"));
  await page.waitForFunction((selector) => !document.querySelector(selector).disabled, undo);
  await page.click(undo);
  await page.waitForFunction((count) => window.TarvoSlidesEditor.getProjectSnapshot().slides.length === count, before);
  await page.waitForFunction((selector) => document.querySelector(selector).disabled, undo);

  await page.click('[data-ribbon-tab="view"]');
  const grid = '[data-ribbon-panel="view"] [data-slides-command="editor-aid"]';
  const gridShown = await page.evaluate(() => window.TarvoSlidesEditor.getState().grid === true);
  await page.click(grid);
  await page.waitForFunction((shown) => window.TarvoSlidesEditor.getState().grid === !shown, gridShown);
  assert.equal(await page.locator(grid).getAttribute("aria-pressed"), String(!gridShown));
  assert.deepEqual(page.problems, []);
});
