"use strict";
// The project status on the served editor page in Chromium: in a print document a text frame whose
// story does not fit is laid out by the real text engine and listed as an error; the same frame with
// room for its text is not.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const OVERSET = "Text frame “Story” contains overset text that will not appear in the exported document.";

const deck = (height) => ({
  projectType: "presentation",
  settings: { width: 1280, height: 720, documentIntent: "print" },
  metadata: { id: "status", title: "Status" },
  slides: [{ id: "s1", objects: [{ id: "story", name: "Story", type: "text", x: 40, y: 40, width: 400, height,
    content: { html: `<p>${"Every word of this paragraph has to find a line. ".repeat(12)}</p>` }, style: { fontSize: 24 } }] }],
});

test("the project status lists overset text of a print document", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e", { viewport: { width: 1600, height: 1000 } });
  await page.waitForFunction(() => window.TarvoSlidesClipboardTestApi
    && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");
  const errorsFor = async (height) => {
    await page.evaluate((data) => window.TarvoSlidesClipboardTestApi.loadProject(data), deck(height));
    await page.click("#projectStatusButton");
    await page.waitForSelector("#projectStatusDialog:not(.hidden)");
    const errors = await page.$$eval("#projectStatusSummary .project-status-errors li", (items) => items.map((item) => item.textContent));
    await page.keyboard.press("Escape");
    await page.waitForSelector("#projectStatusDialog.hidden", { state: "attached" });
    return errors;
  };
  assert.deepEqual(await errorsFor(60), [OVERSET]);
  assert.deepEqual(await errorsFor(640), []);
  assert.deepEqual(page.problems, []);
});
