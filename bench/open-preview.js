#!/usr/bin/env node
// Opening the preview window with a large document: the editor page hands over documents of about 10
// and 100 MB whose pictures are data addresses (distinct noise PNGs, so nothing compresses or repeats),
// on both roads (the payload as JSON in the command, as before, and the editor's bridge, which posts it
// as text over the asset origin), and this records the seconds until `open_preview` answers and until
// the preview window shows its first slide, beside `sha256sum` + `cp` of as many bytes in the same run,
// and the whole process tree's peak memory. Needs the built harness (make build); runs itself under
// xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { treeKb, sampleTreePeak } = require("./support/memory");
const { recordRow, recordTimeRow, formatMiB, median } = require("./support/summary");

const DOCUMENT_MB = [10, 100];

const ROADS = { json: "payload as JSON in the command", bytes: "the editor's bridge, text over the asset origin" };

// Builds the document in the editor page (one 800 x 600 noise PNG per slide until the target size).
const build = (megabytes) => `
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
  window.benchProject = { metadata: { title: "Bench ${megabytes} MB" }, slides };
  return { bytes, slides: slides.length };`;

// Hands the built document over on one road and answers the clock times around the call.
const handOver = (road) => `
  const project = window.benchProject;
  const started = Date.now();
  const answer = ${road === "bytes"}
    ? await tarvoDesktop.openPreviewWindow(project, project.metadata.title)
    : await TarvoHostInterface.invoke("open_preview", { payload: { project, title: project.metadata.title } });
  return { answer, started, answered: Date.now() };`;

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

// sha256sum, then cp, of a file of `bytes` varied bytes: the median of three.
function floorSeconds(bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-"));
  const file = path.join(folder, "floor.bin");
  const content = Buffer.alloc(bytes);
  for (let i = 0; i < content.length; i += 4096) content[i] = (i >> 12) & 0xff;
  fs.writeFileSync(file, content);
  const runs = [];
  for (let run = 0; run < 3; run += 1) {
    const start = process.hrtime.bigint();
    execFileSync("sha256sum", [file]);
    execFileSync("cp", [file, `${file}.copy`]);
    runs.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  fs.rmSync(folder, { recursive: true, force: true });
  return median(runs);
}

async function previewOnce(host, road) {
  const call = await host.evaluate(handOver(road));
  if (call.answer !== true) throw new Error(`open_preview answered ${JSON.stringify(call.answer)}`);
  await host.waitForPage("slidora-preview", { timeout: 120000 });
  const page = await host.evaluate(firstSlideShown, "slidora-preview");
  if (page.error) throw new Error(`the preview failed: ${page.error}`);
  return { answered: (call.answered - call.started) / 1000, shown: (page.shown - call.started) / 1000 };
}

async function main() {
  const host = await startHost();
  try {
    await host.waitForPage("main", { timeout: 180000 });
    for (const megabytes of DOCUMENT_MB) {
      const built = await host.evaluate(build(megabytes));
      const floor = floorSeconds(built.bytes);
      const size = `${(built.bytes / 1e6).toFixed(0)} MB document (${built.slides} slides)`;
      console.log(`${size}; floor (sha256sum + cp of as many bytes) ${floor.toFixed(2)} s`);
      for (const [road, name] of Object.entries(ROADS)) {
        const idleKb = treeKb(host.pid);
        const sampler = sampleTreePeak(host.pid);
        const runs = [];
        for (let run = 0; run < 3; run += 1) runs.push(await previewOnce(host, road));
        const peakKb = sampler.stop();
        const shown = median(runs.map((run) => run.shown));
        console.log(`  ${name}: open_preview answered in ${median(runs.map((run) => run.answered)).toFixed(2)} s`);
        recordTimeRow({ measure: `preview of a ${size}, ${name}: command to first slide`, seconds: shown,
          anchorName: "sha256sum + cp", anchorSeconds: floor, maxRatio: 3 });
        recordRow({
          measure: `whole process tree during the preview of a ${size}, ${name}`,
          figure: `${formatMiB(peakKb * 1024)} (idle ${formatMiB(idleKb * 1024)})`,
          anchor: `the document: ${formatMiB(built.bytes)}`,
          ratio: ((peakKb - idleKb) * 1024) / built.bytes,
          target: "≤ idle + 3 × the document",
          holds: (peakKb - idleKb) * 1024 <= 3 * built.bytes,
        });
      }
      await host.evaluate("window.benchProject = null; return true;");
    }
  } finally {
    await host.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
