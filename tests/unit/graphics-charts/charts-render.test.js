// The chart renderers: the SVG picture's structure in jsdom, and the canvas painter against a recording
// 2D context.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const charts = window.TarvoCharts;
const { document } = window;

function draw(chart, options) {
  const host = document.createElement("div");
  const svg = charts.renderEmbeddedChartSvg(host, chart, options);
  return { host, svg, texts: [...svg.querySelectorAll("text")].map((node) => node.textContent) };
}

test("the SVG picture: size, aspect, background and accessible name", () => {
  const { host, svg } = draw({ title: "Sales" }, { width: 50, height: 40, preserveAspectRatio: "none", chartLabel: "Chart" });
  assert.equal(host.children.length, 1);
  assert.equal(svg.namespaceURI, "http://www.w3.org/2000/svg");
  assert.deepEqual([svg.getAttribute("viewBox"), svg.getAttribute("preserveAspectRatio"), svg.getAttribute("role")], ["0 0 80 60", "none", "img"]);
  assert.equal(svg.getAttribute("aria-label"), "Sales — column chart");
  assert.equal(svg.dataset.chartDescription, "2 series; 4 categories");
  const background = svg.firstElementChild;
  assert.deepEqual(["x", "width", "rx", "fill", "stroke", "stroke-width"].map((name) => background.getAttribute(name)),
    ["0.5", "79", "8", "#ffffff", "#cfd8d3", "1"]);

  const transparent = draw({ chartBackground: "transparent", chartType: "pie", chartBorderWidth: 0, categories: ["A", "B"], series: [{ values: [1, 2] }] }).svg;
  assert.deepEqual([transparent.firstElementChild.getAttribute("fill"), transparent.firstElementChild.getAttribute("stroke")], ["none", "none"]);
  assert.ok([...transparent.querySelectorAll("path")].every((path) => path.getAttribute("stroke") === "none"));

  const untitled = draw({ title: "", xAxisTitle: "Month", categories: ["Only"] }, { chartLabel: "Graf" }).svg;
  assert.equal(untitled.getAttribute("aria-label"), "column graf");
  assert.equal(untitled.dataset.chartDescription, "2 series; 1 category; X: Month");
  assert.equal(untitled.querySelector("text[font-size='18']"), null, "no title element");
  assert.equal(draw({}).svg.getAttribute("viewBox"), "0 0 600 360");
  assert.equal(charts.renderEmbeddedChartSvg(null, {}), null);
  assert.equal(charts.renderEmbeddedChartSvg({}, {}), null);
});

test("chart texts are drawn as text, never as markup", () => {
  const markup = "<img src=x onerror=alert(1)>";
  const { svg, texts } = draw({ title: markup, categories: [markup, "B"], series: [{ name: markup, values: [1, 2] }], dataLabelMode: "category",
    pointLabelOverrides: { "0:1": markup } });
  assert.equal(svg.querySelector("img"), null);
  assert.ok(texts.filter((text) => text === markup).length >= 3, "title and category appear as text");
  assert.ok(texts.some((text) => text.startsWith("<img")), "the legend label appears as text");
});

