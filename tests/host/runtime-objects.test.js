"use strict";
// The preview window in WebKitGTK draws a slide of every built object type: text in two columns
// wrapped round an oval, a formula with a real box, a chart, a table and an empty web frame.
const test = require("node:test");
const assert = require("node:assert/strict");
const deck = require("../unit/fixtures/runtime-objects-deck.json");
const { startHost } = require("./support/host");

test("the preview window draws text, formula, chart, table and web objects", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await host.evaluate(`return TarvoHostInterface.invoke("open_preview", { payload: { project: ${JSON.stringify(deck)}, title: "Objects" } });`);
  await host.waitForPage("slidora-preview");
  const shown = await host.evaluate(`
    const ready = () => document.querySelector("[data-object-id='chart'] svg");
    for (let i = 0; i < 400 && !ready(); i += 1) await new Promise((r) => setTimeout(r, 50));
    const inner = (id) => document.querySelector("[data-object-id='" + id + "'] .runtime-inner");
    const float = inner("story").querySelector(".runtime-text-wrap-exclusion");
    const math = inner("formula").querySelector("math").getBoundingClientRect();
    const before = [document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), location.href];
    inner("story").querySelector("a").click();
    await new Promise((r) => setTimeout(r, 100));
    const after = [document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), location.href];
    return {
      float: float ? getComputedStyle(float).shapeOutside.startsWith("polygon(") : false,
      columns: getComputedStyle(inner("story")).columnCount,
      math: math.width > 0 && math.height > 0,
      chart: Boolean(ready()),
      cells: inner("table").querySelectorAll("th, td").length,
      frame: inner("web").querySelector("iframe") ? "frame" : "none",
      stayed: JSON.stringify(before) === JSON.stringify(after),
      error: document.getElementById("previewWindowError").hidden ? null : document.getElementById("previewWindowError").textContent,
    };`, "slidora-preview");
  assert.deepEqual(shown, { float: true, columns: "2", math: true, chart: true, cells: 8, frame: "frame", stayed: true, error: null });
});
