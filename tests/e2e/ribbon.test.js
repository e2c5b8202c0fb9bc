"use strict";
// The ribbon on the served editor page in Chromium: ready once the editor is, tabs switching panels,
// Undo following the editor's history, a view toggle pressed from the editor's state, and no control
// drawing the fallback square for an icon the table lacks; in the dark theme a hovered button keeps its
// label readable.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser, ribbonReady } = require("./support/browser");
const { decodePng } = require("./support/png");

// The editor page in a wide window, once the editor and its ribbon are ready.
async function openReadyEditor(browser, address) {
  const page = await browser.open(address, { viewport: { width: 1600, height: 900 } });
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await ribbonReady(page);
  return page;
}

test("the ribbon follows the editor and runs its commands", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await ribbonReady(page);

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

test("no control shows the fallback square for its icon", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openReadyEditor(browser, "editor/index-zunda.html?tarvo-e2e=1");
  const fallbacks = () => page.evaluate(() => [...document.querySelectorAll("[data-tarvo-icon-fallback]")]
    .map((node) => node.getAttribute("data-lucide") || node.outerHTML.slice(0, 80)));
  // A shape given an entrance effect shows the Object tab and opens the animation pane; a text being
  // edited shows the inline text toolbar with its indent buttons.
  await page.evaluate(async () => {
    const api = window.TarvoSlidesClipboardTestApi;
    api.clear();
    api.insertShape("rectangle", "Shape");
    await window.TarvoSlidesEditor.execute("animation-enter-type", { value: "fade" });
  });
  for (const tab of await page.evaluate(() => [...document.querySelectorAll(".slides-ribbon-tab:not(.contextual-hidden)")].map((node) => node.dataset.ribbonTab))) {
    await page.click(`[data-ribbon-tab="${tab}"]`);
  }
  await page.click('[data-ribbon-tab="object"]');
  await page.click('[data-ribbon-panel="object"] [data-office-menu="effects-object"]');
  assert.ok(await page.locator("[data-lucide='arrow-up']:visible").count() > 0, "the animation pane's Move up");
  assert.deepEqual(await fallbacks(), []);
  const frame = await page.evaluate(() => window.TarvoSlidesClipboardTestApi.insertText("Indent me").id);
  await page.dblclick(`#canvas .canvas-object[data-object-id="${frame}"]`);
  await page.waitForSelector(".inline-text-toolbar [data-rich-command='indent']");
  assert.deepEqual(await fallbacks(), []);
});

test("in the dark theme a hovered and a pressed ribbon button keep their labels readable", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openReadyEditor(browser, "editor/index-zunda.html");
  await page.evaluate(() => window.TarvoSlidesEditor.execute("toggle-theme"));
  await page.waitForFunction(() => document.documentElement.dataset.theme === "dark");
  const luminance = ([r, g, b]) => {
    const linear = (value) => (value / 255 <= 0.03928 ? value / 255 / 12.92 : ((value / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const contrast = (a, b) => (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);
  // The fill is read from the screen just inside the button's corner; the ink is the label's colour.
  const readable = async (selector) => {
    const box = await page.locator(selector).boundingBox();
    const fill = decodePng(await page.screenshot({ clip: { x: box.x + 2, y: box.y + 2, width: 1, height: 1 } })).at(0, 0);
    const ink = await page.evaluate((query) => getComputedStyle(document.querySelector(query)).color.match(/\d+/g).slice(0, 3).map(Number), selector);
    return contrast(fill, ink);
  };
  const painter = '[data-ribbon-panel="home"] [data-slides-command="format-painter"]';
  await page.hover(painter);
  assert.ok(await readable(painter) >= 4.5, `hovered: ${await readable(painter)}`);
  await page.click('[data-ribbon-tab="view"]');
  const layers = '[data-ribbon-panel="view"] [data-slides-command="layers-panel"]';
  await page.click(layers);
  await page.waitForSelector(`${layers}.active`);
  await page.mouse.move(0, 0);
  assert.ok(await readable(layers) >= 4.5, `pressed: ${await readable(layers)}`);
  assert.deepEqual(page.problems, []);
});
