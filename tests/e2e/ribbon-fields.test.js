"use strict";
// The ribbon's form fields on the served editor page in Chromium: the size field applies as the user
// types and not again when the field is left, a list applies once on its change, both change the frame,
// and two frames of different sizes and weights show the mixed states; the Object tab's line, shadow and
// glow colours change both of two selected shapes.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser, ribbonReady } = require("./support/browser");
const { openDeck } = require("./support/deck");

test("ribbon fields send their commands as the user edits them", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e=1");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await ribbonReady(page);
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

test("the Object tab's colours reach every selected shape, one step each", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const shape = (id, x) => ({ id, type: "shape", x, y: 200, width: 200, height: 120, z: 1, content: { shapeType: "rectangle" },
    style: { borderColor: "#667085", borderWidth: 2 } });
  const page = await openDeck(browser, { projectType: "presentation", metadata: { title: "Colours" }, settings: { width: 1280, height: 720 },
    slides: [{ id: "one", name: "One", objects: [shape("a", 100), shape("b", 500)] }] }, { objects: 2 });
  await ribbonReady(page);
  await page.click('#canvas [data-object-id="a"]');
  await page.click('#canvas [data-object-id="b"]', { modifiers: ["Shift"] });
  await page.waitForFunction(() => window.TarvoSlidesEditor.getState().selectionCount === 2);
  const styles = (key) => page.evaluate((name) => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.map((object) => object.style[name]), key);
  const chooseSwatch = (color) => page.locator(`.color-swatch[data-color-choice="${color}"]:visible`).first().click();
  await page.click('[data-ribbon-tab="object"]');

  await page.click('[data-ribbon-panel="object"] [data-color-menu-trigger="object-line-color"]');
  await chooseSwatch("#ffff00");
  assert.deepEqual(await styles("borderColor"), ["#ffff00", "#ffff00"]);
  await page.evaluate(() => window.TarvoSlidesEditor.execute("undo"));
  assert.deepEqual(await styles("borderColor"), ["#667085", "#667085"], "one undo takes the colour back");
  await page.evaluate(() => window.TarvoSlidesEditor.execute("redo"));

  for (const [menu, control, key, color] of [["shadow-object", "object-shadow-color", "shadowColor", "#c00000"],
    ["effects-object", "object-glow-color", "glowColor", "#00b050"]]) {
    await page.click(`[data-ribbon-panel="object"] [data-office-menu="${menu}"]`);
    await page.locator(`[data-office-popup="${menu}"] [data-ribbon-control="${control}"] + .color-picker-proxy-button`).click();
    await chooseSwatch(color);
    assert.deepEqual(await styles(key), [color, color], control);
  }
  assert.deepEqual(await styles("borderColor"), ["#ffff00", "#ffff00"], "the later colours leave the line colour");
  assert.deepEqual(page.problems, []);
});
