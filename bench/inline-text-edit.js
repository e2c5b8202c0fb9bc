#!/usr/bin/env node
// Editing a text frame on a 100-slide deck with 20 MB of photos and five text frames a slide: the
// double-click that begins the edit at the pointer, and one keystroke from the input to the committed
// history step (the sync of the surface into the document and the coalesced commit), beside the same
// on a one-slide deck of five frames, in Chromium (served editor page) and in the host (WebKitGTK).
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { eachDeckInBothEngines, megabytes } = require("./support/large-deck");
const { recordMsRow, median } = require("./support/summary");

const LARGE = { title: "Inline 100", slides: 100, texts: 5, pictures: 20, pictureBytes: 20e6 };
const SMALL = { title: "Inline 1", slides: 1, texts: 5 };
const EDITS = 10;
const KEYS_PER_EDIT = 5;

// Runs in the page: begins an edit on each frame of the first slide in turn by a double-click at its
// centre, types a few letters, and ends it with Escape; answers the times in ms.
const measure = `
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const begins = [];
  const keys = [];
  for (let edit = 0; edit < ${EDITS}; edit += 1) {
    const view = document.querySelector('#canvas .canvas-object[data-object-id="text-0-' + (edit % 5) + '"]');
    const box = view.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, detail: 2, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
    let started = performance.now();
    view.dispatchEvent(new MouseEvent("dblclick", at));
    begins.push(performance.now() - started);
    const surface = document.querySelector("#canvas .inline-text-editing");
    if (!surface) throw new Error("the double-click began no edit");
    await frame();
    // A window without the keyboard focus (a headless one) leaves the caret out of the surface.
    if (!surface.contains(getSelection().anchorNode)) {
      surface.focus();
      getSelection().selectAllChildren(surface);
      getSelection().collapseToEnd();
    }
    for (let key = 0; key < ${KEYS_PER_EDIT}; key += 1) {
      started = performance.now();
      document.execCommand("insertText", false, "ž");
      keys.push(performance.now() - started);
    }
    if (!window.TarvoSlidesEditor.getState().canUndo) throw new Error("the typing committed no history step");
    await frame();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
    await frame();
  }
  return { begins, keys };`;

async function main() {
  const results = await eachDeckInBothEngines([LARGE, SMALL], async (opened) => ({ ...(await opened.evaluate(measure)), deck: opened.deck }));
  for (const [engine, [large, small]] of Object.entries(results)) {
    const size = `${large.deck.slides} slides, ${megabytes(large.deck.bytes)}`;
    console.log(`${engine}: deck of ${size}; anchor deck of ${small.deck.slides} slide, ${megabytes(small.deck.bytes)}`);
    recordMsRow({ measure: `${engine}: keystroke to committed history (${size})`, value: median(large.keys),
      anchorName: "one-slide deck", anchor: median(small.keys), limit: 16 });
    recordMsRow({ measure: `${engine}: double-click begins the edit (${size})`, value: median(large.begins),
      anchorName: "one-slide deck", anchor: median(small.begins) });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
