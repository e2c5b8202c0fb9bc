"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("the editor page loads under the policy with no console error", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  assert.equal(await page.evaluate(() => window.TarvoPlatform.config.appName), "Tarvo Slidora");
  assert.deepEqual(page.problems, []);
});
