// Chart scales, axis records, number printing and trendlines, asserted on the numbers they choose.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const { TarvoCharts: charts } = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const plain = (value) => JSON.parse(JSON.stringify(value));

test("value ranges and their ticks", () => {
  const cases = [
    { values: [12, 19, 14, 24, 8, 13, 18, 16], zero: true, min: 0, max: 25, ticks: [0, 5, 10, 15, 20, 25] },
    { values: [-3, 7], zero: true, min: -4, max: 8, ticks: [-4, -2, 0, 2, 4, 6, 8] },
    { values: [-5, -12], zero: true, min: -12, max: 0, ticks: [-12, -10, -8, -6, -4, -2, 0] },
    { values: [0.5, 2.25], zero: true, min: 0, max: 2.5, ticks: [0, 0.5, 1, 1.5, 2, 2.5] },
    { values: [1, 2, 3, 4], zero: false, min: 0.88, max: 4.12, ticks: [1, 2, 3, 4] },
    { values: [0.3, 0.7, 1.9], zero: false, min: 0.236, max: 1.964, ticks: [0.5, 1, 1.5] },
    { values: [5], zero: true, min: 0, max: 5, ticks: [0, 1, 2, 3, 4, 5] },
    { values: [0, 0, 0], zero: true, min: 0, max: 1, ticks: [0, 1] },
    { values: [-2], zero: true, min: -2, max: 0, ticks: [-2, -1, 0] },
    { values: [], zero: true, min: 0, max: 1, ticks: [0, 1] },
    { values: [NaN, null, "7", Infinity], zero: true, min: 0, max: 1, ticks: [0, 1] },
  ];
  for (const { values, zero, min, max, ticks } of cases) {
    const bound = charts.numericBounds(values, zero);
    assert.deepEqual([bound.min, bound.max], [min, max], JSON.stringify(values));
    assert.equal(bound.span, bound.max - bound.min);
    assert.deepEqual(plain(charts.tickValues(bound)), ticks, JSON.stringify(values));
  }
  assert.equal(charts.numericBounds([0.5, 2.25], true).integerPreferred, false);
  const many = Array.from({ length: 200000 }, (_, index) => index % 1000);
  assert.equal(charts.numericBounds(many, true).max, 1000, "long lists are not spread into arguments");
  assert.equal(charts.numericBounds([12, 24], true).autoMajorUnit, 5);
});

test("user limits, fixed steps and the tick cap", () => {
  const swapped = charts.axisBounds([1, 2], true, 10, 5);
  assert.deepEqual([swapped.min, swapped.max, swapped.autoMajorUnit], [10, 11, null]);
  assert.deepEqual([charts.axisBounds([1], true, 0, -3).max], [1]);
  const percent = charts.axisBounds([0, 100], true, 0, 100);
  assert.deepEqual(plain(charts.tickValues(percent, 20)), [0, 20, 40, 60, 80, 100]);
  assert.equal(charts.axisBounds([12, 24], true, null, "").autoMajorUnit, 5);
  assert.equal(charts.tickValues({ min: 0, max: 1000, span: 1000 }, 1).length, 40);
  assert.deepEqual(plain(charts.tickValues({ min: 0.1, max: 0.2, span: 0.1 }, 5)), [0.1, 0.125, 0.15, 0.175, 0.2]);
  assert.deepEqual(plain(charts.tickValues({ min: 0, max: 0.3, span: 0.3 }, 0.1)), [0, 0.1, 0.2, 0.3]);
  assert.deepEqual([charts.finiteOrNull("4", true), charts.finiteOrNull(-1, true), charts.finiteOrNull(-1), charts.finiteOrNull("")],
    [4, null, -1, null]);
});

