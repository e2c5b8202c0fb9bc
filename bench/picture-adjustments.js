#!/usr/bin/env node
// A slide of six adjusted 12-megapixel pictures (each with its own raster work: noise, selective colour,
// colour removal, mosaic, and the SVG chain): the first visit, which computes every raster result, and a
// repeated visit, which finds them in the page's cache; beside the same slide with the pictures
// unadjusted in the same round, in the host (WebKitGTK) and in Chromium (served editor page; diagnosis).
// Needs make build.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { roundsInEditorPages } = require("./support/engines");
const { engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");

const WIDTH = 4000;
const HEIGHT = 3000;
const ADJUSTMENTS = [
  { imageNoise: 20, imageGamma: 1.3 },
  { imageHslRedSaturation: 40, imageHslMasterLightness: 10 },
  { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00" },
  { imageMosaic: 20, imageNoise: 5 },
  { imageReplaceColorEnabled: true, imageReplaceColorTarget: "#3366cc", imageCurves: { rgb: [[0, 0], [0.5, 0.7], [1, 1]] } },
  { imageNoise: 60, imagePosterize: 4 },
];

// Runs in the page: makes the picture, mounts a deck whose second slide holds the six pictures, and
// answers the times in ms of the first and the repeated visit (render plus raster work).
const measure = (adjusted) => `
  const canvas = document.createElement("canvas");
  canvas.width = ${WIDTH}; canvas.height = ${HEIGHT};
  const context = canvas.getContext("2d");
  const gradient = context.createLinearGradient(0, 0, ${WIDTH}, ${HEIGHT});
  gradient.addColorStop(0, "#3366cc"); gradient.addColorStop(0.5, "#00ff00"); gradient.addColorStop(1, "#cc3300");
  context.fillStyle = gradient; context.fillRect(0, 0, ${WIDTH}, ${HEIGHT});
  // A pixel that differs in every round, so the first visit of a round finds no raster result cached.
  window.benchRound = (window.benchRound || 0) + 1;
  context.fillStyle = "rgb(" + (window.benchRound % 256) + ", 0, 0)"; context.fillRect(0, 0, 1, 1);
  const src = canvas.toDataURL("image/png");
  const styles = ${JSON.stringify(ADJUSTMENTS)};
  const pictures = styles.map((style, index) => ({ id: "picture-" + index + "-${adjusted ? "a" : "p"}", type: "image",
    x: 20 + (index % 3) * 420, y: 20 + Math.floor(index / 3) * 340, width: 400, height: 300, content: { src },
    style: ${adjusted} ? style : {} }));
  const box = document.createElement("div");
  box.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 360px;";
  document.body.append(box);
  const runtime = TarvoPresentationRuntime.mount(box, { settings: { width: 1280, height: 720 },
    slides: [{ id: "empty", objects: [] }, { id: "pictures", objects: pictures }] });
  const pipeline = TarvoPresentationCore.imagePipeline;
  const visit = async () => {
    const started = performance.now();
    runtime.goToSlide(2);
    await pipeline.whenRasterSettled();
    const time = performance.now() - started;
    runtime.goToSlide(1);
    return time;
  };
  const first = await visit();
  const repeated = await visit();
  runtime.destroy();
  box.remove();
  return { first, repeated };`;

benchmark("picture-adjustments", async (bench) => {
  const series = await roundsInEditorPages(bench, [measure(true), measure(false)]);
  const anchorName = "the same pictures unadjusted";
  engineRows(bench, series, { measure: `first visit of a slide of ${ADJUSTMENTS.length} adjusted ${WIDTH} × ${HEIGHT} pictures`, figure: "first", anchorName });
  engineRows(bench, series, { measure: "repeated visit of that slide", figure: "repeated", anchorName, limit: 50 });
});
