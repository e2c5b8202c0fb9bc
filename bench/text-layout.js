#!/usr/bin/env node
// Slide changes in a 100-slide deck that holds 50 stories of three linked frames each: the player lays
// every story out before each slide it shows. Prints the first full layout (mount, nothing measured yet)
// and later slide changes (stories unchanged, cut as before), beside the anchor of the same slide changes
// in the same deck with its frames unlinked and their text cleared, in Chromium (served editor page) and
// in the host (WebKitGTK), with the host's and its web process's peak memory. Needs make build.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsInEditorPages } = require("./support/engines");
const { engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

const SLIDES = 100;
const STORIES = 50;
const CHANGES = 40;

// Story i starts on slide 2i with two frames and ends on slide 2i + 1.
function deck(withStories) {
  const words = "Students build slides, preview them and record a narrated take of their work. ";
  const slides = Array.from({ length: SLIDES }, (_, index) => ({ id: `slide-${index}`, name: `Slide ${index + 1}`, objects: [] }));
  for (let story = 0; story < STORIES; story += 1) {
    const ids = [0, 1, 2].map((frame) => `story-${story}-frame-${frame}`);
    const html = withStories ? `<p>${words.repeat(4)}</p><p>Paragraph <b>two</b> ${words.repeat(3)}</p><p>${words.repeat(2)}</p>` : "";
    ids.forEach((id, frame) => {
      const content = withStories
        ? { html: frame === 0 ? html : "", storyRootId: ids[0], prevFrameId: ids[frame - 1] || "", nextFrameId: ids[frame + 1] || "" }
        : { html: "" };
      slides[2 * story + (frame === 2 ? 1 : 0)].objects.push({
        id, type: "text", x: 60 + 420 * (frame % 2), y: 80, width: 380, height: 200, content,
        style: { fontFamily: "Arial", fontSize: 20, lineHeight: 1.3 },
      });
    });
  }
  return { title: "Text layout bench", settings: { width: 1280, height: 720 }, slides };
}

// Runs in the page: mounts the deck, then steps through slides, and answers the times in ms.
const measure = (project, changes) => `
  const box = document.createElement("div");
  box.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 360px;";
  document.body.append(box);
  await document.fonts.ready;
  const project = ${JSON.stringify(project)};
  let started = performance.now();
  const runtime = TarvoPresentationRuntime.mount(box, project);
  const mount = performance.now() - started;
  const times = [];
  for (let step = 1; step <= ${changes}; step += 1) {
    started = performance.now();
    runtime.goToSlide((step * 7) % ${SLIDES} + 1);
    times.push(performance.now() - started);
  }
  runtime.destroy();
  box.remove();
  times.sort((a, b) => a - b);
  return { mount, median: times[Math.floor(times.length / 2)], max: times[times.length - 1] };`;

benchmark("text-layout", async (bench) => {
  const series = await roundsInEditorPages(bench, [measure(deck(true), CHANGES), measure(deck(false), CHANGES)]);
  const anchorName = "the same frames without stories";
  engineRows(bench, series, { measure: `first layout (mount), ${STORIES} stories of three frames over ${SLIDES} slides`, figure: "mount", anchorName });
  engineRows(bench, series, { measure: "later slide change, median of a round", figure: "median", anchorName });
  engineRows(bench, series, { measure: "later slide change, slowest of a round", figure: "max", anchorName });
});
