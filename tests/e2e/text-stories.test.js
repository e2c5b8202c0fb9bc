"use strict";
// Text styles, linked frames and story editing on the served editor page in Chromium.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { linkedStoryDeck } = require("../unit/fixtures/linked-story-deck");

const snapshot = (page) => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot());

test("text stories in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, linkedStoryDeck(), { objects: 4 });

  await t.test("the Text Styles dialog edits live and Cancel leaves the document as it was", async () => {
    const before = await snapshot(page);
    await page.locator('#canvas .canvas-object[data-object-id="solo"]').click();
    await page.evaluate(() => window.TarvoSlidesEditor.execute("text-styles-manage"));
    await page.locator("#textStylesDialog:not(.hidden)").waitFor();
    await page.locator('#textStylesList [data-text-style-id="normal"]').click();
    await page.locator('#textStyleEditor [data-text-style-field="fontSize"]').fill("60");
    await page.locator('#textStyleEditor [data-text-style-field="fontSize"]').press("Tab");
    await page.locator("#newTextStyleButton").click();
    assert.equal(await page.locator("#textStylesList [data-text-style-id]").count(), 6);
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().paragraphStyles[0].style.fontSize), 60, "live");
    await page.locator("#cancelTextStylesDialogButton").click();
    await page.locator("#textStylesDialog.hidden").waitFor({ state: "attached" });
    const after = await snapshot(page);
    assert.deepEqual(after.paragraphStyles, before.paragraphStyles);
    assert.deepEqual(after.slides, before.slides);
    assert.deepEqual(page.problems, []);
  });
});
