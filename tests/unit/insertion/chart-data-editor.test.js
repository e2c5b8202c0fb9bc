// The chart data editor: series and categories typed as text, rows and columns swapped, the controls of
// each chart type, and the dialog filled from a chart and read back into a draft.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const charts = window.TarvoCharts;
const { document } = window;
const plain = (value) => JSON.parse(JSON.stringify(value));
// Arrays made inside the page are not this realm's arrays.
const same = (actual, expected, message) => assert.deepEqual(plain(actual), plain(expected), message);

test("series text reads names, values, gaps and limits", () => {
  const cases = [
    ["Sales: 1, x, 3", 3, [{ name: "Sales", values: [1, 3, 0] }]],
    ["5;6;7", 3, [{ name: "Series 1", values: [5, 6, 7] }]],
    ["A: 1,,2\n\n  : 4\t5  ", 3, [{ name: "A", values: [1, 0, 2] }, { name: "Series 2", values: [4, 5, 0] }]],
    ["B: 1, 2, 3, 4", 2, [{ name: "B", values: [1, 2] }]],
    ["C: 2,5", 0, [{ name: "C", values: [2] }]],
    ["Ratio: a: 1", 1, [{ name: "Ratio", values: [0] }]],
    ["   \n", 3, []],
  ];
  for (const [text, count, expected] of cases) same(plain(charts.parseEmbeddedSeriesText(text, count)), expected, text);
  const forty = Array.from({ length: 40 }, (_, index) => `S${index}: ${index}`).join("\n");
  const read = charts.parseEmbeddedSeriesText(forty, 1);
  assert.equal(read.length, 32);
  assert.equal(read[31].name, "S31");
});

test("series text written back reads as the same series", () => {
  const series = [{ name: "North", values: [1.5, -2, 0] }, { name: null, values: [3, 4, 5] }];
  const text = charts.formatEmbeddedSeriesText(series);
  assert.equal(text, "North: 1.5, -2, 0\nSeries: 3, 4, 5");
  same(plain(charts.parseEmbeddedSeriesText(text, 3)), [{ name: "North", values: [1.5, -2, 0] }, { name: "Series", values: [3, 4, 5] }]);
});

test("categories text splits at lines and semicolons, drops empty pieces and keeps at most 50", () => {
  same(plain(charts.parseEmbeddedCategoriesText("Q1;Q2")), ["Q1", "Q2"]);
  same(plain(charts.parseEmbeddedCategoriesText(" Jan \r\n\n;Feb; \nMar")), ["Jan", "Feb", "Mar"]);
  const many = Array.from({ length: 60 }, (_, index) => `C${index}`).join("\n");
  assert.equal(charts.parseEmbeddedCategoriesText(many).length, 50);
});

test("swapping rows and columns", () => {
  const chart = charts.normalizeEmbeddedChart({
    categories: ["Q1", "Q2", "", "Q4"],
    series: [{ name: "A", values: [1, 2, 3, 4], color: "#111111" }, { name: "", values: [5, 6, 7, 8] }, { name: "C", values: [9, 10, 11, 12] }],
  });
  const swapped = charts.transposeEmbeddedChartData(chart);
  same(swapped.categories, ["A", "Series 2", "C"]);
  same(swapped.series.map((entry) => entry.name), ["Q1", "Q2", "Category 3", "Q4"]);
  same(swapped.series.map((entry) => entry.values), [[1, 5, 9], [2, 6, 10], [3, 7, 11], [4, 8, 12]]);
  const palette = charts.chartStylePalette(chart.chartStyleId);
  assert.equal(swapped.series[0].color, palette[0], "hand-chosen colours stay with the old series");
  const back = charts.transposeEmbeddedChartData(swapped);
  same(back.series.map((entry) => entry.values), [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12]]);
  const wide = charts.normalizeEmbeddedChart({ categories: Array.from({ length: 40 }, (_, index) => `C${index}`), series: [{ name: "S", values: [] }] });
  assert.equal(charts.transposeEmbeddedChartData(wide).series.length, 32, "the engine's own series limit");
  const empty = charts.transposeEmbeddedChartData({ categories: [], series: [] });
  same(empty.categories, ["Series 1"]);
});

test("one capability row per chart type", () => {
  const flags = ["stackable", "lineAppearance", "trendEligible", "showAxes", "showSecondaryAxis", "numericX", "showYLimits",
    "showYMinor", "showTickPosition", "showGridlines", "canSwitchRowsColumns"];
  const table = {
    column: [1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1],
    bar: [1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1],
    line: [0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1],
    pie: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1],
    area: [1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1],
    doughnut: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1],
    scatter: [0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0],
    combo: [0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1],
    radar: [0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1],
  };
  for (const [type, row] of Object.entries(table)) {
    const caps = charts.chartEditorCapabilities(type, "embedded");
    same(flags.map((flag) => (caps[flag] ? 1 : 0)), row, type);
  }
});

