#!/usr/bin/env node
// The editor's layout of every story before a canvas pass (`layoutAll` of the text flow module, which
// `refreshDtpTextLayout` calls) on 100 slides with a story of five linked frames each: the first pass,
// which measures every cut, and a later pass with nothing changed, beside the same 500 frames each
// holding its own share of the text, in Chromium (served editor page) and in the host (WebKitGTK).
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsInEditorPages } = require("./support/engines");
const { engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

const SLIDES = 100;
const FRAMES = 5;

function deck(linked) {
  const sentence = "Students build slides, preview them and record a narrated take of their work. ";
  const slides = Array.from({ length: SLIDES }, (_, slide) => {
    const ids = Array.from({ length: FRAMES }, (_, frame) => `s${slide}-f${frame}`);
    const objects = ids.map((id, frame) => ({
      id, type: "text", x: 40 + 240 * frame, y: 80, width: 220, height: 300,
      content: linked
        ? { html: frame === 0 ? `<p>${sentence.repeat(12)}</p><p>${sentence.repeat(12)}</p>` : "", storyRootId: ids[0],
          prevFrameId: ids[frame - 1] || "", nextFrameId: ids[frame + 1] || "" }
        : { html: `<p>${sentence.repeat(5)}</p>` },
      style: { fontFamily: "Arial", fontSize: 16, lineHeight: 1.3 },
    }));
    return { id: `slide-${slide}`, objects };
  });
  return { settings: { width: 1280, height: 720 }, slides };
}

const measure = (project) => `
  await document.fonts.ready;
  const project = ${JSON.stringify(project)};
  let started = performance.now();
  const first = TarvoDtpTextFlow.layoutAll(project);
  const cold = performance.now() - started;
  started = performance.now();
  TarvoDtpTextFlow.layoutAll(project);
  return { cold, warm: performance.now() - started, frames: first.size };`;

benchmark("linked-text-layout-all", async (bench) => {
  const series = await roundsInEditorPages(bench, [measure(deck(true)), measure(deck(false))]);
  const size = `${SLIDES} slides × ${FRAMES} linked frames`;
  const anchorName = `${SLIDES * FRAMES} frames on their own`;
  engineRows(bench, series, { measure: `layout of every story, the first call of a round (${size})`, figure: "cold", anchorName });
  engineRows(bench, series, { measure: `layout of every story, nothing changed (${size})`, figure: "warm", anchorName });
});
