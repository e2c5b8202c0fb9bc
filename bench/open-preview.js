#!/usr/bin/env node
// Opening the preview window with a large document, as the editor does: the editor page hands a
// document of about 101 MB whose pictures are data addresses (distinct noise PNGs, so nothing
// compresses or repeats) to its bridge, and this records the seconds until the preview window shows
// its first slide beside `sha256sum` + `cp` of as many bytes in the same round, the whole process
// tree's peak, and the tree after the preview has closed beside the idle tree before it opened.
// Needs the built harness (make build); runs itself under xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { until, scaled } = require("../tests/host/support/waits");
const { treeKb } = require("./support/memory");
const { floorOf, floorFile } = require("./support/anchors");
const { benchmark } = require("./support/runner");
const { painted } = require("./support/pointer");

const DOCUMENT_MB = 100;
// Seconds at full speed before a preview counts as slow (scaled by TARVO_TEST_WAIT_SCALE).
const DEADLINE = 600;
const LONG_CALL = { timeout: (DEADLINE + 60) * 1000 };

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
      objects: [{ id: "image-" + index, type: "image", x: 80, y: 60, width: 800, height: 600, content: { src, fileName: "noise-" + index + ".png" } }],
    });
  }
  window.benchProject = { metadata: { title: "Bench ${megabytes} MB" }, slides };
  return { bytes, slides: slides.length };`;

// Hands the built document to the editor's bridge and answers the clock times around the call.
const handOver = `
  const project = window.benchProject;
  const started = Date.now();
  const answer = await tarvoDesktop.openPreviewWindow(project, project.metadata.title);
  return { answer, started, answered: Date.now() };`;

// Waits in the preview page until its runtime has drawn the first slide with its picture loaded and answers
// the clock time then.
const firstSlideShown = `
  const deadline = Date.now() + ${scaled(DEADLINE * 1000)};
  for (;;) {
    const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
    const picture = stage && stage.querySelector("img");
    if (stage && stage.getAttribute("aria-label") === "Slide 1" && picture && picture.complete && picture.naturalWidth > 0) {
      ${painted}
      await painted();
      return { shown: Date.now(), error: null };
    }
    const error = document.getElementById("previewWindowError");
    if (!error.hidden) return { shown: Date.now(), error: error.textContent };
    if (Date.now() > deadline) return { shown: Date.now(), late: true };
    await new Promise((resolve) => setTimeout(resolve, 5));
  }`;

async function previewOnce(host) {
  const call = await host.evaluate(handOver, "main", LONG_CALL);
  if (call.answer !== true) throw new Error(`the preview answered ${JSON.stringify(call.answer)}`);
  await host.waitForPage("slidora-preview", { timeout: DEADLINE * 1000 });
  const page = await host.evaluate(firstSlideShown, "slidora-preview", LONG_CALL);
  if (page.late) throw Object.assign(new Error("the preview showed no slide within its deadline"), { deadline: true });
  if (page.error) throw new Error(`the preview failed: ${page.error}`);
  return (page.shown - call.started) / 1000;
}

// Closes the preview window and answers the tree once the window is gone and its memory has settled
// (two readings half a second apart within 5 MiB of each other).
async function treeAfterClose(host) {
  await host.requestClose("slidora-preview");
  await until(async () => !(await host.evaluate("return true;", "slidora-preview").catch(() => false)), { what: "the preview to close" });
  let last = treeKb(host.pid);
  return until(async () => {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const now = treeKb(host.pid);
    const settled = Math.abs(now - last) < 5 * 1024;
    last = now;
    return settled && now;
  }, { timeout: 60000, every: 0, what: "the tree to settle after the preview closed" });
}

benchmark("open-preview", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-preview-"));
  const host = await startHost();
  try {
    await host.waitForPage("main", { timeout: 120000 });
    const built = await host.evaluate(build(DOCUMENT_MB), "main", LONG_CALL);
    const floorFileName = floorFile(folder, built.bytes);
    const size = `${(built.bytes / 1e6).toFixed(0)} MB document (${built.slides} slides)`;
    const series = await bench.rounds(async (take) => {
      take.value("idle before", treeKb(host.pid));
      take.value("preview", await take.time("preview whole", () => previewOnce(host), { tree: host.pid, deadline: DEADLINE }));
      take.value("after close", await treeAfterClose(host));
      await take.time("floor", () => floorOf(floorFileName));
    });
    bench.row({ measure: `preview of a ${size}, the editor's bridge: command to first slide (WebKitGTK)`, series, key: "preview",
      anchorKey: "floor", anchorName: "sha256sum + cp of as many bytes", unit: "s", maxRatio: 3 });
    bench.memoryRow({ measure: `process tree during the preview of a ${size}`, series, peakKey: "preview whole peak", idleKey: "preview whole idle",
      allowanceBytes: 3 * built.bytes, allowanceText: "3 × the document" });
    bench.memoryRow({ measure: `process tree after the preview closes, ${size}`, series, peakKey: "after close", idleKey: "idle before",
      allowanceBytes: 50 * 1048576, allowanceText: "50 MiB" });
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
