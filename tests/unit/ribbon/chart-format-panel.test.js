"use strict";
// The Format Chart panel on the editor page's markup, driven through its controls with recorded host
// callbacks: the change rules and their refusals, the style gallery, the title tools, resets, sections
// and keyboard on the tabs, escaping, and closing once the chart is gone.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/slidora-chart-format-panel.js"]);
const { document } = window;
const charts = window.TarvoCharts;
const plain = (value) => JSON.parse(JSON.stringify(value));

// One panel per test over a page-sized fake host: objects by id, a side-panel holder, and every write.
function harness(...contents) {
  const objects = contents.map((content, index) => ({ id: `chart-${index + 1}`, type: "chart", content: charts.normalizeEmbeddedChart(content) }));
  const writes = [];
  const edits = [];
  let active = null;
  const holder = {
    get active() {
      return active;
    },
    openElement(element) {
      active = element;
    },
    closeElement(element) {
      if (active === element) active = null;
    },
  };
  document.getElementById("slidoraChartFormatDialog")?.remove();
  const panel = window.TarvoDocumentChartFormatPanel.create({
    read: (object) => charts.normalizeEmbeddedChart(object.content),
    write: (object, chart) => {
      writes.push(plain(chart));
      object.content = charts.normalizeEmbeddedChart(chart);
    },
    resolve: (id) => objects.find((object) => object.id === id && object.locked !== true && object.deselected !== true) || null,
    editData: (object) => edits.push(object.id),
    right: () => holder,
    fonts: () => ["Comic <Neue>"],
  });
  const root = () => document.getElementById("slidoraChartFormatDialog");
  const control = (field) => root().querySelector(`[data-format-field="${field}"]`);
  return {
    panel,
    objects,
    writes,
    edits,
    shown: () => active !== null && active === root(),
    root,
    control,
    chart: (index = 0) => plain(objects[index].content),
    change(field, value) {
      const input = control(field);
      assert.ok(input, `control ${field}`);
      if (input.type === "checkbox") input.checked = value;
      else input.value = String(value ?? "");
      input.dispatchEvent(new window.Event("change", { bubbles: true }));
      return input;
    },
    click(selector) {
      const button = root().querySelector(selector);
      assert.ok(button, selector);
      button.click();
    },
    section: () => root().querySelector("[data-format-content]").dataset.formatContent,
  };
}

function withLanguage(lang, run) {
  const before = document.documentElement.getAttribute("lang");
  document.documentElement.setAttribute("lang", lang);
  try {
    return run();
  } finally {
    document.documentElement.setAttribute("lang", before);
  }
}

const clickTab = (h, group) => h.click(`[data-format-group="${group}"]`);
const clickSection = (h, section) => h.click(`[data-format-section="${section}"]`);
const openAxes = (h) => {
  clickTab(h, "elements");
  clickSection(h, "axes");
};

test("axis limits: a bad limit or interval is refused with the sentence of the page language", () => {
  const h = harness({ chartType: "column", yAxisMinimum: 10, yAxisMaximum: 50 });
  h.panel.open(h.objects[0]);
  openAxes(h);
  const cases = [
    ["en", "yAxisMaximum", 10, "Check the axis limits and interval."],
    ["hr", "yAxisMinimum", 60, "Provjerite granice i interval osi."],
    ["sl", "yAxisMajorUnit", 0, "Preverite meje in interval osi."],
    ["en", "yAxisMinorUnit", -2, "Check the axis limits and interval."],
  ];
  for (const [lang, field, value, sentence] of cases) {
    const input = withLanguage(lang, () => h.change(field, value));
    assert.equal(input.validationMessage, sentence, `${lang} ${field}`);
    assert.equal(h.writes.length, 0, `${field} ${value} is not stored`);
    input.dispatchEvent(new window.Event("input", { bubbles: true }));
    assert.equal(input.validationMessage, "", "typing clears the message");
  }
  assert.deepEqual([h.chart().yAxisMinimum, h.chart().yAxisMaximum], [10, 50]);
  h.change("yAxisMaximum", 80);
  assert.equal(h.writes.length, 1);
  assert.deepEqual([h.chart().yAxisMaximum, h.chart().valueAxisMax], [80, 80], "the value axis keeps its copy");
});

