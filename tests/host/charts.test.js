"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");
const { galleryScript } = require("../e2e/support/chart-gallery");

test("the host draws a fixture chart of each of the nine types", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const drawn = await host.evaluate(galleryScript());
  assert.deepEqual(drawn.map((chart) => chart.type), ["column", "bar", "line", "pie", "area", "doughnut", "scatter", "combo", "radar"]);
  for (const chart of drawn) {
    assert.equal(chart.painted, true, chart.type);
    assert.ok(chart.inked > 500, `${chart.type} canvas is painted (${chart.inked})`);
    assert.ok(chart.shapes > 5 && chart.texts.includes(chart.type[0].toUpperCase() + chart.type.slice(1)), chart.type);
    assert.equal(chart.overlapping, 0, `${chart.type} data labels do not overlap`);
    assert.equal(chart.images, 0, chart.type);
  }
  assert.ok(drawn[0].texts.includes("<img src=x onerror=alert(1)>"), "a category made of markup shows as text");
  assert.ok(drawn[0].dataLabels >= 6 && drawn[3].dataLabels === 4, "data labels are drawn");
  assert.ok(drawn.every((chart) => chart.texts.some((text) => /^(North|2025|Site|Walk|Paper|Yes|Class A|Sales|Model X)$/.test(text))), "legends");
});
