#!/usr/bin/env node
// Slide pictures through the host, as the editor's bridge drives them: the largest allowed picture
// (a 5000 × 5000 slide at 160 %, 8000 × 8000 px, painted in bands) and an archive of 100 PNG slides,
// each written to a file. Each time stands beside one ordinary picture (a 1280 × 720 slide at 100 %)
// measured in the same run, and the memory of the whole process tree (host and WebKit processes)
// beside the tree at rest. Needs the built harness (make build); runs itself under xvfb-run when
// there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { performance } = require("node:perf_hooks");

require("./support/display").runWithDisplay(__filename);

const { startEditor } = require("../tests/host/support/editor");
const { sampleTreePeak, treeKb, mb } = require("./support/memory");
const { recordRow, formatSeconds, formatRatio } = require("./support/summary");

// Slides with a title, a few shapes and a coloured background, at the given size.
function deck(count, width = 1280, height = 720) {
  const shape = (id, x, y, fill) => ({ id, type: "shape", x, y, width: width / 4, height: height / 4, content: { shape: "ellipse" },
    style: { fill, strokeWidth: 4, stroke: "#1f2937" } });
  return {
    metadata: { id: "bench-images", title: "Pictures" },
    settings: { width, height },
    master: { objects: [], topObjects: [] },
    slides: Array.from({ length: count }, (_, index) => ({
      id: `slide-${index + 1}`,
      name: `Slide ${index + 1}`,
      background: { color: index % 2 ? "#eef2ff" : "#fef3c7" },
      objects: [
        { id: `title-${index}`, type: "text", x: width / 10, y: height / 12, width: (width * 8) / 10, height: height / 6,
          content: { text: `Slide ${index + 1}: pictures of the lesson` }, style: { fontSize: Math.round(height / 14) } },
        shape(`a-${index}`, width / 10, height / 2, "#ef4444"),
        shape(`b-${index}`, width / 2, height / 2, "#3b82f6"),
      ],
    })),
  };
}

async function timed(host, file, script) {
  await host.answerFileDialog(file);
  const sampler = sampleTreePeak(host.pid);
  const started = performance.now();
  const result = await host.evaluate(script);
  const seconds = (performance.now() - started) / 1000;
  const peak = sampler.stop();
  if (!result || result.canceled !== false) throw new Error(`the export answered ${JSON.stringify(result)}`);
  return { seconds, peak, bytes: fs.statSync(file).size };
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-images-"));
  const host = await startEditor();
  try {
    const rest = treeKb(host.pid);
    const one = async (name) => timed(host, path.join(folder, name),
      `return tarvoDesktop.exportSlideImage(${JSON.stringify(deck(1))}, "slide-1", "png", "One", { percent: 100 });`);
    await one("warm.png");
    const ordinary = await one("ordinary.png");
    const largest = await timed(host, path.join(folder, "largest.png"),
      `return tarvoDesktop.exportSlideImage(${JSON.stringify(deck(1, 5000, 5000))}, "slide-1", "png", "Largest", { percent: 160 });`);
    const archive = await timed(host, path.join(folder, "slides.zip"),
      `return tarvoDesktop.exportAllSlideImages(${JSON.stringify(deck(100))}, "png", "Slides", { percent: 100 });`);

    const anchor = `1280 × 720 PNG: ${formatSeconds(ordinary.seconds)}`;
    recordRow({ measure: "largest slide picture (8000 × 8000 PNG)", figure: formatSeconds(largest.seconds), anchor,
      ratio: largest.seconds / ordinary.seconds, target: "—" });
    recordRow({ measure: "100-slide PNG archive", figure: formatSeconds(archive.seconds), anchor,
      ratio: archive.seconds / ordinary.seconds, target: "—" });
    recordRow({ measure: "process tree peak, largest picture", figure: mb(largest.peak), anchor: `tree at rest: ${mb(rest)}`,
      ratio: largest.peak / rest, target: "—" });
    recordRow({ measure: "process tree peak, 100-slide archive", figure: mb(archive.peak), anchor: `tree at rest: ${mb(rest)}`,
      ratio: archive.peak / rest, target: "—" });
    console.log(`  files: largest ${(largest.bytes / 1048576).toFixed(1)} MiB, archive ${(archive.bytes / 1048576).toFixed(1)} MiB; ` +
      `archive per slide ${formatRatio(archive.seconds / 100 / ordinary.seconds)} an ordinary picture`);
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
