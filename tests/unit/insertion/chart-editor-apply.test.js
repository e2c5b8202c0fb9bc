"use strict";
// The chart editors on the editor page's fragments in jsdom: a chart opens the Format Chart side panel,
// whose Edit data opens the data dialog; Apply stores the chart in one history step only while the chart
// is still selected and unlocked, and the panel follows the selection.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js", "editor/assets/js/slidora-chart-format-panel.js"] });
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const dialog = () => app.window.document.getElementById("chartEditorDialog");
const field = (name) => dialog().querySelector(`[data-chart-field="${name}"]`);
const click = (selector) => dialog().querySelector(selector).click();
const chart = () => run("currentSlide().objects.find((entry) => entry.type === 'chart')");
const formatPanel = () => app.window.document.querySelector(".slidora-chart-format-shell #slidoraChartFormatDialog");
const formatField = (name) => formatPanel().querySelector(`[data-format-field="${name}"]`);

async function freshChart() {
  run("loadProjectData(createBlankProject()); resetHistory(); renderAll()");
  await app.run("createObject('chart')");
  return chart();
}

// A new chart opens Format Chart; its Edit data opens the data dialog.
async function chartInDataEditor() {
  const inserted = await freshChart();
  formatPanel().querySelector("[data-format-edit-data]").click();
  return inserted;
}

test("a new chart opens Format Chart: one history step per change, relabelled with the language, closed when the selection moves on", async () => {
  await freshChart();
  assert.ok(formatPanel(), "the panel is in the kit's side panel");
  assert.equal(dialog(), null, "the data dialog waits for Edit data");
  const steps = run("history.length");
  formatField("type").value = "line";
  formatField("type").dispatchEvent(new app.window.Event("change", { bubbles: true }));
  assert.equal(chart().content.chartType, "line");
  assert.equal(run("history.length"), steps + 1);
  assert.equal(formatField("type").value, "line", "the panel is drawn from the stored chart");
  run("undo()");
  assert.equal(chart().content.chartType, "column");
  assert.equal(formatField("type").value, "column", "undo redraws the panel");
  app.window.document.documentElement.lang = "hr";
  app.window.dispatchEvent(new app.window.CustomEvent("tarvo:locale-changed"));
  await Promise.resolve();
  const shell = app.window.document.querySelector(".slidora-chart-format-shell");
  assert.deepEqual([shell.querySelector("h2").textContent, formatPanel().querySelector(".chart-format-tab-label").textContent],
    ["Oblikovanje grafikona", "Grafikon"], "a new language relabels the open panel");
  app.window.document.documentElement.lang = "en";

  const first = chart();
  await app.run("createObject('chart')");
  formatField("type").value = "pie";
  formatField("type").dispatchEvent(new app.window.Event("change", { bubbles: true }));
  run("setSelection([value], value)", first.id);
  assert.equal(formatField("type").value, "column", "selecting the other chart shows that one");
  run("currentSlide().objects.find((entry) => entry.id === value).locked = true; notifyRibbonState()", first.id);
  assert.equal(formatPanel(), null, "a locked chart closes the panel");
  run("clearSelection(); notifyRibbonState()");
  assert.equal(formatPanel(), null, "no chart selected, no panel");
});

test("Edit data opens the data editor; Apply stores 12 series at most in one step and refreshes the panel", async () => {
  const inserted = await chartInDataEditor();
  assert.equal(dialog().classList.contains("hidden"), false);
  assert.equal(dialog().querySelector("[data-chart-data-editor]").hidden, false, "the data overlay opens at once");
  assert.equal(field("series").value, "Series 1: 12, 19, 14, 24\nSeries 2: 8, 13, 18, 16");
  const steps = run("history.length");
  field("series").value = Array.from({ length: 14 }, (_, index) => `S${index + 1}: ${index}, 1, 2, 3`).join("\n");
  field("series").dispatchEvent(new app.window.Event("input"));
  assert.equal(dialog().querySelectorAll(".tarvo-chart-series-style-row").length, 14, "typing rebuilds the rows");
  field("title").value = "Marks";
  click("[data-chart-save]");
  const stored = chart();
  assert.equal(stored.id, inserted.id);
  assert.equal(stored.content.series.length, 12);
  assert.deepEqual(stored.content.series[11].values, [11, 1, 2, 3]);
  assert.equal(stored.content.title, "Marks");
  assert.equal(run("history.length"), steps + 1);
  assert.equal(dialog().classList.contains("hidden"), true);
  assert.equal(formatPanel().querySelector("[data-format-field]") !== null, true);
  formatPanel().querySelector('[data-format-group="data"]').click();
  assert.equal(formatField("selectedSeries").options.length, 12, "the panel shows the applied series");
  run("undo()");
  assert.equal(chart().content.series.length, 2, "one undo step restores the chart");
});

test("Apply after the chart was deselected or locked only hides the dialog", async () => {
  for (const change of ["clearSelection()", "currentSlide().objects.find((entry) => entry.type === 'chart').locked = true"]) {
    const before = await chartInDataEditor();
    const steps = run("history.length");
    field("series").value = "Other: 1, 2, 3, 4";
    run(change);
    click("[data-chart-save]");
    assert.deepEqual(chart().content, before.content, change);
    assert.equal(run("history.length"), steps, change);
    assert.equal(dialog().classList.contains("hidden"), true, change);
  }
});

test("the chart-edit command opens the panel for one unlocked chart, and swapping rows and columns shows at once", async () => {
  const inserted = await chartInDataEditor();
  click("[data-chart-cancel]");
  assert.equal(dialog().classList.contains("hidden"), true);
  run("clearSelection()");
  run("setSelection([value], value)", inserted.id);
  assert.equal(await app.execute("chart-edit"), true);
  assert.ok(formatPanel());
  formatPanel().querySelector("[data-format-edit-data]").click();
  assert.equal(dialog().classList.contains("hidden"), false);
  click("[data-chart-switch]");
  assert.equal(field("categories").value, "Series 1\nSeries 2");
  assert.equal(field("series").value.split("\n")[0], "Q1: 12, 8");
  click("[data-chart-save]");
  assert.deepEqual(chart().content.categories, ["Series 1", "Series 2"]);
  run("currentSlide().objects.find((entry) => entry.type === 'chart').locked = true");
  assert.equal(run("openChartEditor(value)", inserted.id), false);
});