function openDialog(chart, options = {}) {
  document.body.innerHTML = "";
  document.head.innerHTML = "";
  const root = charts.createChartEditorDialog({ document, ...options });
  charts.writeEmbeddedChartEditor(root, chart);
  return root;
}

function setField(root, name, value) {
  const field = charts.chartEditorField(root, name);
  if (field.type === "checkbox") field.checked = value;
  else field.value = value;
}

test("the dialog is made once per page with its marks, its look and escaped texts", () => {
  document.body.innerHTML = '<div id="chartEditorDialog">old</div>';
  const t = (key) => (key === "chartTitle" ? "<b>Naslov</b>" : key === "legend" ? "legend" : "");
  let hydrated = null;
  const root = charts.createChartEditorDialog({ document, t, hydrateIcons: (element) => { hydrated = element; } });
  assert.equal(hydrated, root);
  assert.equal(document.querySelectorAll("#chartEditorDialog").length, 1);
  assert.equal(charts.createChartEditorDialog({ document }), root);
  assert.equal(root.className, "modal hidden tarvo-shared-chart-editor");
  assert.equal(root.getAttribute("role"), "dialog");
  assert.equal(root.dataset.tarvoChartEditor, "embedded");
  assert.ok(document.getElementById("tarvoSharedChartEditorStyles").textContent.includes("2147483000"));
  const labels = [...root.querySelectorAll("[data-chart-wrap] > span")].map((span) => span.textContent);
  assert.ok(labels.includes("<b>Naslov</b>") && labels.includes("Legend") && labels.includes("Office chart style"));
  assert.equal(root.querySelector("b"), null);
  assert.equal(charts.chartEditorField(root, "chartStyleId").options.length, 48);
  charts.setChartEditorPage(root, "advanced");
  same([...root.querySelectorAll("[data-chart-panel]")].map((panel) => panel.hidden), [true, true, false]);
  assert.equal(root.querySelector('[data-chart-tab="advanced"]').getAttribute("aria-selected"), "true");
});

test("writing then reading keeps the fields the dialog has no control for", () => {
  const chart = charts.normalizeEmbeddedChart({
    chartType: "line", title: "Rain <mm>", titleUnderline: true, pointLabelOverrides: { "0:1": "peak" },
    axisLabelFontFamily: "Georgia", axisTitleFontSize: 14, titleFontFamily: "Comic Sans", chartBackground: "transparent",
    categories: ["Mon", "Tue"], series: [{ name: "Zagreb", values: [3, 7], color: "#123456", marker: "square", lineWidth: 5 }],
    trendlineTypes: ["linear"], yAxisMaximum: 40,
  });
  const root = openDialog(chart);
  assert.equal(charts.chartEditorField(root, "titleFontFamily").value, "Comic Sans", "a font outside the list gets its own option");
  const read = charts.readEmbeddedChartEditor(root);
  for (const name of ["titleUnderline", "pointLabelOverrides", "axisLabelFontFamily", "axisTitleFontSize", "titleFontFamily",
    "chartBackground", "trendlineTypes", "yAxisMaximum", "series", "categories", "title"]) {
    same(read[name], chart[name], name);
  }
  assert.equal(read.valueAxisMax, 40);
});

test("another style recolours every series and slice; the same style keeps hand-chosen colours", () => {
  const root = openDialog({ chartType: "column", chartStyleId: 10, series: [{ name: "A", values: [1], color: "#111111" }, { name: "B", values: [2] }], categories: ["X"] });
  root.querySelector('[data-chart-series-color="1"]').value = "#abcdef";
  same(charts.readEmbeddedChartEditor(root).series.map((entry) => entry.color), ["#111111", "#abcdef"]);
  setField(root, "chartStyleId", "17");
  const palette = charts.chartStylePalette(17);
  same(charts.readEmbeddedChartEditor(root).series.map((entry) => entry.color), palette.slice(0, 2));
  assert.equal(root.querySelector('[data-chart-series-color="0"]').value, palette[0], "the inputs show the new colours");

  const pie = openDialog({ chartType: "pie", chartStyleId: 10, categories: ["a", "b", "c"], series: [{ name: "S", values: [1, 2, 3], pointColors: ["#010101", "#020202", "#030303"] }] });
  assert.equal(pie.querySelectorAll(".tarvo-chart-series-style-row").length, 3, "one row per slice");
  same(charts.readEmbeddedChartEditor(pie).series[0].pointColors, ["#010101", "#020202", "#030303"]);
  setField(pie, "chartStyleId", "3");
  same(charts.readEmbeddedChartEditor(pie).series[0].pointColors, charts.chartStylePalette(3).slice(0, 3));
});

