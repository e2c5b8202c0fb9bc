#!/usr/bin/env node
// Opening the preview window with a large document: the editor page hands over documents of about 10
// and 100 MB whose pictures are data addresses (distinct noise PNGs, so nothing compresses or repeats),
// and this prints the seconds until `open_preview` answers and until the preview window shows its first
// slide, and the host process's peak memory after each. Needs the built harness (make build); runs
// itself under xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");

const DOCUMENT_MB = [10, 100];

// Builds the document in the editor page (one 800 x 600 noise PNG per slide until the target size),
// then calls open_preview as the editor does and answers the clock times around the call.
const handOver = (megabytes) => `
  const canvas = document.createElement("canvas");
  canvas.width = 800;
  canvas.height = 600;
  const context = canvas.getContext("2d");
  const image = context.createImageData(800, 600);
  let seed = ${megabytes};
  let bytes = 0;
  const slides = [];
  for (let index = 1; bytes < ${megabytes} * 1e6; index += 1) {
    const data = image.data;
    for (let p = 0; p < data.length; p += 4) {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      data[p] = seed >>> 24;
      data[p + 1] = (seed >>> 16) & 255;
      data[p + 2] = (seed >>> 8) & 255;
      data[p + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    const src = canvas.toDataURL("image/png");
    bytes += src.length;
    slides.push({
      id: "slide-" + index,
      name: "Slide " + index,
      objects: [{ id: "image-" + index, type: "image", x: 80, y: 60, width: 800, height: 600, src, fileName: "noise-" + index + ".png" }],
    });
  }
  const project = { metadata: { title: "Bench ${megabytes} MB" }, slides };
  const started = Date.now();
  const answer = await TarvoHostInterface.invoke("open_preview", { payload: { project, title: project.metadata.title } });
  return { answer, started, answered: Date.now(), bytes, slides: slides.length };`;

// Waits in the preview page until its runtime shows the first slide and answers the clock time then.
const firstSlideShown = `
  const deadline = Date.now() + 120000;
  for (;;) {
    const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
    if (stage && stage.getAttribute("aria-label") === "Slide 1") return { shown: Date.now(), error: null };
    const error = document.getElementById("previewWindowError");
    if (!error.hidden) return { shown: Date.now(), error: error.textContent };
    if (Date.now() > deadline) return { shown: Date.now(), error: "no slide after two minutes" };
    await new Promise((resolve) => setTimeout(resolve, 5));
  }`;

function peakMemoryMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const peak = /VmHWM:\s+(\d+) kB/.exec(status);
  return peak ? Number(peak[1]) / 1024 : NaN;
}

async function main() {
  const host = await startHost();
  try {
    await host.waitForPage();
    for (const megabytes of DOCUMENT_MB) {
      const call = await host.evaluate(handOver(megabytes));
      if (call.answer !== true) throw new Error(`open_preview answered ${JSON.stringify(call.answer)}`);
      await host.waitForPage("slidora-preview", { timeout: 120000 });
      const page = await host.evaluate(firstSlideShown, "slidora-preview");
      if (page.error) throw new Error(`the preview failed: ${page.error}`);
      console.log(`${(call.bytes / 1e6).toFixed(0).padStart(3)} MB (${call.slides} slides): open_preview answered in ` +
        `${((call.answered - call.started) / 1000).toFixed(2)} s, first slide shown after ${((page.shown - call.started) / 1000).toFixed(2)} s, ` +
        `host peak memory so far ${peakMemoryMiB(host.pid).toFixed(1)} MiB`);
    }
  } finally {
    await host.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
