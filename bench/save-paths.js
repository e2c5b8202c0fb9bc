#!/usr/bin/env node
// Saving where students save, in the real host: File → Save and File → Open of a project of about
// 100 MB on a FAT file system through FUSE (a USB stick's), beside `sha256sum` + `cp` of the same file
// on the same mount; and 50 save/open cycles of a 30 MB project in one run of the program, with the
// process tree after cycle 5 and after cycle 50, each read once the cycle's garbage is collected
// (memory a cycle leaves behind shows as growth), with the host's, web and network processes' shares
// and the growth per cycle over each half of the cycles.
// `node bench/save-paths.js fat` or `soak` runs one part; TARVO_SOAK_CYCLES runs fewer cycles.
// Needs make build, and root with /dev/fuse and fusefat for the FAT rows; runs itself under xvfb-run
// when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { mediaDeck, writeDeckFile, benchConfigHome } = require("./support/large-deck");
const { floorOf } = require("./support/anchors");
const { benchmark, median } = require("./support/runner");
const { recordRow, formatMiB } = require("./support/summary");
const { treePartsKb } = require("./support/memory");
const { LONG_CALL, DEADLINE, openThroughEditor, saveThroughEditor, launchedDeck } = require("./support/editor-files");
const { fatMissing, mountFat } = require("../tests/host/support/mounts");

const SOAK_CYCLES = Number(process.env.TARVO_SOAK_CYCLES) || 50;
const SOAK_EARLY = 5;
const SOAK_ALLOWANCE_MIB = 50;
// Bytes of the whole tree in a reading of treePartsKb.
const treeOf = (parts) => (parts.host + parts.web + parts.network + parts.other) * 1024;
const soakDeck = (idPrefix) => ({ title: `Soak 30 MB ${idPrefix}`, slides: 12, texts: 2, pictures: 6, pictureBytes: 16.5e6, films: 1,
  filmBytes: 13e6, idPrefix });

// Two copies of a deck whose ids differ, in `folder`; the host is started on the first.
async function deckPair(deck, folder, name) {
  const files = [];
  for (const prefix of ["a-", "b-"]) {
    const file = path.join(folder, `${prefix}${name}.tslid`);
    const made = path.join(os.tmpdir(), `tarvo-bench-${process.pid}-${prefix}${name}.tslid`);
    await writeDeckFile(deck(prefix), made);
    // Written rather than copied: fusefat has no copy_file_range, and Node's copy ends with ENOSYS there.
    fs.writeFileSync(file, fs.readFileSync(made));
    fs.rmSync(made, { force: true });
    files.push({ prefix, file });
  }
  return files;
}

// One cycle: File → Save of the deck shown, then File → Open of the other one.
async function cycle(host, files, shown, take = null) {
  const timed = (key, work) => (take ? take.time(key, work, { tree: host.pid, deadline: DEADLINE }) : work());
  await timed("save", () => saveThroughEditor(host));
  if (take) await take.time("save floor", () => floorOf(files[shown].file));
  const next = files[1 - shown];
  await host.answerFileDialog(next.file);
  await timed("open", () => host.evaluate(openThroughEditor(next.prefix), "main", LONG_CALL));
  if (take) await take.time("open floor", () => floorOf(next.file));
  return 1 - shown;
}

