#!/usr/bin/env node
// The canvas's pointermove handler on a slide of 100 objects whose first two text frames are linked:
// moving a frame, resizing and rotating it (target one frame, 16 ms), and the drags that redraw the
// canvas (a line's end, resizing two selected objects together), median per move, beside the same on a
// slide of five objects, in Chromium (served editor page) and in the host (WebKitGTK).
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { eachDeckInBothEngines } = require("./support/large-deck");
const { pageHelpers } = require("./support/pointer");
const { recordMsRow } = require("./support/summary");

const MOVES = 30;
const slideOf = (objects) => ({ title: `Pointer ${objects}`, slides: 1, texts: 2, lines: 1, shapes: objects - 3, linked: true });
const GESTURES = [["move", "move a linked text frame", 16], ["resize", "resize it", 16], ["rotate", "rotate it", 16],
  ["lineEnd", "drag a line's end", null], ["multiResize", "resize two objects together", null]];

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
      const started = performance.now();
      pointer(canvas, "pointermove", { x: at.x + step * 2, y: at.y + step });
      times.push(performance.now() - started);
    }
    pointer(canvas, "pointerup", { x: at.x + ${MOVES} * 2, y: at.y + ${MOVES} });
    await frame();
    if (stateOf(ids) === before) throw new Error("the gesture left " + ids + " as it was");
    return median(times.slice(1));
  };
  // The handles of a single selection sit in a box of their own over the object's view.
  const handleOf = (id, selector) => document.querySelector('#canvas .blend-selection-box[data-object-id="' + id + '"] ' + selector);
  const figures = {};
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

async function main() {
  const results = await eachDeckInBothEngines([slideOf(5), slideOf(100)], (opened) => opened.evaluate(measure));
  for (const [engine, [small, large]] of Object.entries(results)) {
    console.log(`${engine}: pointermove handler, median of ${MOVES} moves, slide of ${large.objects} objects; anchor ${small.objects} objects`);
    for (const [key, what, limit] of GESTURES) {
      recordMsRow({ measure: `${engine}: ${what} (${large.objects} objects)`, value: large[key], anchorName: `${small.objects} objects`, anchor: small[key], limit });
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
