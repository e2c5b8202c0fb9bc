#!/usr/bin/env node
// A one-object change on the editing canvas as frame time (an arrow key nudging the selected object:
// its handler, the history step and the redraw, with layout and paint until the frame is drawn) on a
// slide of 100 objects (every object type in turn) beside the same on a slide of five, in the host's
// WebKitGTK (the row with the target) and in Chromium (diagnosis), one engine after the other in each
// round; and for diagnosis the canvas rebuild (`renderCanvas`, through the status bar's zoom buttons)
// and the editor's whole pass (`renderAll`, through a language refresh) on the large slide. The host
// is also measured limited to two cores (taskset), in the same rounds, beside its own figure.
// Needs build/ (make build) and taskset; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { everyTypeDeck } = require("../tests/unit/fixtures/canvas-decks");
const { openInBothEngines, TWO_CORES_ENGINE } = require("./support/large-deck");
const { pageHelpers } = require("./support/pointer");
const { benchmark } = require("./support/runner");

const LARGE = 100;
const SMALL = 5;

// The large slide's objects are every type in turn; the small slide holds its last five, where they
// are on the large one, so the object nudged on either is the same.
function slideOf(id, count) {
  const kinds = everyTypeDeck().slides[0].objects;
  const objects = Array.from({ length: LARGE }, (_, index) => {
    const object = JSON.parse(JSON.stringify(kinds[index % kinds.length]));
    return { ...object, id: `${id}-${object.id}-${index}`, x: (index * 37) % 1100, y: (index * 53) % 600, z: index + 1 };
  }).slice(LARGE - count);
  return { id, name: id, objects };
}

const DECK = { ...everyTypeDeck(), metadata: { title: "Canvas render" }, slides: [slideOf("large", LARGE), slideOf("small", SMALL)] };
// The topmost object of each slide takes the click at its centre.
const LARGE_TOP = DECK.slides[0].objects.at(-1).id;
const SMALL_TOP = DECK.slides[1].objects.at(-1).id;

// Runs in the page, one round: a one-object change (an arrow key nudging the selected object) on the
// large slide and then on the small one, each as frame time, and on the large slide the canvas rebuild
// (the zoom buttons) and the editor's whole pass (a language refresh) for diagnosis.
const measureRound = `${pageHelpers}
  const showSlide = async (id) => {
    document.querySelector('.slide-card[data-slide-id="' + id + '"]').click();
    await painted();
  };
  const nudge = async (slideId, objectId) => {
    await showSlide(slideId);
    await click(viewOf(objectId));
    if (!window.TarvoSlidesEditor.getState().selectionType) throw new Error("the click on " + objectId + " selected nothing");
    await painted();
    return frameTime(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true })));
  };
  const figures = { large: await nudge("large", "${LARGE_TOP}"), small: await nudge("small", "${SMALL_TOP}") };
  await showSlide("large");
  let started = performance.now();
  document.getElementById("zoomInButton").click();
  figures.renderCanvas = performance.now() - started;
  document.getElementById("actualSizeButton").click();
  await painted();
  started = performance.now();
  renderAll();
  figures.renderAll = performance.now() - started;
  await painted();
  figures.views = document.querySelectorAll("#canvas .canvas-object").length;
  return figures;`;

benchmark("canvas-render", async (bench) => {
  const opened = await openInBothEngines({ title: DECK.metadata.title, document: DECK }, {}, { twoCores: true });
  try {
    const series = await bench.rounds(async (take) => {
      for (const [engine, { evaluate }] of Object.entries(opened.engines)) {
        const figures = await take.time(engine, () => evaluate(measureRound), { deadline: 300 });
        for (const key of ["large", "small", "renderCanvas", "renderAll"]) take.value(`${engine} ${key}`, figures[key]);
      }
    });
    bench.row({ measure: `${TWO_CORES_ENGINE}: one-object change on a ${LARGE}-object slide, step to frame`, series,
      key: `${TWO_CORES_ENGINE} large`, anchorKey: "WebKitGTK large", anchorName: "WebKitGTK on all cores", unit: "ms", limit: 16, maxRatio: 2 });
    for (const engine of ["WebKitGTK", "Chromium"]) {
      const product = engine === "WebKitGTK";
      const diagnosis = product ? "" : " (diagnosis)";
      bench.row({ measure: `${engine}: one-object change on a ${LARGE}-object slide, step to frame${diagnosis}`, series, key: `${engine} large`,
        anchorKey: `${engine} small`, anchorName: `${SMALL}-object slide`, unit: "ms", ...(product ? { limit: 16, maxRatio: 2 } : {}) });
      bench.row({ measure: `${engine}: renderCanvas, ${LARGE}-object slide (diagnosis)`, series, key: `${engine} renderCanvas`, unit: "ms" });
      bench.row({ measure: `${engine}: renderAll, ${LARGE}-object slide (diagnosis)`, series, key: `${engine} renderAll`, unit: "ms" });
    }
  } finally {
    await opened.close();
  }
});