test("the SVG picture: pies, axes, combos and hidden labels", () => {
  const disc = draw({ chartType: "pie", categories: ["A", "B"], series: [{ values: [0, 5] }] }).svg;
  const paths = disc.querySelectorAll("path");
  assert.equal(paths.length, 1);
  assert.match(paths[0].getAttribute("d"), /A .* 0 1 1 .* A .* 0 1 1/);
  const ring = draw({ chartType: "doughnut", categories: ["A", "B"], series: [{ values: [5, 0] }] }).svg.querySelector("path");
  assert.equal((ring.getAttribute("d").match(/M/g) ?? []).length, 2, "a full ring is two circles");
  assert.equal(ring.getAttribute("fill-rule"), "evenodd");

  const noAxis = draw({ showXAxis: false, categories: ["North", "South"] }, { width: 640, height: 380 });
  const lines = [...noAxis.svg.querySelectorAll("line")];
  const bottomEdge = lines.filter((line) => line.getAttribute("y1") === line.getAttribute("y2") && line.getAttribute("x1") === "72"
    && line.getAttribute("x2") === "606" && line.getAttribute("stroke") === "#64748b");
  assert.equal(bottomEdge.length, 0, "no bottom axis line");
  assert.ok(noAxis.texts.includes("North") && noAxis.texts.includes("South"), "category labels stay");

  const combo = draw({ chartType: "combo", secondaryYAxisTitle: "Rate", yAxisTitle: "Units" }).texts;
  assert.ok(combo.includes("Units") && !combo.includes("Rate"), "no secondary title without a secondary series");
  const comboSecondary = draw({ chartType: "combo", secondaryYAxisTitle: "Rate", secondaryAxisSeries: [1] }).svg;
  const rate = [...comboSecondary.querySelectorAll("text")].find((node) => node.textContent === "Rate");
  assert.match(rate.getAttribute("transform"), /^rotate\(90 /);
  assert.equal(rate.getAttribute("font-weight"), "600");

  // Six equal line series in a small picture: custom labels at the first point mark which ones find room.
  const crowdedChart = { chartType: "line", showLegend: false, categories: ["A", "B"], series: Array.from({ length: 6 }, () => ({ values: [2, 3.5] })),
    pointLabelOverrides: Object.fromEntries(Array.from({ length: 6 }, (_, s) => [`${s}:0`, `L${s}`])) };
  const laid = charts.canonicalEmbeddedChartScene(crowdedChart, 160, 110);
  charts.applyPointLabelOverrides(laid, charts.normalizeEmbeddedChart(crowdedChart));
  charts.layoutChartDataLabels(laid, { fontSize: 9 });
  const hidden = laid.series.flatMap((item) => item.labels).filter((label) => label.hidden).map((label) => label.text);
  assert.ok(hidden.length > 0 && hidden.length < 6);
  const crowded = draw(crowdedChart, { width: 160, height: 110 });
  assert.deepEqual(crowded.texts.filter((text) => /^L\d$/.test(text)).sort(),
    Array.from({ length: 6 }, (_, s) => `L${s}`).filter((text) => !hidden.includes(text)), "hidden labels are not drawn");
  assert.equal(crowded.svg.querySelectorAll("polyline").length, 6, "every series is still drawn");

  const styled = draw({ chartType: "line", series: [{ values: [1, 2, 3, 4], lineStyle: "dot", lineWidth: 3, marker: "square" }], trendlineTypes: ["linear"] }).svg;
  const [line, trend] = styled.querySelectorAll("polyline");
  assert.deepEqual(["stroke-dasharray", "stroke-width", "stroke-linejoin"].map((name) => line.getAttribute(name)), ["2 3", "3", "round"]);
  assert.deepEqual(["stroke-dasharray", "stroke-width", "opacity"].map((name) => trend.getAttribute(name)), ["6 4", "2.4000000000000004", "0.8"]);
  assert.equal(styled.querySelectorAll("rect[width='5.4']").length, 4, "square markers");

  const radar = draw({ chartType: "radar", categories: ["A", "B", "C"], xAxisTitle: "Across" });
  assert.equal(radar.svg.querySelectorAll("polygon").length, 4 + 2);
  assert.ok(!radar.texts.includes("Across"), "the SVG radar has no axis titles");
});

test("caller colours apply only where the chart holds none of its own", () => {
  const options = { gridColor: "#aa0000", textColor: "#00aa00", background: "#0000aa", axisColor: "#123456" };
  const defaulted = draw({ categories: ["A"] }, options).svg;
  assert.equal(defaulted.firstElementChild.getAttribute("fill"), "#0000aa");
  assert.ok(defaulted.querySelector("line[stroke='#aa0000']") && defaulted.querySelector("line[stroke='#123456']"));
  assert.equal([...defaulted.querySelectorAll("text")].find((node) => node.textContent === "Chart").getAttribute("fill"), "#00aa00");
  const own = draw({ categories: ["A"], chartBackground: "#ffeeee", titleColor: "#111111" }, options).svg;
  assert.equal(own.firstElementChild.getAttribute("fill"), "#ffeeee");
  assert.equal([...own.querySelectorAll("text")].find((node) => node.textContent === "Chart").getAttribute("fill"), "#111111");
});

function recordingCanvas({ width = 0, height = 0, withRoundRect = false } = {}) {
  const calls = [];
  const state = {};
  const context = new Proxy(state, {
    get(target, name) {
      if (name in target) return target[name];
      if (name === "roundRect" && !withRoundRect) return undefined;
      if (name === "measureText") return (text) => ({ width: String(text).length * 5 });
      return (...args) => calls.push([name, ...args]);
    },
    set(target, name, value) {
      calls.push([`${String(name)}=`, value]);
      return true;
    },
  });
  return { canvas: { clientWidth: width, clientHeight: height, getContext: () => context, ownerDocument: document }, calls };
}

test("the canvas painter", () => {
  const { canvas, calls } = recordingCanvas();
  assert.equal(charts.paintEmbeddedChartCanvas(canvas, { title: "Sales", titleUnderline: true, titleFontSize: 72, chartType: "doughnut",
    categories: ["A", "B"], series: [{ values: [1, 3] }] }), true);
  assert.deepEqual([canvas.width, canvas.height], [560, 315]);
  const names = calls.map((call) => call[0]);
  assert.ok(names.indexOf("quadraticCurveTo") > 0, "rounded corners drawn by hand without roundRect");
  const fills = calls.filter((call) => call[0] === "fillStyle=").map((call) => call[1]);
  assert.equal(fills[0], "#ffffff", "the background is painted first");
  const holeFill = fills.lastIndexOf("#ffffff");
  assert.ok(holeFill > fills.indexOf(charts.chartStylePalette(10)[1]), "the doughnut's hole is painted over the slices");
  const fonts = calls.filter((call) => call[0] === "font=").map((call) => call[1]);
  assert.ok(fonts.includes("600 72px Inter, Segoe UI, Arial, sans-serif"));
  const underline = calls.find((call) => call[0] === "fillRect" && call[4] === Math.max(1, 72 / 15));
  assert.ok(underline, "the title underline is a bar under the measured title");
  assert.equal(underline[3], "Sales".length * 5);

  const transparent = recordingCanvas();
  charts.paintEmbeddedChartCanvas(transparent.canvas, { chartBackground: "transparent", chartType: "doughnut", series: [{ values: [1, 3] }] });
  assert.ok(transparent.calls.some((call) => call[0] === "globalCompositeOperation=" && call[1] === "destination-out"), "the hole is cut out");

  const sized = recordingCanvas({ width: 300.4, height: 150.6, withRoundRect: true });
  charts.paintEmbeddedChartCanvas(sized.canvas, { axisLabelFontSize: 6, titleFontSize: 8, chartType: "line", trendlineTypes: ["linear"],
    series: [{ values: [1, 2, 3, 4], lineWidth: 5 }], xAxisTitle: "X", secondaryYAxisTitle: "S" });
  assert.deepEqual([sized.canvas.width, sized.canvas.height], [300, 151]);
  assert.ok(sized.calls.some((call) => call[0] === "roundRect"));
  assert.ok(sized.calls.every((call) => call[0] !== "font=" || / (\d+(\.\d+)?)px /.exec(call[1])[1] >= 6));
  const dashes = sized.calls.filter((call) => call[0] === "setLineDash").map((call) => JSON.stringify(call[1]));
  assert.ok(dashes.includes("[6,4]"));
  const trendWidth = sized.calls.findIndex((call) => call[0] === "setLineDash" && JSON.stringify(call[1]) === "[6,4]");
  assert.deepEqual(sized.calls.slice(0, trendWidth).filter((call) => call[0] === "lineWidth=").pop(), ["lineWidth=", 4],
    "the trendline sets its own width");

  const radar = recordingCanvas();
  charts.paintEmbeddedChartCanvas(radar.canvas, { chartType: "radar", categories: ["A", "B", "C"], xAxisTitle: "Across" });
  assert.ok(radar.calls.some((call) => call[0] === "fillText" && call[1] === "Across"), "canvas radar charts get axis titles");

  assert.equal(charts.paintEmbeddedChartCanvas({ getContext: () => null }, {}), false);
  assert.equal(charts.paintEmbeddedChartCanvas(null, {}), false);
});
