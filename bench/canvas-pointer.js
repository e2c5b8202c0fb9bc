#!/usr/bin/env node
// Pointer work on the canvas as frame time (each pointermove dispatched at the start of a frame, until
// its handler, layout and paint are done) on a slide of 100 objects whose first two text frames are
// linked: moving a frame, resizing and rotating it, and the drags that redraw the canvas (a line's end,
// resizing two selected objects together), median per move, beside the same on a slide of five objects
// in the same round; and a double-click on a shape, from its first press until its label, ready for
// typing, is drawn. In the host (WebKitGTK, the rows with targets), in the host limited to two cores
// (taskset, in the same rounds, beside the host's own figure) and in Chromium (diagnosis).
// Needs make build and taskset; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsOnDecks, engineRows, twoCoreRow } = require("./support/deck-rounds");
const { pageHelpers } = require("./support/pointer");
const { benchmark } = require("./support/runner");
const { TWO_CORES_ENGINE } = require("./support/large-deck");

const MOVES = 20;
const SIZES = [100, 5];
const slideOf = (objects) => ({ title: `Pointer ${objects}`, slides: 1, texts: 2, lines: 1, shapes: objects - 3, linked: true });
const GESTURES = [["move", "move a linked text frame"], ["resize", "resize it"], ["rotate", "rotate it"],
  ["lineEnd", "drag a line's end"], ["multiResize", "resize two objects together"]];

// Runs in the page: each gesture is a press, MOVES moves of the pointer (timed one by one) and a release.
const measure = `${pageHelpers}
  const canvas = document.getElementById("canvas");
  const stateOf = (ids) => JSON.stringify(window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.filter((object) => ids.includes(object.id)));
  // A gesture that changed nothing would time the wrong path: each must change the objects it drags.
  const drag = async (handle, ids) => {
    if (!handle) throw new Error("a handle is missing for " + ids);
    const before = stateOf(ids);
    const at = centre(handle);
    pointer(handle, "pointerdown", at);
    const times = [];
    for (let step = 1; step <= ${MOVES}; step += 1) {
      times.push(await frameTime(() => pointer(canvas, "pointermove", { x: at.x + step * 2, y: at.y + step })));
    }
    pointer(canvas, "pointerup", { x: at.x + ${MOVES} * 2, y: at.y + ${MOVES} });
    await frame();
    if (stateOf(ids) === before) throw new Error("the gesture left " + ids + " as it was");
    return median(times.slice(1));
  };
  // The handles of a single selection sit in a box of their own over the object's view.
  const handleOf = (id, selector) => document.querySelector('#canvas .blend-selection-box[data-object-id="' + id + '"] ' + selector);
  // A double-click on a shape not yet selected, from its first press until the frame that shows its
  // label taking keys; the label is then left with Escape. The rounds take the two shapes in turn.
  const doubleClick = (id) => new Promise((resolve, reject) => requestAnimationFrame(async () => {
    try {
      const started = performance.now();
      const at = centre(viewOf(id));
      pointer(viewOf(id), "pointerdown", at);
      pointer(canvas, "pointerup", at);
      await painted();
      pointer(viewOf(id), "pointerdown", at);
      pointer(canvas, "pointerup", at);
      viewOf(id).dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true, detail: 2, clientX: at.x, clientY: at.y }));
      for (let frames = 0; !(document.activeElement && document.activeElement.closest(".inline-shape-editing")); frames += 1) {
        if (frames > 600) throw new Error("the double-click on " + id + " opened no label");
        await frame();
      }
      await painted();
      const took = performance.now() - started;
      document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
      await painted();
      resolve(took);
    } catch (error) {
      reject(error);
    }
  }));
  window.doubleClickRound = (window.doubleClickRound || 0) + 1;
  await click(viewOf("text-0-0"));
  const figures = {};
  figures.doubleClick = await doubleClick("shape-0-" + (window.doubleClickRound % 2));
  figures.move = await drag(viewOf("text-0-0"), ["text-0-0"]);
  figures.resize = await drag(handleOf("text-0-0", '[data-handle="se"]'), ["text-0-0"]);
  figures.rotate = await drag(handleOf("text-0-0", "[data-rotate-handle]"), ["text-0-0"]);
  await click(viewOf("line-0-0"));
  figures.lineEnd = await drag(handleOf("line-0-0", "[data-line-endpoint]"), ["line-0-0"]);
  await click(viewOf("shape-0-0"));
  await click(viewOf("shape-0-1"), { shiftKey: true });
  figures.multiResize = await drag(document.querySelector("#canvas [data-multi-handle]"), ["shape-0-0", "shape-0-1"]);
  figures.objects = document.querySelectorAll("#canvas .canvas-object").length;
  return figures;`;

benchmark("canvas-pointer", async (bench) => {
  const { series } = await roundsOnDecks(bench, SIZES.map(slideOf), (opened) => opened.evaluate(measure), { twoCores: true });
  for (const [key, what] of GESTURES) {
    const measured = `${what}, ${SIZES[0]}-object slide, frame time per pointer move`;
    engineRows(bench, series, { measure: measured, figure: key, anchorName: `${SIZES[1]}-object slide`, limit: 16 });
    twoCoreRow(bench, series, { measure: measured, figure: key, limit: 16 });
  }
  const doubleClick = `double-click on a shape of a ${SIZES[0]}-object slide to its label ready for typing`;
  engineRows(bench, series, { measure: doubleClick, figure: "doubleClick", anchorName: `${SIZES[1]}-object slide`, limit: 100 });
  bench.row({ measure: `${TWO_CORES_ENGINE}: ${doubleClick}`, series, key: `${TWO_CORES_ENGINE} 0 doubleClick`, unit: "ms", limit: 200,
    anchorKey: "WebKitGTK 0 doubleClick", anchorName: "WebKitGTK on all cores" });
});
