"use strict";
// The office clipboard's chart pictures in Chromium, on the served editor page.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { CHART_PICTURES } = require("./support/clipboard-pictures");

test("a copied chart's PNG is at most 4096 px wide and 640 × 360 without geometry", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => Boolean(window.TarvoClipboard));
  assert.deepEqual(await page.evaluate(`(async () => { ${CHART_PICTURES} })()`), { wide: [4096, 300], bare: [640, 360], svg: true });
});