test("clearing an axis limit stores null in both places, so the axis stays automatic", () => {
  // Charts saved by the data editor carry the value-axis copy; the stale copy must not refill the field.
  const cases = [
    { type: "line", field: "yAxisMaximum", copy: "valueAxisMax", stored: { yAxisMaximum: 90, valueAxisMax: 90 } },
    { type: "column", field: "yAxisMajorUnit", copy: "valueAxisMajor", stored: { yAxisMajorUnit: 5, valueAxisMajor: 5 } },
    { type: "bar", field: "xAxisMinimum", copy: "valueAxisMin", stored: { xAxisMinimum: -5, valueAxisMin: -5 } },
  ];
  for (const { type, field, copy, stored } of cases) {
    const h = harness({ chartType: type, ...stored });
    h.panel.open(h.objects[0]);
    openAxes(h);
    assert.equal(h.control(field).value, String(stored[field]));
    h.change(field, "");
    const written = h.writes.at(-1);
    assert.deepEqual([written[field], written[copy]], [null, null], type);
    const reopened = charts.normalizeEmbeddedChart(JSON.parse(JSON.stringify(h.chart())));
    assert.equal(reopened[field], null, `${type}: automatic after normalising`);
    assert.equal(h.control(field).value, "", "the field shows Auto");
    assert.equal(h.control(field).placeholder, "Auto");
  }
});

test("axes show the scales the chart type has", () => {
  const headings = (content) => {
    const h = harness(content);
    h.panel.open(h.objects[0]);
    openAxes(h);
    return [...h.root().querySelectorAll(".chart-format-heading")].map((node) => node.textContent).filter((text) => /scale/.test(text));
  };
  assert.deepEqual(headings({ chartType: "bar" }), ["Value axis scale (X)"]);
  assert.deepEqual(headings({ chartType: "scatter" }), ["Value axis scale (Y)", "Horizontal axis scale (X)"]);
  assert.deepEqual(headings({ chartType: "combo" }), ["Secondary axis scale", "Value axis scale (Y)"]);
  assert.deepEqual(headings({ chartType: "pie" }), []);
});

test("series: the secondary axis keeps one series on the primary, and a point label turns labels on", () => {
  const h = harness({ chartType: "combo", series: [{ name: "A", values: [1, 2, 3] }, { name: "B", values: [4, 5, 6] }], categories: ["x", "y", "z"] });
  h.panel.open(h.objects[0]);
  clickTab(h, "data");
  assert.equal(h.section(), "series");
  h.change("selectedSeries", 1);
  assert.equal(h.writes.length, 0, "choosing a series changes only the panel");
  h.change("seriesSecondaryAxis", true);
  assert.deepEqual(h.chart().secondaryAxisSeries, [1]);
  h.change("selectedSeries", 0);
  h.change("seriesSecondaryAxis", true);
  assert.deepEqual(h.chart().secondaryAxisSeries, [1], "the second tick is dropped");
  assert.equal(h.writes.length, 1, "a dropped tick writes nothing");
  assert.equal(h.control("seriesSecondaryAxis").checked, false);

  h.change("seriesType", "line");
  h.change("trendlineType", "polynomial");
  h.change("trendlineOrder", 3);
  h.change("seriesColor", "#112233");
  assert.deepEqual([h.chart().seriesTypes[0], h.chart().trendlineTypes[0], h.chart().trendlineOrder, h.chart().series[0].color],
    ["line", "polynomial", 3, "#112233"]);

  clickSection(h, "point");
  h.change("selectedCategory", 2);
  h.change("pointLabel", "  Best  ");
  assert.equal(h.chart().dataLabelMode, "value");
  assert.deepEqual(h.chart().pointLabelOverrides, { "0:2": "Best" });
  assert.equal(h.control("pointLabel").value, "Best");
  h.change("pointLabel", "  ");
  assert.deepEqual(h.chart().pointLabelOverrides, {});
});

test("a width or trendline the menus do not offer shows no choice and is kept until another is chosen", () => {
  const h = harness({ chartType: "line", series: [{ name: "A", values: [1, 2], lineWidth: 8 }], categories: ["a", "b"],
    trendlineTypes: ["logarithmic"] });
  h.panel.open(h.objects[0]);
  clickTab(h, "data");
  assert.equal(h.control("seriesLineWidth").selectedIndex, -1);
  assert.equal(h.control("trendlineType").selectedIndex, -1);
  h.change("seriesLineStyle", "dash");
  assert.deepEqual([h.chart().series[0].lineWidth, h.chart().trendlineTypes[0]], [8, "logarithmic"]);
  h.change("seriesLineWidth", 3);
  assert.equal(h.chart().series[0].lineWidth, 3);
});

