#!/usr/bin/env node
// A slide of six adjusted 12-megapixel pictures (each with its own raster work: noise, selective colour,
// colour removal, mosaic, and the SVG chain): the first visit, which computes every raster result, and a
// repeated visit, which finds them in the page's cache; printed beside the anchor of the same slide with the
// pictures unadjusted, in Chromium (served editor page) and in the host (WebKitGTK), with raster time per
// megapixel and the host's and its web process's peak memory. Needs make build.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { inBothEngines } = require("./support/engines");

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

const fixed = (value) => value.toFixed(1).padStart(8);
function report(engine, adjusted, anchor) {
  const sourceMegapixels = ADJUSTMENTS.length * WIDTH * HEIGHT / 1e6;
  const rasterMs = Math.max(0, adjusted.first - anchor.first);
  console.log(`${engine}: first visit ${fixed(adjusted.first)} ms   anchor ${fixed(anchor.first)} ms (unadjusted)`);
  console.log(`${engine}: repeated visit ${fixed(adjusted.repeated)} ms (target 50 ms)   anchor ${fixed(anchor.repeated)} ms`);
  console.log(`${engine}: raster work ${fixed(rasterMs / sourceMegapixels)} ms per source megapixel`);
}

inBothEngines(async (evaluate, engine) => {
  const anchor = await evaluate(measure(false));
  report(engine, await evaluate(measure(true)), anchor);
});
