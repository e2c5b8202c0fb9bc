// Chart frame and legend layout: padding, margins, title, plot rectangle, legend packing and entries.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const { TarvoCharts: charts } = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const plain = (value) => JSON.parse(JSON.stringify(value));
const seriesNamed = (...names) => names.map((name) => ({ name, values: [1, 2] }));

test("padding, margins, title band and plot of the frame", () => {
  const frame = charts.frameLayout({ title: "Sales" }, 640, 380);
  assert.deepEqual([frame.left, frame.right, frame.top, frame.titleTop], [72, 34, 62, 54]);
  assert.equal(frame.bottom, 72 + frame.legend.bottom);
  assert.ok(frame.legend.bottom > 0 && frame.legend.position === "bottom");
  assert.deepEqual(plain(frame.plot), { x: 72, y: 62, w: 640 - 72 - 34, h: 380 - 62 - frame.bottom });
  assert.equal(frame.baselineY, frame.plot.y + frame.plot.h);

  const cases = [
    // [chart, width, height, expected left, right, bottom without legend, top]
    [{ showLegend: false }, 640, 380, 72, 34, 72, 62],
    [{ showLegend: false, chartType: "bar" }, 640, 380, 94, 34, 50, 62],
    [{ showLegend: false, showTitle: false }, 640, 380, 72, 34, 72, 38],
    [{ showLegend: false, title: "" }, 640, 380, 72, 34, 72, 38],
    [{ showLegend: false }, 600, 200, 68, 30, 38 + 16, 58],
    [{ showLegend: false, chartPadding: 64 }, 300, 200, 68, 30, 38 + 16, 58],
    [{ showLegend: false, chartPadding: 0 }, 640, 380, 52, 14, 52, 42],
    [{ showLegend: false, xAxisTitle: "Month", yAxisTitle: "Units" }, 640, 380, 90, 34, 90, 62],
    [{ showLegend: false, chartType: "pie", xAxisTitle: "Month", yAxisTitle: "Units" }, 640, 380, 72, 34, 72, 62],
    [{ showLegend: false, chartType: "combo", secondaryYAxisTitle: "Rate" }, 640, 380, 72, 34, 72, 62],
    [{ showLegend: false, chartType: "combo", secondaryYAxisTitle: "Rate", secondaryAxisSeries: [1] }, 640, 380, 72, 52, 72, 62],
    [{ showLegend: false, chartType: "combo", secondaryYAxisTitle: "Rate", secondaryAxisSeries: [5] }, 640, 380, 72, 34, 72, 62],
  ];
  for (const [chart, width, height, left, right, bottom, top] of cases) {
    const laid = charts.frameLayout(chart, width, height);
    assert.deepEqual([laid.left, laid.right, laid.bottom, laid.top], [left, right, bottom, top], JSON.stringify([chart, width, height]));
  }

  const tiny = charts.frameLayout({}, 80, 60);
  assert.ok(tiny.plot.w >= 1 && tiny.plot.h >= 1 && tiny.plot.x + tiny.plot.w <= 80 && tiny.plot.y >= 0);
});

