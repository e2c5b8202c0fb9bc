"use strict";
// The kit's pickers on the served editor page in Chromium, with the editor's own style sheets and its
// colour controller: the colour popover's placement, the table size drag, a font picker over a dialog.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const VIEWPORT = { width: 1280, height: 800 };

async function openEditor(browser) {
  const page = await browser.open("editor/index-zunda.html", { viewport: VIEWPORT });
  await page.waitForFunction(() => document.documentElement.dataset.tarvoEditorReady === "1" && window.TarvoColorPicker);
  return page;
}

const boxOf = (page, selector) => page.evaluate((query) => {
  const element = document.querySelector(query);
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
}, selector);

test("the kit's pickers on the editor page in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);

  await t.test("a colour field in the bottom-right corner opens the editor's popover 8 px inside the window", async () => {
    await page.evaluate(() => {
      const label = document.createElement("label");
      label.id = "cornerField";
      label.style.cssText = "position:fixed;right:2px;bottom:2px;z-index:5";
      label.innerHTML = "<span>Corner</span><input type=color id=cornerColor value=#336699>";
      document.body.append(label);
      window.TarvoUI.setupColorPickerProxies(label, { openPicker: (input, button) => window.TarvoColorPicker.open(input, button) });
      window.colorLog = [];
      document.getElementById("cornerColor").addEventListener("change", (event) => window.colorLog.push(event.target.value));
    });
    await page.click("#cornerField .color-picker-proxy-button");
    await page.waitForSelector(".tarvo-ui-color-popover");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const box = await boxOf(page, ".tarvo-ui-color-popover");
    assert.ok(Math.abs(box.right - (VIEWPORT.width - 8)) < 1, `right edge ${box.right}`);
    assert.ok(box.bottom <= VIEWPORT.height - 8 + 0.5 && box.top >= 8 - 0.5, `vertical ${box.top}..${box.bottom}`);
    assert.ok(Math.abs(box.width - 246) < 1, `width ${box.width}`);
    const anchor = await boxOf(page, "#cornerField .color-picker-proxy-button");
    assert.ok(box.bottom <= anchor.top, "flipped above the swatch");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    assert.equal(await page.locator(".tarvo-ui-color-popover").count(), 0, "a keyboard choice closes it");
    assert.deepEqual(await page.evaluate(() => window.colorLog), ["#ffffff"]);
    assert.deepEqual(page.problems, []);
  });
});
