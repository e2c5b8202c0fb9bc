#!/usr/bin/env node
// Editing a text frame on a 100-slide deck with 20 MB of photos and five text frames a slide: the
// double-click that begins the edit at the pointer, and one keystroke from the input to the committed
// history step (the sync of the surface into the document and the coalesced commit), beside the same
// on a one-slide deck of five frames, in Chromium (served editor page) and in the host (WebKitGTK).
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { megabytes } = require("./support/large-deck");
const { roundsOnDecks, engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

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

benchmark("inline-text-edit", async (bench) => {
  const { series, decks } = await roundsOnDecks(bench, [LARGE, SMALL], (opened) => opened.evaluate(measure));
  const size = `${decks[0].slides} slides, ${megabytes(decks[0].bytes)}`;
  const anchorName = "one-slide deck";
  engineRows(bench, series, { measure: `keystroke to committed history (${size})`, figure: "keys", anchorName, limit: 16 });
  engineRows(bench, series, { measure: `double-click begins the edit (${size})`, figure: "begins", anchorName });
});
