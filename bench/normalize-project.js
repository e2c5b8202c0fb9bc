#!/usr/bin/env node
// normalizeProject on a generated 200-slide, 3,000-object document, in Node (jsdom for the rich-text
// parsing): the time per call beside a copy of the document through JSON text in the same round. Needs build/web (make build).
"use strict";

const { loadModel, fullObjects } = require("../tests/unit/support/document-model");
const { benchmark } = require("./support/runner");

const SLIDES = 200;
const OBJECTS_PER_SLIDE = 15;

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

// Each round normalises the document, then copies it through JSON text as the anchor: the least a
// pass over every object costs.
benchmark("normalize-project", async (bench) => {
  const model = loadModel();
  const raw = generatedDocument();
  const objectCount = raw.slides.reduce((sum, slide) => sum + slide.objects.length, 0);
  const series = await bench.rounds(async (take) => {
    await take.time("normalize", () => model.normalizeProject(raw));
    await take.time("copy", () => JSON.parse(JSON.stringify(raw)));
  });
  bench.row({ measure: `normalizeProject, ${SLIDES} slides / ${objectCount} objects (Node; diagnosis)`, series, key: "normalize", anchorKey: "copy",
    anchorName: "a copy through JSON text", unit: "s" });
});
