"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startBrowser } = require("./support/browser");
const { galleryScript } = require("./support/chart-gallery");

// The nine chart types as SVG and on canvas side by side on the editor page; the screenshot is kept in
// build/ for a visual check.
test("the nine chart types draw as SVG and on canvas in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html", { viewport: { width: 1960, height: 640 } });
  await page.waitForLoadState("load");
  const drawn = await page.evaluate(`(async () => { ${galleryScript()} })()`);
  await page.screenshot({ path: path.resolve(__dirname, "../../build/charts-gallery.png") });
  assert.deepEqual(drawn.map((chart) => chart.type), ["column", "bar", "line", "pie", "area", "doughnut", "scatter", "combo", "radar"]);
  for (const chart of drawn) {
    assert.equal(chart.painted, true, chart.type);
    assert.ok(chart.inked > 500, `${chart.type} canvas is painted (${chart.inked})`);
    assert.ok(chart.shapes > 5, chart.type);
    assert.equal(chart.overlapping, 0, `${chart.type} data labels do not overlap`);
    assert.equal(chart.images, 0, chart.type);
  }
  const [column, , , , , , , combo] = drawn;
  assert.ok(column.texts.includes("<img src=x onerror=alert(1)>"), "a category made of markup shows as text");
  assert.ok(column.dataLabels >= 6 && column.texts.includes("Quarter") && column.texts.includes("Units"));
  assert.ok(combo.texts.some((text) => text.startsWith("Ma") && text.endsWith("…")), "the secondary title is fitted to the plot");
  assert.equal(drawn[8].name, "Radar — radar chart");
  assert.deepEqual(page.problems, []);
});