test("reading: bar limits in both places, title and legend, blank fields", () => {
  const root = openDialog({ chartType: "bar", valueAxisMax: 90, categories: ["A"], series: [{ name: "S", values: [5] }] });
  assert.equal(charts.chartEditorField(root, "xAxisMaximum").value, "90", "a bar chart shows its value-axis limit on x");
  setField(root, "xAxisMinimum", "10");
  setField(root, "xAxisMaximum", "");
  setField(root, "xAxisMajorUnit", "abc");
  setField(root, "title", "   ");
  setField(root, "legendPosition", "none");
  let read = charts.readEmbeddedChartEditor(root);
  same([read.xAxisMinimum, read.valueAxisMin, read.xAxisMaximum, read.valueAxisMax, read.valueAxisMajor], [10, 10, null, null, null]);
  assert.equal(read.showTitle, false);
  same([read.showLegend, read.legendPosition], [false, "bottom"]);
  setField(root, "title", "Marks");
  setField(root, "series", "");
  setField(root, "type", "column");
  setField(root, "yAxisMaximum", "7");
  read = charts.readEmbeddedChartEditor(root);
  assert.equal(read.showTitle, true);
  same(plain(read.series.map((entry) => [entry.name, entry.values])), [["Series 1", [0]]]);
  assert.equal(read.valueAxisMax, 7, "other types take the value axis from the y fields");
});

test("capabilities hide and disable controls by type, and the series rows follow the type", () => {
  const root = openDialog({ chartType: "pie", categories: ["a", "b"], series: [{ name: "S", values: [1, 2] }] });
  const wrap = (name) => root.querySelector(`[data-chart-wrap="${name}"]`);
  assert.equal(root.querySelector('[data-chart-section="axisScale"]').hidden, true);
  assert.equal(charts.chartEditorField(root, "yAxisMaximum").disabled, true);
  setField(root, "type", "combo");
  setField(root, "series", "A: 1, 2\nB: 3, 4");
  charts.renderEmbeddedSeriesEditor(root, charts.readEmbeddedChartEditor(root).series);
  charts.syncEmbeddedChartEditorCapabilities(root);
  assert.equal(root.querySelector('[data-chart-section="axisScale"]').hidden, false);
  assert.equal(wrap("secondaryAxisMaximum").hidden, false);
  assert.equal(wrap("xAxisMinorUnit").hidden, true);
  assert.equal(charts.chartEditorField(root, "xAxisMinorUnit").disabled, true, "a hidden field inside a shown section stays disabled");
  assert.equal(root.querySelectorAll("[data-chart-series-type]").length, 2);
  root.querySelector('[data-chart-series-secondary="1"]').checked = true;
  root.querySelector('[data-chart-series-trendline="0"]').value = "linear";
  const read = charts.readEmbeddedChartEditor(root);
  same([read.seriesTypes, read.secondaryAxisSeries, read.trendlineTypes], [["column", "line"], [1], ["linear", "none"]]);
});

test("in Croatian the pages, the examples and the series rows speak Croatian, and the heading names the dialog", () => {
  const croatian = require("../../../assets/i18n/hr.json");
  const english = require("../../../assets/i18n/en.json");
  const root = openDialog({ chartType: "combo", categories: ["a", "b"], series: [{ name: "S", values: [1, 2] }, { name: "T", values: [3, 4] }] },
    { t: (key) => croatian[key] });
  charts.renderEmbeddedSeriesEditor(root, charts.readEmbeddedChartEditor(root).series);
  assert.equal(document.getElementById(root.getAttribute("aria-labelledby")).textContent, croatian.editChart);
  same([...root.querySelectorAll("[data-chart-tab]")].map((tab) => tab.textContent),
    [croatian.chartPageBasic, croatian.chartPageDesign, croatian.chartPageAdvanced]);
  const englishTexts = new Set(Object.values(english).filter((text) => !Object.values(croatian).includes(text)));
  const shown = [...root.querySelectorAll("[data-chart-panel], [data-chart-data-editor]")].flatMap((panel) => [
    ...[...panel.querySelectorAll("*")].flatMap((node) => [...node.childNodes].filter((child) => child.nodeType === 3).map((child) => child.textContent.trim())),
    ...[...panel.querySelectorAll("[title], [placeholder]")].flatMap((node) => [node.title, node.getAttribute("placeholder")]),
  ]).filter(Boolean);
  assert.ok(shown.includes(croatian.chartSeriesType) && shown.includes(croatian.noTrendline), "the series rows were drawn");
  same(shown.filter((text) => englishTexts.has(text)), []);
});