test("axis records: positions, tick and grid lines, label points, minor ticks", () => {
  const plot = { x: 50, y: 20, w: 200, h: 100 };
  const bound = charts.numericBounds([12, 24], true);
  const y = charts.axisScene(bound, plot, { minorUnit: 2.5 });
  assert.equal(y.orientation, "y");
  assert.deepEqual(plain(y.major.map((tick) => tick.position)), [120, 100, 80, 60, 40, 20]);
  assert.equal(y.zero, 120);
  assert.deepEqual(plain(y.major[1]), { value: 5, position: 100, label: "5", gridLine: { x1: 50, y1: 100, x2: 250, y2: 100 },
    tickLine: { x1: 50, y1: 100, x2: 46, y2: 100 }, labelPoint: { x: 43, y: 100, anchor: "end" } });
  assert.deepEqual(plain(y.minor.map((tick) => tick.value)), [2.5, 7.5, 12.5, 17.5, 22.5]);
  assert.deepEqual(plain(y.minor[0].tickLine), { x1: 50, y1: 110, x2: 48, y2: 110 });
  assert.equal(y.minor[0].gridLine, null);
  assert.equal(y.map(25), 20);
  assert.ok(!Object.keys(y).includes("map"), "the mapper is not part of the stored record");
  assert.equal(charts.axisScene(bound, plot).minor.length, 0, "automatic minors coincide with the majors");

  const right = charts.axisScene(bound, plot, { side: "right", showGridlines: false, tickLength: -4 });
  assert.deepEqual(plain(right.major[0]), { value: 0, position: 120, label: "0", gridLine: null,
    tickLine: { x1: 250, y1: 120, x2: 246, y2: 120 }, labelPoint: { x: 257, y: 120, anchor: "start" } });

  const x = charts.axisScene(charts.numericBounds([1, 2, 3, 4], false), plot, { orientation: "x", tickLength: 0, format: (v) => `#${v}` });
  assert.deepEqual(plain(x.major[0]), { value: 1, position: 50 + (0.12 / 3.24) * 200, label: "#1", tickLine: null,
    gridLine: { x1: 50 + (0.12 / 3.24) * 200, y1: 20, x2: 50 + (0.12 / 3.24) * 200, y2: 120 },
    labelPoint: { x: 50 + (0.12 / 3.24) * 200, y: 136, anchor: "middle" } });

  const map = charts.valueMapper({ min: 10, max: 11 }, plot, false);
  assert.equal(map(0), 1120, "values outside the limits are not clamped");
  assert.deepEqual([0, 1, 2, 3, 9].map((position) => charts.tickLength({ axisTickPosition: ["none", "inside", "cross", "outside", "x"][position] })),
    [0, -4, 3, 4, 4]);
});

test("axis numbers", () => {
  const cases = [[1234567890, "1.235B"], [2500000, "2.5M"], [-2500000, "-2.5M"], [0.00005, "5.00e-5"], [1500, "1,500"],
    [0.1 + 0.2, "0.3"], [0, "0"], [1.23456789, "1.234568"], [NaN, ""], [Infinity, ""], [999999, "999,999"]];
  for (const [value, text] of cases) assert.equal(charts.formatNumber(value, "en-US"), text, String(value));
  assert.equal(charts.formatNumber(1500, "de-DE"), "1.500");
  assert.equal(charts.formatNumber(1500, "not a locale!"), "1500");
});

test("trendlines", () => {
  const linear = charts.trendlinePoints([0, 1, 2], [1, 3, 5], "linear");
  assert.equal(linear.length, 60);
  assert.deepEqual([linear[0].x, linear[59].x], [0, 2]);
  for (const point of linear) assert.ok(Math.abs(point.y - (1 + 2 * point.x)) < 1e-9);

  const exponential = charts.trendlinePoints([0, 1, 2, 3], [-4, 2, 4, 8], "exponential");
  assert.ok(Math.abs(exponential[0].y - 1) < 1e-9 && Math.abs(exponential[59].y - 8) < 1e-9, "the pair with y ≤ 0 is left out of the fit");
  assert.equal(charts.trendlinePoints([0, 1], [0, 5], "exponential").length, 0);

  assert.equal(charts.trendlinePoints([0, 1, 2], [1, 4, 9], "polynomial", 3).length, 0);
  const quadratic = charts.trendlinePoints([0, 1, 2, 3], [0, 1, 4, 9], "polynomial", 2);
  assert.ok(quadratic.every((point) => Math.abs(point.y - point.x ** 2) < 1e-9));

  assert.deepEqual(plain(charts.trendlinePoints([0, 1, 2, 3, 4], [3, 6, 9, 3, 0], "movingAverage", undefined, 3)),
    [{ x: 2, y: 6 }, { x: 3, y: 6 }, { x: 4, y: 4 }]);

  const logarithmic = charts.trendlinePoints([0, 1, 2, 3], [5, 1, 1 + Math.log(2), 1 + Math.log(3)], "logarithmic");
  assert.ok(logarithmic.length === 59 && logarithmic[0].x > 0, "position 0 is left out of the fit and the samples");
  assert.ok(logarithmic.every((point) => Math.abs(point.y - (1 + Math.log(point.x))) < 1e-9));

  for (const [xs, ys, type] of [[[0], [1], "linear"], [[0, 1], [1, 2], "none"], [[0, 1], [1, 2], "cubic"], [[1, 1], [1, 2], "linear"],
    [[0, null, 2], [1, 2, NaN], "linear"]]) {
    assert.equal(charts.trendlinePoints(xs, ys, type).length, 0, JSON.stringify([xs, ys, type]));
  }
});
