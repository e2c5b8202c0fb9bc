// Chart type layouts, point-label overrides and data-label placement, asserted on the chosen geometry.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const { TarvoCharts: charts } = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const plain = (value) => JSON.parse(JSON.stringify(value));
const near = (actual, expected, message) => assert.ok(Math.abs(actual - expected) < 1e-6, `${message}: ${actual} ≠ ${expected}`);
const scene = (chart, width = 640, height = 380) => charts.canonicalEmbeddedChartScene(chart, width, height);
const laidOut = (chart, width, height) => {
  const built = scene(chart, width, height);
  charts.applyPointLabelOverrides(built, charts.normalizeEmbeddedChart(chart));
  return charts.layoutChartDataLabels(built, { fontSize: charts.normalizeEmbeddedChart(chart).labelFontSize });
};

test("title placement and the scene's frame", () => {
  for (const [titleAlign, x, anchor] of [["left", 30, "start"], ["right", 610, "end"], ["center", 320, "middle"]]) {
    assert.deepEqual(plain(scene({ title: "Sales", titleAlign }).title), { x, y: 38, text: "Sales", anchor });
  }
  assert.equal(scene({ title: "" }).title, null);
  const built = scene({ categories: Array.from({ length: 20 }, (_, i) => `C${i + 1}`), series: [{ values: [] }] });
  assert.deepEqual(plain(built.categories.filter((label) => label.visible).map((label) => label.label)),
    ["C1", "C4", "C7", "C10", "C13", "C16", "C19"]);
  const plot = built.frame.plot;
  near(built.categories[0].x, plot.x + plot.w / 40, "label at the band centre");
  assert.equal(built.categories[0].y, plot.y + plot.h + 15);
  const bar = scene({ chartType: "bar", categories: ["A", "B"], series: [{ values: [1, 2] }] });
  assert.deepEqual(plain(bar.categories[0]), { index: 0, label: "A", x: bar.frame.plot.x - 15, y: bar.frame.plot.y + bar.frame.plot.h / 4 + 4,
    anchor: "end", visible: true });
});

test("clustered and stacked columns and bars", () => {
  const clustered = scene({ categories: ["A"], series: [{ values: [10] }, { values: [-5] }], dataLabelMode: "value" });
  const plot = clustered.frame.plot;
  const [first, second] = clustered.series;
  near(first.x, plot.x + 0.14 * plot.w, "first bar after the inset");
  near(second.x - first.x, (0.72 * plot.w) / 2, "bars follow one thickness apart");
  near(first.w, (0.72 * plot.w) / 2 - 2, "drawn two narrower");
  near(first.y + first.h, clustered.valueAxis.zero, "positive bar ends on the zero line");
  near(second.y, clustered.valueAxis.zero, "negative bar hangs from the zero line");
  assert.deepEqual([first.label.y, second.label.y], [first.y - 7, second.y + second.h + 7]);

  const stacked = scene({ stackMode: "stacked", categories: ["A"], series: [{ values: [5] }, { values: [-3] }] });
  const map = stacked.valueAxis.map;
  near(stacked.series[0].y, map(5), "first segment from 0 to 5");
  near(stacked.series[0].y + stacked.series[0].h, map(0), "first segment from 0 to 5");
  near(stacked.series[1].y, map(0), "second segment from 0 to −3");
  near(stacked.series[1].y + stacked.series[1].h, map(-3), "second segment from 0 to −3");

  for (const [mode, texts] of [["percentage", ["25%", "75%"]], ["value", ["1", "3"]]]) {
    const percent = scene({ stackMode: "percentage", dataLabelMode: mode, categories: ["A"], series: [{ values: [1] }, { values: [3] }] });
    assert.deepEqual(plain(percent.series.map((item) => item.value)), [25, 75]);
    assert.deepEqual(plain(percent.series.map((item) => item.label.text)), texts);
    assert.ok(percent.series.every((item) => item.label.inside));
    assert.deepEqual(plain(percent.valueAxis.major.map((tick) => tick.label)), ["0%", "20%", "40%", "60%", "80%", "100%"]);
    near(percent.series[1].y, percent.valueAxis.map(100), "75 % segment reaches the top");
  }

  const bars = scene({ chartType: "bar", categories: ["A"], series: [{ values: [4] }, { values: [-2] }], dataLabelMode: "value" });
  assert.deepEqual(plain(bars.series.map((item) => [item.label.anchor, item.label.x])),
    [["start", bars.series[0].x + bars.series[0].w + 4], ["end", bars.series[1].x - 4]]);
  const thin = scene({ chartType: "bar", stackMode: "stacked", categories: ["A"], series: [{ values: [100] }, { values: [1] }], dataLabelMode: "value" });
  assert.ok(thin.series[0].label && thin.series[1].label === null, "a segment 18 wide or less gets no label");
});