test("title tools: Bold, Italic, Bold give bold, boldItalic, italic; alignment and underline are marked", () => {
  const h = harness({ titleFontStyle: "regular" });
  h.panel.open(h.objects[0]);
  clickTab(h, "elements");
  assert.equal(h.section(), "title");
  const styles = ["bold", "italic", "bold"].map((part) => {
    h.click(`[data-chart-title-format="${part}"]`);
    return h.chart().titleFontStyle;
  });
  assert.deepEqual(styles, ["bold", "boldItalic", "italic"]);
  h.click('[data-chart-title-format="underline"]');
  h.click('[data-chart-title-align="right"]');
  assert.deepEqual([h.chart().titleUnderline, h.chart().titleAlign], [true, "right"]);
  const pressed = [...h.root().querySelectorAll('[aria-pressed="true"]')].map((button) => button.getAttribute("aria-label"));
  assert.deepEqual(pressed, ["Align right", "Italic", "Underline"]);
  assert.equal(h.root().ownerDocument.activeElement.dataset.chartTitleAlign, "right", "focus returns to the button");
  h.change("titleFontSize", 24);
  assert.equal(h.chart().titleFontSize, 24);
  h.click("[data-format-reset-element]");
  const defaults = charts.normalizeEmbeddedChart({});
  assert.deepEqual([h.chart().titleFontStyle, h.chart().titleUnderline, h.chart().titleAlign, h.chart().titleFontSize],
    [defaults.titleFontStyle, false, "center", 18]);
});

test("the gallery: style 17 recolours every series and slice; Reset style goes back to style 10", () => {
  const h = harness({ chartType: "column", chartStyleId: 3, series: [{ name: "A", values: [1], color: "#000000" },
    { name: "B", values: [2], color: "#ffffff" }], categories: ["a"] }, { chartType: "pie", categories: ["a", "b", "c"],
    series: [{ name: "P", values: [1, 2, 3], pointColors: ["#000000", "#000000", "#000000"] }] });
  h.panel.open(h.objects[0]);
  clickTab(h, "style");
  assert.equal(h.root().querySelectorAll("[data-format-style]").length, 48);
  assert.equal(h.root().querySelector(".chart-format-style-tile.is-active").dataset.formatStyle, "3");
  h.click('[data-format-style="17"]');
  const palette = plain(charts.chartStylePalette(17));
  assert.equal(h.chart().chartStyleId, 17);
  assert.deepEqual(h.chart().series.map((series) => series.color), palette.slice(0, 2));
  const active = h.root().querySelector(".chart-format-style-tile.is-active");
  assert.equal(active.dataset.formatStyle, "17");
  assert.match(active.textContent, /\u2713/);
  assert.equal(active.getAttribute("aria-label"), "Style 17");
  h.click("[data-format-reset-style]");
  assert.deepEqual([h.chart().chartStyleId, h.chart().series[0].color], [10, charts.chartStylePalette(10)[0]]);

  h.panel.open(h.objects[1]);
  clickTab(h, "style");
  h.click('[data-format-style="17"]');
  assert.deepEqual(h.chart(1).series[0].pointColors, palette.slice(0, 3));
});

test("resets restore each section's defaults", () => {
  const h = harness({ chartType: "column", stackMode: "stacked", legendPosition: "left", showLegend: false, dataLabelMode: "value",
    chartBackground: "transparent", chartPadding: 4, series: [{ name: "A", values: [1], color: "#123456", lineWidth: 5, lineStyle: "dot" }],
    trendlineTypes: ["linear"], categories: ["a"], pointLabelOverrides: { "0:0": "x" } });
  h.panel.open(h.objects[0]);
  assert.equal(h.control("stackMode").value, "stacked");
  h.click("[data-format-reset-element]");
  clickTab(h, "data");
  h.click("[data-format-reset-element]");
  clickSection(h, "point");
  h.click("[data-format-reset-element]");
  clickTab(h, "elements");
  for (const section of ["legend", "labels"]) {
    clickSection(h, section);
    h.click("[data-format-reset-element]");
  }
  clickTab(h, "style");
  assert.equal(h.control("chartBackground").getAttribute("data-color-value"), "transparent");
  h.click("[data-format-reset-element]");
  const chart = h.chart();
  assert.deepEqual({ stackMode: chart.stackMode, legendPosition: chart.legendPosition, showLegend: chart.showLegend,
    dataLabelMode: chart.dataLabelMode, chartBackground: chart.chartBackground, chartPadding: chart.chartPadding,
    series: [chart.series[0].color, chart.series[0].lineWidth, chart.series[0].lineStyle], trendline: chart.trendlineTypes[0],
    overrides: chart.pointLabelOverrides },
  { stackMode: "none", legendPosition: "bottom", showLegend: true, dataLabelMode: "none", chartBackground: "#ffffff", chartPadding: 20,
    series: [charts.chartStylePalette(10)[0], 2, "solid"], trendline: "none", overrides: {} });
});

