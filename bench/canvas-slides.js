#!/usr/bin/env node
// An arrow key nudging one selected object as frame time (its handler, the history step and the whole
// pass, with layout and paint until the frame is drawn; the slide list draws the moved slide's thumbnail
// after the frame) on a deck of 200 slides, about 3,000 objects and 50 MB of pictures, and the first
// undo after a second's pause the same way, beside the same on a one-slide deck in the same round; and
// for diagnosis the pass after a change of language, which
// every card's key holds and which also rebuilds the ribbon (no cache). In the host (WebKitGTK, the row
// with the target) and in Chromium (diagnosis). Needs make build; runs itself under xvfb-run when
// there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsOnDecks, engineRows } = require("./support/deck-rounds");
const { pageHelpers } = require("./support/pointer");
const { benchmark } = require("./support/runner");

const DECKS = { large: { title: "Canvas 200", slides: 200, texts: 2, shapes: 13, pictures: 50, pictureBytes: 37.5e6 },
  one: { title: "Canvas 1", slides: 1, texts: 2, shapes: 13 } };
const NUDGES = 5;

// Runs in the page, one round: NUDGES nudges of rectangles of the first slide (the median), then the
// uncached pass once, and the pass again in the real language (untimed) so the next round finds the
// cache full.
const measure = `${pageHelpers}
  const nudges = [];
  for (let nudge = 0; nudge < ${NUDGES}; nudge += 1) {
    await click(viewOf("shape-0-" + nudge));
    await painted();
    nudges.push(await frameTime(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }))));
  }
  if (!window.TarvoSlidesEditor.getState().canUndo) throw new Error("no move was committed");
  const undoKey = () => document.dispatchEvent(new KeyboardEvent("keydown", { key: "z", ctrlKey: true, bubbles: true, cancelable: true }));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const firstUndo = await frameTime(undoKey);
  const undo = await frameTime(undoKey);
  const loader = window.TarvoI18n;
  window.TarvoI18n = { catalog: loader.catalog, locale: "en-x-bench" };
  const started = performance.now();
  try {
    renderAll();
  } finally {
    window.TarvoI18n = loader;
  }
  const uncached = performance.now() - started;
  renderAll();
  await painted();
  return { nudge: median(nudges), firstUndo, undo, uncached };`;

benchmark("canvas-slides", async (bench) => {
  const { series } = await roundsOnDecks(bench, [DECKS.large, DECKS.one], (opened) => opened.evaluate(measure));
  const size = "200 slides, about 3,000 objects, 50 MB of pictures";
  const anchorName = "one-slide deck";
  engineRows(bench, series, { measure: `arrow-key nudge, step to frame (${size})`, figure: "nudge", anchorName, limit: 50 });
  engineRows(bench, series, { measure: `first undo (Ctrl+Z) after a one-second pause, step to frame (${size})`, figure: "firstUndo", anchorName, limit: 200 });
  engineRows(bench, series, { measure: `the undo right after it, step to frame (${size})`, figure: "undo", anchorName });
  engineRows(bench, series, { measure: `renderAll without the thumbnail cache (${size})`, figure: "uncached", anchorName });
});
