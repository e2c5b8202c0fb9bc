"use strict";
// The chart editors in the real host window: a new chart opens Format Chart beside the canvas; its Edit
// data opens the data dialog with a painted preview, and Apply changes the chart on the canvas in one undo
// step; a value-axis maximum set and cleared in the panel leaves the axis automatic after a save and a
// reopen; a real double-click on the chart opens the panel again.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, signOwner } = require("./support/editor");
const { until } = require("./support/waits");
const { pressAt } = require("./support/text-editing");
const { settledCentre } = require("./support/pointer");

const PANEL_OPEN = `const shell = document.querySelector(".slidora-chart-format-shell");
  const tabs = shell ? [...shell.querySelectorAll("#slidoraChartFormatDialog [data-format-group]")] : [];
  return tabs.length === 4 && shell.getBoundingClientRect().width >= 280 && tabs.every((tab) => tab.getBoundingClientRect().height >= 40);`;
const DIALOG_OPEN = `const root = document.getElementById("chartEditorDialog");
  const card = root && root.querySelector(".tarvo-chart-card");
  return Boolean(card) && !root.classList.contains("hidden") && card.getBoundingClientRect().width > 300;`;
const CHART = `TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.type === "chart")`;

// Sets a field of the panel as typing and leaving it would, and answers the stored chart's limits.
const setPanelField = (field, value) => `
  const input = document.querySelector('#slidoraChartFormatDialog [data-format-field="${field}"]');
  input.value = ${JSON.stringify(value)};
  input.dispatchEvent(new Event("input", { bubbles: true }));
  input.dispatchEvent(new Event("change", { bubbles: true }));
  const chart = ${CHART}.content;
  return [chart.yAxisMaximum, chart.valueAxisMax];`;

test("Format Chart and the data editor in the real window, kept through a save and a reopen", async (t) => {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-chart-")));
  const file = path.join(folder, "marks.tslid");
  const host = await startEditor();
  t.after(() => host.stop());

  assert.equal(await host.evaluate(`return await TarvoSlidesEditor.execute("tool", { type: "chart" });`), true);
  await until(() => host.evaluate(PANEL_OPEN), { what: "Format Chart after inserting a chart" });
  assert.deepEqual(await host.evaluate(`const shell = document.querySelector(".slidora-chart-format-shell").getBoundingClientRect();
    const canvas = document.querySelector("#canvas").getBoundingClientRect();
    return { title: document.querySelector(".slidora-chart-format-shell h2").textContent,
      besideCanvas: shell.left >= canvas.left && Math.round(shell.right) === window.innerWidth, dialog: Boolean(document.getElementById("chartEditorDialog")) };`),
  { title: "Format Chart", besideCanvas: true, dialog: false });

  await host.evaluate(`document.querySelector("#slidoraChartFormatDialog [data-format-edit-data]").click(); return null;`);
  await until(() => host.evaluate(DIALOG_OPEN), { what: "the chart data editor from Edit data" });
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
    const chart = ${CHART};
    document.querySelector('#slidoraChartFormatDialog [data-format-group="data"]').click();
    return { hidden: root.classList.contains("hidden"), series: chart.content.series.map((entry) => [entry.name, entry.values]),
      canUndo: TarvoSlidesEditor.getState().canUndo,
      drawn: [...document.querySelectorAll("#canvas .object-chart text")].some((node) => node.textContent === "Marks"),
      panelSeries: [...document.querySelector('#slidoraChartFormatDialog [data-format-field="selectedSeries"]').options].map((option) => option.textContent) };`);
  assert.deepEqual(applied, { hidden: true, series: [["Marks", [5, 4, 3, 2]]], canUndo: true, drawn: true, panelSeries: ["Marks"] });

  await host.evaluate(`document.querySelector('#slidoraChartFormatDialog [data-format-group="elements"]').click();
    document.querySelector('#slidoraChartFormatDialog [data-format-section="axes"]').click(); return null;`);
  assert.deepEqual(await host.evaluate(setPanelField("yAxisMaximum", "3")), [3, 3]);
  assert.deepEqual(await host.evaluate(setPanelField("yAxisMaximum", "")), [null, null]);

  await host.answerFileDialog(file);
  await host.evaluate(`window.saving = TarvoSlidesEditor.execute("file-save"); return null;`);
  await signOwner(host);
  assert.equal(await host.evaluate("return await window.saving;"), true);
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(`return (await tarvoDesktop.getProjectPath()) === ${JSON.stringify(file)}
    && TarvoSlidesEditor.getState().canUndo === false && Boolean(${CHART});`), { timeout: 60000, what: "the reopened project" });
  assert.deepEqual(await host.evaluate(`const chart = ${CHART}.content;
    return { series: chart.series.map((entry) => [entry.name, entry.values]), limits: [chart.yAxisMaximum, chart.valueAxisMax] };`),
  { series: [["Marks", [5, 4, 3, 2]]], limits: [null, null] });

  // A real double-click on the chart, made once where the reopened canvas has laid it out (its box kept
  // for two frames).
  const chart = await settledCentre(host, "#canvas .object-chart", "the reopened chart laid out");
  pressAt(chart, 2);
  await until(() => host.evaluate(PANEL_OPEN), { what: "Format Chart after a double-click" });
});