test("lines, areas and trendline overlays", () => {
  const line = scene({ chartType: "line", categories: ["A", "B", "C"], series: [{ values: [1, 2, 3], marker: "square" }],
    dataLabelMode: "category", trendlineTypes: ["linear"] });
  const [item] = line.series;
  assert.equal(item.marker, "square");
  assert.deepEqual(plain(item.labels.map((label) => [label.text, label.y])), plain(item.points.map((point, i) => [["A", "B", "C"][i], point.y - 9])));
  assert.equal(item.trendline.length, 60);
  near(item.trendline[0].x, item.points[0].x, "trendline starts at the first band centre");
  near(item.trendline[59].y, item.points[2].y, "exact fit ends on the last point");

  const area = scene({ chartType: "area", stackMode: "stacked", categories: ["A"], series: [{ values: [2] }, { values: [3] }], dataLabelMode: "value" });
  const map = area.valueAxis.map;
  near(area.series[1].points[0].y, map(5), "second area drawn on the running total");
  near(area.series[1].points[0].baseY, map(2), "down to the area below it");
  assert.equal(area.series[1].labels[0].text, "3", "labels keep the stored value");

  const overlay = scene({ categories: ["A", "B", "C"], series: [{ values: [1, 2, 3] }], trendlineTypes: ["linear"] });
  const trend = overlay.series.find((entry) => entry.trendlineOnly);
  assert.deepEqual([trend.kind, trend.lineStyle, trend.marker, trend.lineWidth, trend.labels.length], ["line", "dash", "none", 2, 0]);
  assert.equal(scene({ stackMode: "stacked", series: [{ values: [1, 2, 3, 4] }], trendlineTypes: ["linear"] }).series
    .some((entry) => entry.trendlineOnly), false);
});

test("pies, doughnuts and radar webs", () => {
  const pie = scene({ chartType: "pie", categories: ["A", "B", "C"], series: [{ values: [0, 2, 2] }], dataLabelMode: "percentage" }).pie;
  const [empty, second, third] = pie.slices;
  assert.deepEqual([empty.ratio, empty.startAngle === empty.endAngle, empty.labelX, empty.labelY], [0, true, pie.cx, pie.cy]);
  near(second.startAngle, -Math.PI / 2, "second slice starts at twelve o'clock");
  near(second.endAngle, Math.PI / 2, "and ends at six");
  assert.deepEqual([second.label, third.label, second.largeArc], ["50%", "50%", 0]);
  assert.equal(scene({ chartType: "pie", series: [{ values: [0, -1, 0, 0] }] }).pie.slices.length, 0);
  const doughnut = scene({ chartType: "doughnut", series: [{ values: [1, 3] }] }).pie;
  near(doughnut.innerRadius, 0.52 * doughnut.radius, "doughnut hole");
  assert.equal(doughnut.slices[1].largeArc, 1);

  const twoSpokes = scene({ chartType: "radar", categories: ["A", "B"], title: "Web" });
  assert.deepEqual(plain([twoSpokes.radar.rings, twoSpokes.radar.spokes, twoSpokes.radar.series]), [[], [], []]);
  assert.ok(twoSpokes.title && twoSpokes.legend.length === 2);
  const radar = scene({ chartType: "radar", categories: ["A", "B", "C", "D"], series: [{ values: [25, 0, 10, 5] }] }).radar;
  assert.deepEqual(plain(radar.rings.map((ring) => ring.value)), [6.25, 12.5, 18.75, 25]);
  near(radar.series[0].points[0].y, radar.cy - radar.radius, "full value reaches the top spoke's end");
  near(radar.spokes[1].labelX, radar.cx + radar.radius + 14, "second spoke label at three o'clock");
});

