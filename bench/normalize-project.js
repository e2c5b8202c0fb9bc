#!/usr/bin/env node
// normalizeProject on a generated 200-slide, 3,000-object document, in Node (jsdom for the rich-text
// parsing): prints the time per call and the size of the result. Needs build/web (make build).
"use strict";

const { performance } = require("node:perf_hooks");
const { loadModel, fullObjects } = require("../tests/unit/support/document-model");

const SLIDES = 200;
const OBJECTS_PER_SLIDE = 15;
const RUNS = 5;

function generatedDocument() {
  const templates = fullObjects();
  const slides = Array.from({ length: SLIDES }, (_, slideIndex) => {
    const objects = Array.from({ length: OBJECTS_PER_SLIDE }, (_unused, index) => {
      const object = JSON.parse(JSON.stringify(templates[(slideIndex + index) % templates.length]));
      object.id = `object-${slideIndex}-${index}`;
      object.z = index + 1;
      if (object.type === "text") object.content.storyRootId = object.id;
      return object;
    });
    return {
      id: `slide-${slideIndex}`, name: `Slide ${slideIndex + 1}`, objects, masterPageId: "", layoutName: "title-content",
      notesText: "", background: { color: "#ffffff" }, transition: { type: "fade", duration: 0.35 },
      animationSequence: objects.slice(0, 3).map((object) => ({ objectId: object.id, type: "fade" })),
    };
  });
  return { projectType: "presentation", settings: {}, slides };
}

const model = loadModel();
const raw = generatedDocument();
const objectCount = raw.slides.reduce((sum, slide) => sum + slide.objects.length, 0);
let result = model.normalizeProject(raw);
const times = [];
for (let run = 0; run < RUNS; run += 1) {
  const start = performance.now();
  result = model.normalizeProject(raw);
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
const size = Buffer.byteLength(JSON.stringify(result));
console.log(`normalizeProject: ${SLIDES} slides, ${objectCount} objects, input ${Buffer.byteLength(JSON.stringify(raw))} bytes`);
console.log(`  time per call: median ${times[Math.floor(RUNS / 2)].toFixed(1)} ms, best ${times[0].toFixed(1)} ms (${RUNS} runs)`);
console.log(`  result size: ${size} bytes of JSON, ${result.slides.length} slides`);
