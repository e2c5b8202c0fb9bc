#!/usr/bin/env node
// Data-label placement (layoutChartDataLabels) on column charts of 50 × 12, 50 × 32 and 1,000 × 32
// labels, in the host's WebKitGTK and in Chromium (diagnosis): the median of the warm calls, each on a
// fresh scene, beside the 50 × 12 chart in the same round, held to one frame (16 ms), or one second for
// the largest. Needs build/ (make build); runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsInEditorPages } = require("./support/engines");
const { engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

const SIZES = [[50, 12], [50, 32], [1000, 32]];
const RUNS = 9;

// Runs in the page (or the jsdom window): builds each scene outside the timing, then times placement.
function measure(sizes, runs) {
  const charts = window.TarvoCharts;
  return sizes.map(([categoryCount, seriesCount]) => {
    const chart = {
      dataLabelMode: "value",
      categories: Array.from({ length: categoryCount }, (_, index) => `C${index + 1}`),
      series: Array.from({ length: seriesCount }, (_, series) => ({
        name: `S${series + 1}`, values: Array.from({ length: categoryCount }, (_, index) => ((index * 37 + series * 11) % 97) + 3),
      })),
    };
    const times = [];
    let shown = 0;
    for (let run = 0; run < runs; run += 1) {
      const scene = charts.canonicalEmbeddedChartScene(chart, 1280, 720);
      const start = performance.now();
      charts.layoutChartDataLabels(scene, { fontSize: 9 });
      times.push(performance.now() - start);
      shown = scene.series.filter((item) => item.label && !item.hidden && !item.label.hidden).length;
    }
    const first = times.shift();
    times.sort((a, b) => a - b);
    return { categoryCount, seriesCount, first, median: times[Math.floor(times.length / 2)], shown };
  });
}

benchmark("chart-labels", async (bench) => {
  const series = await roundsInEditorPages(bench, SIZES.map((size) => `return (${measure})(${JSON.stringify([size])}, ${RUNS})[0];`));
  const name = ([categories, seriesCount]) => `${categories} × ${seriesCount} labels`;
  SIZES.slice(1).forEach((size, index) => {
    const limit = size[0] * size[1] > 2000 ? 1000 : 16;
    engineRows(bench, series, { measure: `layoutChartDataLabels, ${name(size)}, warm median`, figure: "median", subject: index + 1, anchor: 0,
      anchorName: name(SIZES[0]), limit });
  });
});
