#!/usr/bin/env node
// Find and replace in the presentation over 200 slides of ten text frames, each holding the word once:
// the first step (which gathers the entries), each further Find Next (the hit shown on its slide), and
// Replace All (the first, and the median of further ones that swap the two words back and forth, a
// moment apart as a person's steps are), beside the same on one slide of ten frames, with the number of
// text frames searched and of the hits replaced, in Chromium (served editor page) and in the host
// (WebKitGTK). Needs make build.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsOnDecks, engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

const LARGE = { title: "Search 200", slides: 200, texts: 10 };
const SMALL = { title: "Search 1", slides: 1, texts: 10 };
const STEPS = 20;
// Even, so each round leaves the texts as it found them.
const REPLACE_STEPS = 8;
const REPLACE_PAUSE_MS = 500;

// Runs in the page through the search dialog's own controls.
const measure = `
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const search = window.TarvoSlidoraSearchTestApi;
  if (!search.open("find")) throw new Error("the search dialog did not open");
  let started = performance.now();
  if (!search.find("Sava")) throw new Error("no hit");
  const first = performance.now() - started;
  await frame();
  const next = document.getElementById("presentationFindNext");
  const steps = [];
  for (let step = 0; step < ${STEPS}; step += 1) {
    started = performance.now();
    next.click();
    steps.push(performance.now() - started);
    await frame();
  }
  const replaceSteps = [];
  let replaced = 0;
  for (let step = 0; step < ${REPLACE_STEPS}; step += 1) {
    const [from, to] = step % 2 ? ["Drava", "Sava"] : ["Sava", "Drava"];
    started = performance.now();
    const summary = search.replaceAll(from, to);
    replaceSteps.push(performance.now() - started);
    if (step === 0) replaced = summary.changed;
    else if (summary.changed !== replaced) throw new Error("a Replace All changed " + summary.changed + " texts, the first " + replaced);
    await new Promise((resolve) => setTimeout(resolve, ${REPLACE_PAUSE_MS}));
  }
  return { first, steps, replaceAll: replaceSteps[0], replaceSteps: replaceSteps.slice(1), replaced };`;

benchmark("presentation-search", async (bench) => {
  const { series } = await roundsOnDecks(bench, [LARGE, SMALL], (opened) => opened.evaluate(measure));
  const entries = `${LARGE.slides * LARGE.texts} text frames`;
  const common = { anchorName: "one slide", limit: 50 };
  engineRows(bench, series, { measure: `Find Next (${entries})`, figure: "steps", ...common });
  engineRows(bench, series, { measure: `find, the first of a round (${entries})`, figure: "first", ...common });
  engineRows(bench, series, { measure: `Replace All, the first of a round (${entries})`, figure: "replaceAll", ...common });
  engineRows(bench, series, { measure: `Replace All (${entries})`, figure: "replaceSteps", ...common });
});
