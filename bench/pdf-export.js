#!/usr/bin/env node
// PDF export through the host, one slide per call as the editor drives it: the seconds per exported page
// for a document of 10 slides, each slide carrying two raster images, beside a one-slide
// document's in the same round, and the whole process tree's peak over its idle figure. Needs the built harness (make build); runs itself under xvfb-run when
// there is no display.
"use strict";

const { performance } = require("node:perf_hooks");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { rgbPng } = require("../tests/host/support/png");
const { benchmark } = require("./support/runner");

// The 60-slide deck with photos is pdf-deck-export's, through the editor's own export.
const DOCUMENTS = [1, 10];

// An RGB PNG of a colour gradient, noisy enough that it does not compress to nothing.
const gradientPng = (width, height, seed) => rgbPng(width, height, (x, y) => [(x * 255) / width, (y * 255) / height, (x * y + seed * 7919) % 251]);

function slideHtml(index, images) {
  const image = (source, left) =>
    `<img src="${source}" style="position:absolute;left:${left}px;top:160px;width:520px;height:390px">`;
  return `<section class="tarvo-native-slide tarvo-runtime" style="width:1280px;height:720px">` +
    `<div class="tarvo-runtime-stage" style="position:relative;width:1280px;height:720px;background:#f4f7fb">` +
    `<h1 style="position:absolute;left:80px;top:40px;margin:0;font-size:56px">Slide ${index + 1}</h1>` +
    image(images[0], 80) + image(images[1], 680) + `</div></section>`;
}

benchmark("pdf-export", async (bench) => {
  const images = [0, 1].map((seed) => `data:image/png;base64,${gradientPng(800, 600, seed).toString("base64")}`);
  const host = await startHost();
  try {
    await host.waitForPage("main", { timeout: 120000 });
    // Answers the seconds per page of a document of `slides` slides, each part exported as the editor asks.
    const export_ = async (slides) => {
      const started = performance.now();
      for (let index = 0; index < slides; index += 1) {
        const payload = { page: { widthMm: 338.6666, heightMm: 190.5 }, html: slideHtml(index, images), locale: "en" };
        await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: ${JSON.stringify(payload)} });`, "main", { timeout: 900000 });
      }
      return (performance.now() - started) / 1000 / slides;
    };
    const series = await bench.rounds(async (take) => {
      for (const slides of DOCUMENTS) take.value(`${slides}`, await take.time(`${slides} whole`, () => export_(slides), { tree: host.pid }));
    });
    for (const slides of DOCUMENTS.slice(1)) {
      bench.row({ measure: `WebKitGTK: export_pdf_part per page, ${slides} slides of two pictures (diagnosis)`, series, key: `${slides}`,
        anchorKey: `${DOCUMENTS[0]}`, anchorName: "a one-slide document", unit: "s" });
    }
    bench.memoryRow({ measure: `WebKitGTK: process tree during the ${DOCUMENTS.at(-1)}-slide export (diagnosis)`, series,
      peakKey: `${DOCUMENTS.at(-1)} whole peak`, idleKey: `${DOCUMENTS.at(-1)} whole idle` });
  } finally {
    await host.stop();
  }
});
