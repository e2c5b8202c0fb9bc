#!/usr/bin/env node
// PDF export through the host, one slide per call as the editor drives it: prints the seconds per
// exported page for documents of 1, 10 and 60 slides, each slide carrying two raster images, and the
// host process's peak memory. Needs the built harness (make build); runs itself under xvfb-run when
// there is no display.
"use strict";

const fs = require("node:fs");
const { performance } = require("node:perf_hooks");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { rgbPng } = require("../tests/host/support/png");

const DOCUMENTS = [1, 10, 60];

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

function peakMemoryMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const peak = /VmHWM:\s+(\d+) kB/.exec(status);
  return peak ? Number(peak[1]) / 1024 : NaN;
}

async function main() {
  const images = [0, 1].map((seed) => `data:image/png;base64,${gradientPng(800, 600, seed).toString("base64")}`);
  const host = await startHost();
  try {
    await host.waitForPage();
    for (const slides of DOCUMENTS) {
      let bytes = 0;
      const started = performance.now();
      for (let index = 0; index < slides; index += 1) {
        const payload = { page: { widthMm: 338.6666, heightMm: 190.5 }, html: slideHtml(index, images), locale: "en" };
        const base64 = await host.evaluate(
          `return TarvoHostInterface.invoke("export_pdf_part", { payload: ${JSON.stringify(payload)} });`);
        bytes += Buffer.from(base64, "base64").length;
      }
      const seconds = (performance.now() - started) / 1000;
      console.log(`${String(slides).padStart(2)} slides: ${(seconds / slides).toFixed(3)} s per page, ` +
        `${seconds.toFixed(2)} s in all, ${(bytes / slides / 1024).toFixed(0)} KiB per page`);
    }
    console.log(`host peak memory: ${peakMemoryMiB(host.pid).toFixed(1)} MiB`);
  } finally {
    await host.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