test("sections: tabs remember their section, arrows move between tabs, and reopening keeps the place only for the same chart", () => {
  const h = harness({ series: [{ name: "A", values: [1, 2] }, { name: "B", values: [3, 4] }], categories: ["a", "b"] }, {});
  h.panel.open(h.objects[0]);
  assert.equal(h.section(), "chart");
  const tab = (group) => h.root().querySelector(`[data-format-group="${group}"]`);
  const key = (group, name) => tab(group).dispatchEvent(new window.KeyboardEvent("keydown", { key: name, bubbles: true }));
  key("chart", "ArrowLeft");
  assert.equal(h.section(), "style", "ArrowLeft wraps to the last tab");
  key("style", "Home");
  key("chart", "ArrowRight");
  assert.equal(h.section(), "series");
  assert.equal(document.activeElement, tab("data"));
  assert.deepEqual([...h.root().querySelectorAll("[data-format-group]")].map((node) => node.tabIndex), [-1, 0, -1, -1]);
  clickSection(h, "point");
  h.change("selectedSeries", 1);
  h.change("selectedCategory", 1);
  key("data", "End");
  assert.equal(h.section(), "style");
  clickTab(h, "data");
  assert.equal(h.section(), "point", "a tab brings back its last section");

  h.panel.open(h.objects[0]);
  assert.deepEqual([h.section(), h.control("selectedSeries").value, h.control("selectedCategory").value], ["point", "1", "1"]);
  h.panel.open(h.objects[1]);
  assert.equal(h.section(), "chart", "another chart starts on the chart section");
  clickTab(h, "data");
  assert.equal(h.control("selectedSeries").value, "0");
});

test("Edit data asks the host and changes nothing; chart texts and font names stay text", () => {
  const hostile = "<img src=x onerror=\"alert(1)\">";
  const h = harness({ title: hostile, titleFontFamily: "Evil <b>Font</b>", series: [{ name: hostile, values: [1] }], categories: [hostile] });
  h.panel.open(h.objects[0]);
  h.click("[data-format-edit-data]");
  assert.deepEqual([h.edits, h.writes.length], [["chart-1"], 0]);
  clickTab(h, "elements");
  assert.equal(h.control("title").value, hostile);
  const fonts = [...h.control("titleFontFamily").options].map((option) => option.value);
  assert.deepEqual(fonts.slice(-2), ["Comic <Neue>", "Evil <b>Font</b>"], "host families, then the chart's own");
  clickTab(h, "data");
  clickSection(h, "point");
  assert.equal(h.control("selectedSeries").options[0].textContent, hostile);
  assert.equal(h.control("selectedCategory").options[0].textContent, hostile);
  assert.equal(h.root().querySelector("img, b"), null);
});

test("a deselected, locked or deleted chart closes the panel at the next redraw", () => {
  const removals = [(h) => { h.objects[0].deselected = true; }, (h) => { h.objects[0].locked = true; }, (h) => { h.objects.length = 0; }];
  for (const remove of removals) {
    const h = harness({});
    h.panel.open(h.objects[0]);
    assert.equal(h.shown(), true);
    remove(h);
    h.panel.refresh();
    assert.equal(h.shown(), false);
  }
});

test("the panel's texts follow the page language", () => {
  const h = harness({ chartType: "column" });
  const labels = (lang) => withLanguage(lang, () => {
    h.panel.open(h.objects[0]);
    clickTab(h, "chart");
    return [...h.root().querySelectorAll(".chart-format-tab-label, .chart-format-action")].map((node) => node.textContent.trim());
  });
  assert.deepEqual(labels("en"), ["Chart", "Data", "Elements", "Design", "Edit data"]);
  assert.deepEqual(labels("hr"), ["Grafikon", "Podaci", "Elementi", "Dizajn", "Uredi podatke"]);
  assert.deepEqual(labels("sl"), ["Grafikon", "Podatki", "Elementi", "Oblikovanje", "Uredi podatke"]);
});
