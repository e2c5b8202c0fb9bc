#!/usr/bin/env node
// Pictures and films in the host (WebKitGTK): Compress All on a deck of 30 noise photos (about 1 MB and
// 1080 × 810 each, all larger than what their frames show) beside the same on 3 photos, with the whole
// process tree's peak; then 20 edits (a nudge each: commit and render) of a film of 80 MiB inserted
// through the file dialog, beside 20 nudges of a text frame before it came in, with the tree's memory
// before the film and after the edits. Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const { openInHost, megabytes } = require("./support/large-deck");
const { treeKb, sampleTreePeak, mb } = require("./support/memory");
const { recordRow, recordMsRow, formatSeconds, median } = require("./support/summary");
const { clickObject } = require("./support/pointer");
const { until } = require("../tests/host/support/waits");

const PHOTOS = 30;
const FEW_PHOTOS = 3;
const EDITS = 20;
const FILM_BYTES = 80 * 1024 * 1024;
const deckOf = (photos) => ({ title: `Photos ${photos}`, slides: photos, texts: 1, pictures: photos, pictureBytes: photos * 1e6 });

const compressAll = `
  const started = performance.now();
  const changed = await window.TarvoSlidesEditor.execute("compress-all-pictures");
  if (changed !== true) throw new Error("Compress All changed nothing");
  return performance.now() - started;`;

// Nudges the selected object EDITS times; answers the time of each keystroke in ms.
const nudges = `
  const times = [];
  for (let edit = 0; edit < ${EDITS}; edit += 1) {
    const started = performance.now();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }));
    times.push(performance.now() - started);
    await new Promise((resolve) => requestAnimationFrame(() => resolve()));
  }
  return times;`;

const selectFirstText = `${clickObject("text-0-0")}
  return window.TarvoSlidesEditor.getState().selectionType;`;

// A film file of exactly the embedding limit: a WebM header, then noise.
function writeFilm(folder) {
  const file = path.join(folder, "film.webm");
  const bytes = Buffer.alloc(FILM_BYTES);
  for (let offset = 0; offset < FILM_BYTES; offset += 65536) bytes.set(require("node:crypto").randomBytes(65536), offset);
  bytes.set([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01], 0);
  fs.writeFileSync(file, bytes);
  return file;
}

async function compressIn(photos) {
  const opened = await openInHost(deckOf(photos));
  const peak = sampleTreePeak(opened.host.pid);
  try {
    const time = await opened.evaluate(compressAll);
    return { opened, time, peakKb: peak.stop(), deck: opened.deck };
  } catch (error) {
    peak.stop();
    await opened.close();
    throw error;
  }
}

async function editsAfterFilm(opened) {
  const { host } = opened;
  if (await opened.evaluate(selectFirstText) !== "text") throw new Error("the text frame was not selected");
  const before = await opened.evaluate(nudges);
  const beforeKb = treeKb(host.pid);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-film-"));
  try {
    await host.answerFileDialog(writeFilm(folder));
    const started = Date.now();
    await host.evaluate(`window.benchInserted = null; setTimeout(async () => {
      window.benchInserted = await TarvoSlidesEditor.execute("insert", { type: "video" }); }, 0); return null;`);
    await until(() => host.evaluate("return window.benchInserted === true;"), { timeout: 120000, what: "the inserted film" });
    const insert = (Date.now() - started) / 1000;
    if (await host.evaluate("return TarvoSlidesEditor.getState().selectionType;") !== "video") throw new Error("the film is not selected");
    const after = await opened.evaluate(nudges);
    return { before, after, insert, beforeKb, afterKb: treeKb(host.pid) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const few = await compressIn(FEW_PHOTOS);
  await few.opened.close();
  const many = await compressIn(PHOTOS);
  let film;
  try {
    console.log(`WebKitGTK: Compress All on ${PHOTOS} photos (deck ${megabytes(many.deck.bytes)}); anchor ${FEW_PHOTOS} photos (${megabytes(few.deck.bytes)})`);
    recordMsRow({ measure: `WebKitGTK: Compress All, ${PHOTOS} photos`, value: many.time, anchorName: `${FEW_PHOTOS} photos`, anchor: few.time });
    recordRow({ measure: `WebKitGTK: process tree peak during Compress All, ${PHOTOS} photos`, figure: mb(many.peakKb),
      anchor: `${FEW_PHOTOS} photos: ${mb(few.peakKb)}`, ratio: many.peakKb / few.peakKb });
    film = await editsAfterFilm(many.opened);
  } finally {
    await many.opened.close();
  }
  console.log(`WebKitGTK: a film of ${FILM_BYTES / 1048576} MiB inserted through the file dialog in ${formatSeconds(film.insert)}; ${EDITS} nudges each`);
  recordMsRow({ measure: `WebKitGTK: nudge of the ${FILM_BYTES / 1048576} MiB film (commit and render)`, value: median(film.after),
    anchorName: "nudge of a text frame before the film", anchor: median(film.before) });
  recordRow({ measure: `WebKitGTK: process tree after the film and ${EDITS} edits`, figure: mb(film.afterKb),
    anchor: `before the film: ${mb(film.beforeKb)}`, ratio: film.afterKb / film.beforeKb });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
