#!/usr/bin/env node
// The editor's whole pass on decks of 50, 100 and 200 slides of 20 objects: an arrow key moving one
// selected object (its history step and the whole pass, with the slide list's thumbnail cache, so only
// the moved slide's card is drawn again), and the pass after a change of language, which every card's
// key holds and which also rebuilds the ribbon (no cache), beside the same on one slide, with the page's
// DOM node count, in Chromium (served editor page) and in the host (WebKitGTK). Needs make build; runs
// itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { eachDeckInBothEngines } = require("./support/large-deck");
const { pageHelpers } = require("./support/pointer");
const { recordMsRow, median } = require("./support/summary");

const SLIDE_COUNTS = [50, 100, 200];
const RUNS = 7;
const deckOf = (slides) => ({ title: `Canvas ${slides}`, slides, texts: 2, shapes: 18 });

// Runs in the page: each run selects a rectangle of the first slide and moves it with an arrow key; then
// renders with a language no card was drawn in, and again in the real one (untimed) so the next run
// finds the cache full.
const measure = `${pageHelpers}
  const cached = [];
  const uncached = [];
  for (let run = 0; run <= ${RUNS}; run += 1) {
    await click(viewOf("shape-0-" + (run % 5)));
    let started = performance.now();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }));
    cached.push(performance.now() - started);
    await frame();
    const loader = window.TarvoI18n;
    window.TarvoI18n = { catalog: loader.catalog, locale: "en-x-bench" };
    started = performance.now();
    try {
      renderAll();
    } finally {
      window.TarvoI18n = loader;
    }
    uncached.push(performance.now() - started);
    renderAll();
    await frame();
  }
  if (!window.TarvoSlidesEditor.getState().canUndo) throw new Error("no move was committed");
  return { cached: median(cached.slice(1)), uncached: median(uncached.slice(1)), nodes: document.getElementsByTagName("*").length };`;

async function main() {
  const decks = [1, ...SLIDE_COUNTS].map(deckOf);
  const results = await eachDeckInBothEngines(decks, (opened) => opened.evaluate(measure));
  for (const [engine, [one, ...large]] of Object.entries(results)) {
    console.log(`${engine}: median of ${RUNS}; one slide has ${one.nodes} DOM nodes`);
    large.forEach((result, index) => {
      const slides = SLIDE_COUNTS[index];
      const size = `${slides} slides × 20 objects, ${result.nodes} DOM nodes`;
      const limit = engine === "Chromium" && slides === 200 ? 50 : null;
      recordMsRow({ measure: `${engine}: arrow key moves one object, step and renderAll with thumbnail cache (${size})`, value: result.cached, anchorName: "one slide", anchor: one.cached, limit });
      recordMsRow({ measure: `${engine}: renderAll without thumbnail cache (${size})`, value: result.uncached, anchorName: "one slide", anchor: one.uncached });
    });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
