#!/usr/bin/env node
// Saving and opening the project of about 100 MB of media (bench/support/large-deck.js), near the
// largest the format holds with its media as Base64 in a content entry of at most 128 MiB, in
// the real host, as a user waits for them: File → Save until the file is written and the window's
// title is clean, and File → Open until the first slide is drawn, each beside the floor of the same
// file (`sha256sum` + `cp`) in the same round, with the whole process tree's peak over its idle figure.
// Two copies of the deck whose ids differ are opened in turn, so the first slide drawn is always the
// newly opened one's. Then the host's road alone (the project's bytes from the file into the page and
// back, nothing of the editor), on each road of support/host-roads.js, with the tree's CPU time beside the floor's.
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { mediaDeck, writeDeckFile, benchConfigHome } = require("./support/large-deck");
const { floorOf } = require("./support/anchors");
const { LONG_CALL, DEADLINE, openThroughEditor, saveThroughEditor, launchedDeck } = require("./support/editor-files");
const { benchmark } = require("./support/runner");
const { formatMiB } = require("./support/summary");
const { ROADS } = require("./support/host-roads");

async function wholePath(bench, folder, scale) {
  const files = ["a-", "b-"].map((prefix) => ({ prefix, file: path.join(folder, `${prefix}${scale}.tslid`) }));
  for (const { prefix, file } of files) await writeDeckFile(mediaDeck(scale, prefix), file);
  const fileBytes = fs.statSync(files[0].file).size;
  const size = `${(fileBytes / 1e6).toFixed(0)} MB project (${scale * 20} pictures, ${scale * 2} films)`;
  console.log(`${size}: ${files.map(({ file }) => file).join(", ")}`);
  const host = await startHost({ args: [files[0].file], configHome: benchConfigHome() });
  try {
    await launchedDeck(host, "a-");
    let shown = 0;
    const series = await bench.rounds(async (take) => {
      await take.time("save", () => saveThroughEditor(host), { tree: host.pid, deadline: DEADLINE });
      await take.time("save floor", () => floorOf(files[shown].file));
      const next = files[1 - shown];
      await host.answerFileDialog(next.file);
      take.value("open", await take.time("open whole", () => host.evaluate(openThroughEditor(next.prefix), "main", LONG_CALL),
        { tree: host.pid, deadline: DEADLINE }) / 1000);
      shown = 1 - shown;
      await take.time("open floor", () => floorOf(next.file));
    });
    const floor = { anchorName: "sha256sum + cp", unit: "s", maxRatio: 3 };
    bench.row({ measure: `save, ${size}, File → Save to the file written and the title clean (WebKitGTK)`, series, key: "save", anchorKey: "save floor", ...floor });
    bench.row({ measure: `open, ${size}, File → Open to the first slide drawn (WebKitGTK)`, series, key: "open", anchorKey: "open floor", ...floor });
    for (const [what, key] of [["save", "save"], ["open", "open whole"]]) {
      bench.memoryRow({ measure: `process tree peak during the ${what}, ${size}`, series, peakKey: `${key} peak`, idleKey: `${key} idle`,
        allowanceBytes: 3 * fileBytes, allowanceText: `3 × the file (${formatMiB(3 * fileBytes)})` });
    }
    await hostRoads(bench, host, files[0].file, size);
  } finally {
    await host.stop();
  }
}

// Each road on its own, in the editor's host, with the CPU seconds of the whole tree beside the floor's.
async function hostRoads(bench, host, file, size) {
  for (const [road, { open, save }] of Object.entries(ROADS)) {
    const series = await bench.rounds(async (take) => {
      await host.answerFileDialog(file);
      await take.time("open", () => host.evaluate(open, "main", LONG_CALL), { tree: host.pid, cpu: host.pid, deadline: DEADLINE });
      take.value("floor cpu", (await take.time("floor", () => floorOf(file))).cpu);
      await take.time("save", () => host.evaluate(save, "main", LONG_CALL), { tree: host.pid, cpu: host.pid, deadline: DEADLINE });
      take.value("floor again cpu", (await take.time("floor again", () => floorOf(file))).cpu);
      await host.evaluate("window.benchBytes = null; window.benchTarget = null; return true;");
    });
    const floor = { anchorName: "sha256sum + cp" };
    bench.row({ measure: `host road alone, ${size}: file to ArrayBuffer in the page, ${road}`, series, key: "open", anchorKey: "floor", unit: "s", maxRatio: 1.5, ...floor });
    bench.row({ measure: `host road alone, ${size}: ArrayBuffer to the durable file, ${road}`, series, key: "save", anchorKey: "floor again", unit: "s", maxRatio: 2, ...floor });
    bench.row({ measure: `CPU time of the process tree, open on the host road, ${size}, ${road}`, series, key: "open cpu", anchorKey: "floor cpu", unit: "s", maxRatio: 2, ...floor });
    bench.row({ measure: `CPU time of the process tree, save on the host road, ${size}, ${road}`, series, key: "save cpu", anchorKey: "floor again cpu", unit: "s", maxRatio: 2, ...floor });
  }
}

benchmark("project-files", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-files-"));
  try {
    await wholePath(bench, folder, 1);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