test("scatter and combo layouts", () => {
  const scatter = scene({ chartType: "scatter", categories: ["1", "x", "3"], series: [{ values: [5, 6, 7] }, { values: [1, 2, 3], xValues: [null, null, null] }],
    dataLabelMode: "category" });
  assert.equal(scatter.series.length, 1, "a series without a finite x is left out");
  assert.deepEqual(plain(scatter.series[0].points.map((point) => point.xValue)), [1, 2, 3], "a category that is no number counts by position");
  assert.deepEqual(plain(scatter.series[0].labels.map((label) => label.text)), ["1", "2", "3"]);
  assert.deepEqual([scatter.xBound.min, scatter.xBound.max], [0.92, 3.08]);

  const allSecondary = scene({ chartType: "combo", categories: ["A", "B"], series: [{ values: [100, 200] }, { values: [1, 2] }],
    secondaryAxisSeries: [0, 1] });
  assert.ok(allSecondary.hasSecondary && allSecondary.secondaryAxis);
  assert.equal(allSecondary.primaryBound.max, allSecondary.secondaryBound.max, "the primary axis takes the secondary values");
  assert.equal(allSecondary.secondaryAxis.major[0].labelPoint.anchor, "start");
  assert.ok(allSecondary.secondaryAxis.major.every((tick) => tick.gridLine === null));

  const combo = scene({ chartType: "combo", categories: ["A"], series: [{ values: [10] }, { values: [4] }, { values: [5] }],
    seriesTypes: ["column", "column", "line"], secondaryAxisSeries: [2] });
  const [a, b, line] = combo.series;
  const band = combo.frame.plot.w;
  const width = Math.min(28, 0.68 * band / 2);
  near(a.points[0].x, combo.frame.plot.x + band / 2 - width, "the column group is centred in its band");
  near(b.points[0].x - a.points[0].x, width, "columns follow one width apart");
  assert.deepEqual([line.kind, line.marker, line.secondaryAxis], ["line", "circle", true]);
  near(line.points[0].y, combo.secondaryAxis.map(5), "secondary series use their own axis");
});

test("point-label overrides", () => {
  const off = laidOut({ categories: ["A", "B"], series: [{ values: [3, 4] }], pointLabelOverrides: { "0:1": "Best" } });
  const [plainColumn, custom] = off.series;
  assert.equal(plainColumn.label, null);
  assert.deepEqual([custom.label.text, custom.label.hidden], ["Best", false]);
  near(custom.label.x, custom.x + custom.w / 2, "centred over the column");
  const line = laidOut({ chartType: "line", dataLabelMode: "value", categories: ["A", "B"], series: [{ values: [3, 4] }],
    pointLabelOverrides: { "0:0": "First" } });
  assert.deepEqual(plain(line.series[0].labels.map((label) => label.text)), ["First", "4"]);
  const pie = laidOut({ chartType: "pie", categories: ["A", "B"], series: [{ values: [1, 1] }], pointLabelOverrides: { "0:1": "Half" } });
  assert.deepEqual(plain(pie.pie.slices.map((slice) => slice.label)), ["", "Half"]);
  const combo = laidOut({ chartType: "combo", categories: ["A"], series: [{ values: [3] }], pointLabelOverrides: { "0:0": "Top" } });
  assert.equal(combo.series[0].points[0].label.text, "Top");
});

test("data-label placement keeps labels apart and inside", () => {
  const twins = laidOut({ chartType: "line", dataLabelMode: "value", categories: ["A", "B", "C"],
    series: [{ values: [5, 8, 6] }, { values: [5, 8, 6] }] });
  const boxes = [];
  for (const item of twins.series) {
    for (const label of item.labels) {
      if (label.hidden) continue;
      const width = String(label.text).length * 9 * 0.58;
      const left = label.anchor === "middle" ? label.x - width / 2 : label.anchor === "end" ? label.x - width : label.x;
      boxes.push({ left, right: left + width, top: label.y - 8.1, bottom: label.y + 2.25 });
    }
  }
  const second = twins.series[1].labels;
  assert.ok(second.every((label, i) => label.hidden || label.y !== twins.series[0].labels[i].y || label.x !== twins.series[0].labels[i].x),
    "the second series' labels move away or hide");
  for (let i = 0; i < boxes.length; i += 1) {
    for (let j = i + 1; j < boxes.length; j += 1) {
      const [p, q] = [boxes[i], boxes[j]];
      assert.ok(p.right + 2 <= q.left || q.right + 2 <= p.left || p.bottom + 2 <= q.top || q.bottom + 2 <= p.top, "placed labels keep their gap");
    }
  }

  const crowded = laidOut({ dataLabelMode: "value", categories: Array.from({ length: 30 }, (_, i) => `C${i}`),
    series: Array.from({ length: 6 }, () => ({ values: Array.from({ length: 30 }, () => 123456) })) }, 300, 200);
  const labels = crowded.series.map((item) => item.label).filter(Boolean);
  assert.ok(labels.some((label) => label.hidden) && labels.some((label) => !label.hidden));
  assert.equal(crowded.series.length, 180, "hidden labels keep their bars");

  const pie = laidOut({ chartType: "pie", dataLabelMode: "category", categories: ["A", "B"], series: [{ values: [1, 0] }] });
  assert.equal(pie.pie.slices[0].labelHidden, false);
});
