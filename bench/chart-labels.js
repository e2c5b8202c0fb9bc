#!/usr/bin/env node
// Data-label placement (layoutChartDataLabels) on column charts of 50 × 12, 50 × 32 and 1,000 × 32
// labels, in Node (jsdom), Chromium and the host's WebKitGTK: the first call and the median of the warm
// calls, each on a fresh scene, beside one frame (16 ms) and one second. Needs build/ (make build); runs itself
// under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { loadScripts } = require("../tests/unit/support/page-loader");
const { startBrowser } = require("../tests/e2e/support/browser");
const { startHost } = require("../tests/host/support/host");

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

function print(engine, results) {
  for (const { categoryCount, seriesCount, first, median, shown } of results) {
    const anchor = categoryCount * seriesCount > 2000 ? "target 1,000 ms" : "target 16 ms (one frame)";
    console.log(`  ${engine}: ${categoryCount} × ${seriesCount} labels: first ${first.toFixed(1)} ms, warm median ${median.toFixed(1)} ms (${anchor}); ${shown} shown`);
  }
}

async function main() {
  console.log(`layoutChartDataLabels, column charts at 1280 × 720, ${RUNS} calls each`);
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
  print("Node (jsdom)", window.eval(`(${measure})(${JSON.stringify(SIZES)}, ${RUNS})`));

  const browser = await startBrowser();
  try {
    const page = await browser.open("editor/index-zunda.html");
    await page.waitForLoadState("load");
    print("Chromium", await page.evaluate(`(${measure})(${JSON.stringify(SIZES)}, ${RUNS})`));
  } finally {
    await browser.close();
  }

  const host = await startHost();
  try {
    await host.waitForPage();
    print("WebKitGTK host", await host.evaluate(`return (${measure})(${JSON.stringify(SIZES)}, ${RUNS});`));
  } finally {
    await host.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
