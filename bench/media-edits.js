#!/usr/bin/env node
// Pictures and films in the host (WebKitGTK). Compress All on a deck of 30 noise photos (about 1 MB and
// 1080 × 810 each, all larger than what their frames show) beside the same on 3 photos in the same
// round (each undone after), with the whole process tree's peak; and arrow-key nudges as frame time
// (the step: commit and render until the frame is drawn) of a film of 80 MiB inserted through the file
// dialog, beside nudges of a text frame in the same round, with the tree's memory before the film came
// in and after the rounds. Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const { openInHost, megabytes } = require("./support/large-deck");
const { treeKb } = require("./support/memory");
const { pageHelpers } = require("./support/pointer");
const { benchmark } = require("./support/runner");
const { formatMiB } = require("./support/summary");
const { until } = require("../tests/host/support/waits");

const PHOTOS = 30;
const FEW_PHOTOS = 3;
const NUDGES = 5;
const FILM_BYTES = 80 * 1024 * 1024;
const deckOf = (photos) => ({ title: `Photos ${photos}`, slides: photos, texts: 1, pictures: photos, pictureBytes: photos * 1e6 });
const LONG_CALL = { timeout: 900000 };

// Compress All, timed, then undone so the next round finds the pictures as they were.
const compressAll = `
  const started = performance.now();
  const changed = await window.TarvoSlidesEditor.execute("compress-all-pictures");
  const time = performance.now() - started;
  if (changed !== true) throw new Error("Compress All changed nothing");
  await window.TarvoSlidesEditor.execute("history-undo");
  return time;`;

// Selects the view matching `selector` on the first slide and nudges it NUDGES times; answers the median
// frame time of a nudge.
const nudges = (selector) => `${pageHelpers}
  document.querySelector('.slide-card[data-slide-id="slide-0"]').click();
  await painted();
  await click(document.querySelector(${JSON.stringify(`#canvas ${selector}`)}));
  if (!window.TarvoSlidesEditor.getState().selectionType) throw new Error("nothing was selected by ${selector.replace(/"/g, "")}");
  const times = [];
  for (let nudge = 0; nudge < ${NUDGES}; nudge += 1) {
    times.push(await frameTime(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }))));
  }
  return median(times);`;

// A film file of exactly the embedding limit: a WebM header, then noise.
function writeFilm(folder) {
  const file = path.join(folder, "film.webm");
  const bytes = Buffer.alloc(FILM_BYTES);
  for (let offset = 0; offset < FILM_BYTES; offset += 65536) bytes.set(require("node:crypto").randomBytes(65536), offset);
  bytes.set([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01], 0);
  fs.writeFileSync(file, bytes);
  return file;
}

// Inserts the film on the first slide through the file dialog; answers the seconds it took.
async function insertFilm(host, folder) {
  await host.answerFileDialog(writeFilm(folder));
  const started = Date.now();
  await host.evaluate(`window.benchInserted = null; setTimeout(async () => {
    window.benchInserted = await TarvoSlidesEditor.execute("insert", { type: "video" }); }, 0); return null;`);
  await until(() => host.evaluate("return window.benchInserted === true;"), { timeout: 600000, what: "the inserted film" });
  if (await host.evaluate("return TarvoSlidesEditor.getState().selectionType;") !== "video") throw new Error("the film is not selected");
  return (Date.now() - started) / 1000;
}

benchmark("media-edits", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-film-"));
  const decks = [];
  try {
    const few = await openInHost(deckOf(FEW_PHOTOS));
    decks.push(few);
    const many = await openInHost(deckOf(PHOTOS));
    decks.push(many);
    const { host } = many;
    const beforeFilmKb = treeKb(host.pid);
    const inserted = await insertFilm(host, folder);
    console.log(`  a film of ${FILM_BYTES / 1048576} MiB inserted through the file dialog in ${inserted.toFixed(2)} s`);
    const series = await bench.rounds(async (take) => {
      take.value("film", await take.time("film nudges", () => many.evaluate(nudges(".canvas-object.object-video"), "main", LONG_CALL)));
      take.value("text", await take.time("text nudges", () => many.evaluate(nudges('.canvas-object[data-object-id="text-0-0"]'), "main", LONG_CALL)));
      take.value("compress many", await take.time("compress many whole", () => many.evaluate(compressAll, "main", LONG_CALL), { tree: host.pid }));
      take.value("compress few", await take.time("compress few whole", () => few.evaluate(compressAll, "main", LONG_CALL), { tree: few.host.pid }));
    });
    const afterKb = treeKb(host.pid);
    bench.row({ measure: `WebKitGTK: arrow-key nudge of the ${FILM_BYTES / 1048576} MiB film, step to frame`, series, key: "film", anchorKey: "text",
      anchorName: "a text frame's nudge, same round", unit: "ms", maxRatio: 2 });
    bench.row({ measure: `WebKitGTK: Compress All, ${PHOTOS} photos, ${megabytes(many.deck.bytes)} (diagnosis)`, series, key: "compress many",
      anchorKey: "compress few", anchorName: `${FEW_PHOTOS} photos`, unit: "ms" });
    bench.memoryRow({ measure: `WebKitGTK: process tree peak during Compress All, ${PHOTOS} photos and the film (diagnosis)`, series,
      peakKey: "compress many whole peak", idleKey: "compress many whole idle" });
    console.log(`  process tree before the film ${formatMiB(beforeFilmKb * 1024)}, after the rounds ${formatMiB(afterKb * 1024)}`);
  } finally {
    for (const deck of decks) await deck.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
