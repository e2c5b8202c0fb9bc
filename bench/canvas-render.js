#!/usr/bin/env node
// The editing canvas's two passes on one slide of 30, 100 and 300 objects (every object type in turn), in
// Chromium and in the host's WebKitGTK: the canvas rebuild (`renderCanvas`, through the status bar's zoom
// buttons) and the whole editor pass (`renderAll`, through a language refresh), median of the warm runs
// beside one frame (16 ms). Needs build/ (make build); runs itself under xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startBrowser } = require("../tests/e2e/support/browser");
const { startHost } = require("../tests/host/support/host");
const { writeProjectThroughHost } = require("../tests/host/support/editor");
const { everyTypeDeck } = require("../tests/unit/fixtures/canvas-decks");

const SIZES = [30, 100, 300];
const RUNS = 9;

function deckOf(count) {
  const base = everyTypeDeck();
  const kinds = base.slides[0].objects;
  const objects = Array.from({ length: count }, (_, index) => {
    const object = JSON.parse(JSON.stringify(kinds[index % kinds.length]));
    return { ...object, id: `${object.id}-${index}`, x: (index * 37) % 1100, y: (index * 53) % 600, z: index + 1 };
  });
  return { ...base, metadata: { title: `Canvas ${count}` }, slides: [{ id: "bench", name: "Bench", objects }] };
}

// Runs in the page: times the zoom buttons' rebuild and the language refresh's full pass.
async function measure(runs) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const canvas = [];
  const all = [];
  for (let run = 0; run <= runs; run += 1) {
    let start = performance.now();
    document.getElementById(run % 2 ? "zoomInButton" : "actualSizeButton").click();
    canvas.push(performance.now() - start);
    await frame();
    start = performance.now();
    window.dispatchEvent(new CustomEvent("tarvo:locale-changed"));
    all.push(performance.now() - start);
    await frame();
  }
  return {
    views: document.querySelectorAll("#canvas .canvas-object").length,
    renderCanvas: median(canvas.slice(1)),
    renderAll: median(all.slice(1)),
  };
}

function print(engine, count, result) {
  console.log(`  ${engine}: ${String(count).padStart(3)} objects (${result.views} views): renderCanvas ${result.renderCanvas.toFixed(1)} ms, `
    + `renderAll ${result.renderAll.toFixed(1)} ms (one frame: 16 ms)`);
}

const waitFor = (title) => `
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    const editor = window.TarvoSlidesEditor;
    if (editor && editor.getProjectSnapshot().metadata.title === ${JSON.stringify(title)}) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error("the deck did not open");`;

async function inChromium(browser, count) {
  const deck = deckOf(count);
  const page = await browser.open("editor/index-zunda.html");
  await page.addInitScript(`window.tarvoDesktop = { async getLaunchProject() {
    return { canceled: false, data: ${JSON.stringify(deck)}, path: "", name: "bench.tslid", format: "tslid" }; } };`);
  await page.reload();
  await page.evaluate(`(async () => { ${waitFor(deck.metadata.title)} })()`);
  const result = await page.evaluate(`(${measure})(${RUNS})`);
  await page.close();
  return result;
}

async function inHost(count) {
  const deck = deckOf(count);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-canvas-"));
  const file = path.join(folder, "bench.tslid");
  await writeProjectThroughHost(file, deck);
  const host = await startHost({ args: [file] });
  try {
    await host.waitForPage();
    await host.evaluate(waitFor(deck.metadata.title));
    return await host.evaluate(`return (${measure})(${RUNS});`);
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  console.log(`Canvas passes, median of ${RUNS} warm runs`);
  const browser = await startBrowser();
  try {
    for (const count of SIZES) print("Chromium", count, await inChromium(browser, count));
  } finally {
    await browser.close();
  }
  for (const count of SIZES) print("WebKitGTK host", count, await inHost(count));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