test("legend bands, sides and positioned entries", () => {
  const long = "L".repeat(40);
  const bottom = charts.frameLayout({ series: seriesNamed(long, "B") }, 640, 380);
  const entries = charts.legendScene(null, bottom);
  assert.equal(entries[0].label, `${"L".repeat(23)}…`);
  assert.equal(entries[1].label, "B");
  assert.deepEqual(plain(entries[1].swatch), { x: entries[1].text.x - 13, y: entries[1].text.y - 4.5, w: 9, h: 9 });
  assert.equal(entries[0].text.y, bottom.legend.blockY + 6 + 14 * 0.5, "first row at band top + inset + half a line");
  const rowWidth = bottom.legend.rows[0].reduce((sum, slot) => sum + slot.width, 0) + 8;
  assert.ok(Math.abs(entries[0].swatch.x - (28 + (640 - 56 - rowWidth) / 2)) < 1e-9, "rows are centred");

  const scatter = charts.frameLayout({ chartType: "scatter", series: seriesNamed("A", "B") }, 640, 380);
  assert.equal(charts.legendScene(null, scatter)[0].swatch.x, scatter.legend.blockX, "scatter rows start at the band's edge");

  // 12 series in a narrow chart: greedy packing needs more rows than fit, so every row takes perRow entries.
  const many = charts.frameLayout({ series: seriesNamed(...Array.from({ length: 12 }, (_, i) => `Series number ${i + 1}`)) }, 300, 120);
  const legend = many.legend;
  // Greedy packing gives six rows of two; four rows fit, so each row takes ceil(12 / 4) = 3 cut entries.
  assert.deepEqual(plain(legend.rows.map((row) => row.length)), [3, 3, 3, 3]);
  assert.ok(legend.rows.flat().every((slot) => slot.width <= (300 - 2 * legend.outerInset - 16) / 3 + 1e-9));
  assert.ok(legend.size <= 120 - 2 * legend.outerInset);

  const right = charts.frameLayout({ legendPosition: "right", series: seriesNamed("North", "South") }, 640, 380);
  assert.equal(right.legend.right, right.legend.size);
  assert.equal(right.right, 34 + right.legend.size);
  assert.equal(right.legend.blockX, 640 - right.legend.outerInset - right.legend.size);
  const side = charts.legendScene(null, right);
  assert.equal(side[0].swatch.x, right.legend.blockX + 6);
  assert.deepEqual(plain(side.map((entry) => entry.text.y)), [right.legend.blockY + 7, right.legend.blockY + 21]);

  const top = charts.frameLayout({ legendPosition: "top" }, 640, 380);
  assert.equal(top.top, top.titleTop + 8 + top.legend.top);
  assert.equal(charts.frameLayout({ showLegend: false }, 640, 380).legend.position, "none");
  assert.equal(charts.legendScene(null, charts.frameLayout({ showLegend: false }, 640, 380)).length, 0);
});

test("legend entries of pie charts and the entry limits", () => {
  const pie = { chartType: "pie", categories: ["A", "B", "C"], series: [{ name: "S", values: [1, 2, 3], pointColors: ["#ff0000"] }] };
  const items = charts.legendItemsForChart(charts.normalizeEmbeddedChart(pie));
  assert.deepEqual(plain(items.map((item) => [item.label, item.color])),
    [["A", "#ff0000"], ["B", charts.chartStylePalette(10)[1]], ["C", charts.chartStylePalette(10)[2]]]);
  const manySeries = Array.from({ length: 40 }, (_, i) => ({ name: `S${i}`, values: [1] }));
  const radar = charts.frameLayout({ chartType: "radar", categories: ["a"], series: manySeries, legendPosition: "left" }, 1600, 1200);
  assert.equal(charts.legendScene(null, radar).length, 32);
  const categories = Array.from({ length: 70 }, (_, i) => `C${i}`);
  const pieFrame = charts.frameLayout({ chartType: "pie", categories, legendPosition: "left" }, 1600, 1200);
  assert.equal(charts.legendScene(null, pieFrame).length, 64);
});

test("axis titles are fitted to the room they have", () => {
  assert.equal(charts.fitAxisTitle("Revenue", 200, 11), "Revenue");
  assert.equal(charts.fitAxisTitle("", 200, 11), "");
  assert.equal(charts.fitAxisTitle("Revenue", 7, 11), "");
  // At size 10 a letter takes 5.8 and a space 2.9: "Revenue p" is 49.3 wide, within 60 − 9.
  assert.equal(charts.fitAxisTitle("Revenue per month", 60, 10), "Revenue p…");
  assert.equal(charts.fitAxisTitle("Big total", 30, 10), "Big…", "trailing spaces are trimmed before the ellipsis");
  assert.equal(charts.fitAxisTitle("WWWW", 8, 10), "…");
});