async function onFat(bench) {
  const missing = fatMissing();
  const measures = ["save, 100 MB project on FAT through FUSE, File → Save to the title clean", "open, 100 MB project on FAT through FUSE, File → Open to the first slide"];
  if (missing) {
    for (const measure of measures) recordRow({ bench: bench.name, measure, figure: `not measured: ${missing}`, target: "≤ 3 × anchor" });
    return;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-fat-"));
  const fat = mountFat(folder, 700);
  try {
    const files = await deckPair((prefix) => mediaDeck(1, prefix), fat.mountPoint, "fat");
    const host = await startHost({ args: [files[0].file], configHome: benchConfigHome() });
    try {
      await launchedDeck(host, "a-");
      let shown = 0;
      const series = await bench.rounds(async (take) => { shown = await cycle(host, files, shown, take); });
      const floor = { anchorName: "sha256sum + cp on the mount", unit: "s", maxRatio: 3 };
      bench.row({ measure: measures[0], series, key: "save", anchorKey: "save floor", ...floor });
      bench.row({ measure: measures[1], series, key: "open", anchorKey: "open floor", ...floor });
    } finally {
      await host.stop();
    }
  } finally {
    fat.unmount();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The tree once a cycle's garbage is collected: read every half second until four readings in a row
// lie within 2 MiB (JavaScriptCore collects a cycle's large buffers a few seconds after it), or after
// 30 s the last reading. What the cycle leaves behind shows here; what it merely has not freed yet
// (and frees at the next collection) does not.
async function settledParts(pid) {
  const readings = [];
  const deadline = Date.now() + 30000;
  for (;;) {
    readings.push(treePartsKb(pid));
    const last = readings.slice(-4).map((parts) => treeOf(parts));
    if ((last.length === 4 && Math.max(...last) - Math.min(...last) <= 2 * 1048576) || Date.now() > deadline) return readings.at(-1);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

// The least-squares slope of the settled tree over cycles `from` to `to`, in bytes a cycle.
function slopeOf(parts, from, to) {
  const points = parts.slice(from, to + 1).map((reading, index) => [from + index, treeOf(reading)]);
  const meanX = points.reduce((sum, [x]) => sum + x, 0) / points.length;
  const meanY = points.reduce((sum, [, y]) => sum + y, 0) / points.length;
  const spread = points.reduce((sum, [x]) => sum + (x - meanX) ** 2, 0);
  return points.reduce((sum, [x, y]) => sum + (x - meanX) * (y - meanY), 0) / spread;
}

const partsText = (parts) => `host ${formatMiB(parts.host * 1024)}, web ${formatMiB(parts.web * 1024)}, network ${formatMiB(parts.network * 1024)}`;
const partsGrowth = (later, earlier) => Object.fromEntries(Object.keys(later).map((kind) => [kind, later[kind] - earlier[kind]]));

async function soak(bench) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-soak-"));
  try {
    const files = await deckPair(soakDeck, folder, "soak");
    const host = await startHost({ args: [files[0].file], configHome: benchConfigHome() });
    try {
      await launchedDeck(host, "a-");
      let shown = 0;
      const parts = [];
      const atEnd = [];
      for (let round = 1; round <= SOAK_CYCLES; round += 1) {
        shown = await cycle(host, files, shown);
        atEnd[round] = treePartsKb(host.pid);
        parts[round] = await settledParts(host.pid);
        if (round % 5 === 0) {
          console.log(`  ${bench.name}: cycle ${round}, process tree ${formatMiB(treeOf(parts[round]))} (${partsText(parts[round])}); `
            + `at the cycle's end ${formatMiB(treeOf(atEnd[round]))}`);
        }
      }
      const growth = treeOf(parts[SOAK_CYCLES]) - treeOf(parts[SOAK_EARLY]);
      recordRow({
        bench: bench.name,
        measure: `process tree after ${SOAK_CYCLES} save/open cycles of a 30 MB project in one run (WebKitGTK)`,
        figure: `${formatMiB(treeOf(parts[SOAK_CYCLES]))}, after cycle ${SOAK_EARLY} + ${formatMiB(growth)} (${partsText(partsGrowth(parts[SOAK_CYCLES], parts[SOAK_EARLY]))}); `
          + `at the cycles' ends, before the collection: ${formatMiB(treeOf(atEnd[SOAK_EARLY]))} and ${formatMiB(treeOf(atEnd[SOAK_CYCLES]))}`,
        anchor: `after cycle ${SOAK_EARLY}: ${formatMiB(treeOf(parts[SOAK_EARLY]))}`,
        target: `≤ after cycle ${SOAK_EARLY} + ${SOAK_ALLOWANCE_MIB} MiB`,
        holds: growth <= SOAK_ALLOWANCE_MIB * 1024 * 1024,
      });
      // One settled reading can still sit 100 MiB or more above its neighbours, as a collection frees
      // more or less; the medians of the first and last five cycles show a trend without that noise.
      const medianOf = (from, to) => median(parts.slice(from, to + 1).map(treeOf));
      const first = medianOf(1, SOAK_EARLY);
      const last = medianOf(SOAK_CYCLES - SOAK_EARLY + 1, SOAK_CYCLES);
      recordRow({
        bench: bench.name,
        measure: `median process tree of the last ${SOAK_EARLY} of ${SOAK_CYCLES} save/open cycles against the first ${SOAK_EARLY}`,
        figure: `${formatMiB(last)}, first ${SOAK_EARLY} + ${formatMiB(last - first)}`,
        anchor: `first ${SOAK_EARLY} cycles: ${formatMiB(first)}`,
        target: "— (diagnosis)",
      });
      // What a cycle leaves behind shows as a slope that stays; a tree that settles after the first
      // cycles has a slope in the first half and none left in the second.
      const middle = Math.floor(SOAK_CYCLES / 2);
      const perCycle = (from, to) => `${(slopeOf(parts, from, to) / 1048576).toFixed(2)} MiB a cycle`;
      recordRow({
        bench: bench.name,
        measure: `growth of the process tree per save/open cycle over cycles ${middle + 1}–${SOAK_CYCLES} (least squares)`,
        figure: perCycle(middle + 1, SOAK_CYCLES),
        anchor: `cycles 1–${middle}: ${perCycle(1, middle)}`,
        target: "— (diagnosis)",
      });
    } finally {
      await host.stop();
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const only = process.argv[2];
benchmark("save-paths", async (bench) => {
  if (only !== "soak") await onFat(bench);
  if (only !== "fat") await soak(bench);
});
