"use strict";
// The chart data editor in the real host window: a new chart opens it with a painted preview, Apply
// changes the chart on the canvas in one undo step, and a real double-click on the chart opens it again.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor } = require("./support/editor");
const { until } = require("./support/waits");
const { pressAt } = require("./support/text-editing");

const DIALOG_OPEN = `const root = document.getElementById("chartEditorDialog");
  const card = root && root.querySelector(".tarvo-chart-card");
  return Boolean(card) && !root.classList.contains("hidden") && card.getBoundingClientRect().width > 300;`;

test("the chart data editor opens, previews and applies in the real window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());

  assert.equal(await host.evaluate(`return await TarvoSlidesEditor.execute("tool", { type: "chart" });`), true);
  await until(() => host.evaluate(DIALOG_OPEN), { what: "the chart data editor after inserting a chart" });
  await until(() => host.evaluate(`const canvas = document.querySelector("#chartEditorDialog [data-chart-preview-canvas]");
    if (!canvas || !canvas.width) return false;
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = 0;
    for (let index = 3; index < pixels.length; index += 4) if (pixels[index] > 0) inked += 1;
    return inked > 1000;`), { what: "the painted preview" });

  const applied = await host.evaluate(`
    const root = document.getElementById("chartEditorDialog");
    const series = root.querySelector('[data-chart-field="series"]');
    series.value = "Marks: 5, 4, 3, 2";
    series.dispatchEvent(new Event("input"));
    root.querySelector("[data-chart-data-apply]").click();
    root.querySelector("[data-chart-save]").click();
    const chart = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.type === "chart");
    return { hidden: root.classList.contains("hidden"), series: chart.content.series.map((entry) => [entry.name, entry.values]),
      canUndo: TarvoSlidesEditor.getState().canUndo,
      drawn: [...document.querySelectorAll("#canvas .object-chart text")].some((node) => node.textContent === "Marks") };`);
  assert.deepEqual(applied, { hidden: true, series: [["Marks", [5, 4, 3, 2]]], canUndo: true, drawn: true });

  // A real double-click on the chart, repeated until the page has laid the canvas out and opened the editor.
  await until(async () => {
    if (await host.evaluate(DIALOG_OPEN)) return true;
    pressAt(await host.evaluate(`const box = document.querySelector("#canvas .object-chart").getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`), 2);
    return until(() => host.evaluate(DIALOG_OPEN), { timeout: 2000, what: "the editor after a double-click" }).catch(() => false);
  }, { timeout: 20000, what: "the chart data editor after a double-click" });
  const reopened = await host.evaluate(`const root = document.getElementById("chartEditorDialog");
    const shown = root.querySelector('[data-chart-field="series"]').value;
    root.querySelector("[data-chart-cancel]").click();
    await TarvoSlidesEditor.execute("undo");
    const chart = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.type === "chart");
    return { shown, names: chart.content.series.map((entry) => entry.name) };`);
  assert.deepEqual(reopened, { shown: "Marks: 5, 4, 3, 2", names: ["Series 1", "Series 2"] });
});
