#!/usr/bin/env node
// Slide pictures through the host, as the editor's bridge drives them: the largest allowed picture
// (a 5000 × 5000 slide at 160 %, 8000 × 8000 px, painted in bands) and an archive of 100 PNG slides,
// each written to a file. Each time stands beside one ordinary picture (a 1280 × 720 slide at 100 %)
// measured in the same round, and the whole process tree's peak (host and WebKit processes) beside
// its idle figure of the same round. (The 60-slide pictures beside LibreOffice are in pdf-deck-export.) Needs the built harness (make build); runs itself under xvfb-run when
// there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startEditor } = require("../tests/host/support/editor");
const { benchmark } = require("./support/runner");
const { formatMiB } = require("./support/summary");

const LONG_CALL = { timeout: 660000 };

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

// Exports through the bridge to `file` and answers its size; the tree is sampled by the runner.
async function exported(host, file, script) {
  await host.answerFileDialog(file);
  const result = await host.evaluate(script, "main", LONG_CALL);
  if (!result || result.canceled !== false) throw new Error(`the export answered ${JSON.stringify(result)}`);
  return fs.statSync(file).size;
}

benchmark("slide-images", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-images-"));
  const host = await startEditor();
  try {
    const exports = {
      ordinary: `return tarvoDesktop.exportSlideImage(${JSON.stringify(deck(1))}, "slide-1", "png", "One", { percent: 100 });`,
      largest: `return tarvoDesktop.exportSlideImage(${JSON.stringify(deck(1, 5000, 5000))}, "slide-1", "png", "Largest", { percent: 160 });`,
      archive: `return tarvoDesktop.exportAllSlideImages(${JSON.stringify(deck(100))}, "png", "Slides", { percent: 100 });`,
    };
    const files = {};
    const series = await bench.rounds(async (take) => {
      for (const [name, script] of Object.entries(exports)) {
        const file = path.join(folder, `${name}.${name === "archive" ? "zip" : "png"}`);
        files[name] = await take.time(name, () => exported(host, file, script), { tree: host.pid, deadline: 600 });
      }
    });
    const ordinary = { anchorKey: "ordinary", anchorName: "one 1280 × 720 PNG, same round", unit: "s" };
    bench.row({ measure: "largest slide picture, 8000 × 8000 PNG (WebKitGTK; diagnosis)", series, key: "largest", ...ordinary });
    bench.row({ measure: "100-slide PNG archive (WebKitGTK; diagnosis)", series, key: "archive", ...ordinary });
    bench.memoryRow({ measure: "process tree peak, largest picture (diagnosis)", series, peakKey: "largest peak", idleKey: "largest idle" });
    bench.memoryRow({ measure: "process tree peak, 100-slide archive (diagnosis)", series, peakKey: "archive peak", idleKey: "archive idle" });
    console.log(`  files: largest ${formatMiB(files.largest || 0)}, archive ${formatMiB(files.archive || 0)}`);
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
