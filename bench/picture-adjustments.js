#!/usr/bin/env node
// A slide of six adjusted 12-megapixel pictures (each with its own raster work: noise, selective colour,
// colour removal, mosaic, and the SVG chain) in the editor, in the host (WebKitGTK): from a click on its
// card in the slide list until the six adjusted pictures are painted, on the first visit (pictures the
// page and its storage have never seen: each round opens a deck whose photo differs by a pixel) and on a
// repeated visit, beside the visit of a slide of the same pictures unadjusted, with the longest
// main-thread task of the first visit; and the first visit once the project is opened again. `taskset -c 0,1` on the runner gives the two-core rows.
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const path = require("node:path");
const fs = require("node:fs");
const os = require("node:os");
const { startHost } = require("../tests/host/support/host");
const { writeArchiveScript } = require("../tests/host/support/editor");
const { until } = require("../tests/host/support/waits");
const { PHONE_PHOTO_ADJUSTMENTS, phonePhotoScript } = require("../tests/host/support/phone-photos");
const { benchConfigHome } = require("./support/large-deck");
const { painted } = require("./support/pointer");
const { benchmark } = require("./support/runner");

// Page code: the deck of round `round` as `deck`: a title slide, the six adjusted pictures, the same
// six unadjusted; the photo is a 4000 × 3000 JPEG with one pixel of its own.
const deckOf = (round) => `${phonePhotoScript(`
  context.fillStyle = "rgb(${round % 256}, ${Math.floor(round / 256)}, 7)";
  context.fillRect(0, 0, 8, 8);`)}
  const photos = (prefix, styled) => ${JSON.stringify(PHONE_PHOTO_ADJUSTMENTS)}.map((style, index) => ({ id: prefix + index, type: "image",
    x: 20 + (index % 3) * 420, y: 20 + Math.floor(index / 3) * 340, width: 400, height: 300, content: { src }, style: styled ? style : {} }));
  const deck = {
    metadata: { id: "deck-round-${round}", title: "Photos ${round}" },
    settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: [
      { id: "slide-title", name: "Title", background: { color: "#ffffff" }, objects: [] },
      { id: "slide-adjusted", name: "Adjusted", background: { color: "#ffffff" }, objects: photos("adjusted-", true) },
      { id: "slide-plain", name: "Plain", background: { color: "#ffffff" }, objects: photos("plain-", false) },
    ],
  };`;

// Page code: the visits, each from a click on a card until its six pictures show what they end with
// (adjusted ones their result), decoded and painted; the longest gap of a zero-delay timer on the
// main thread during the first visit.
const VISITS = `${painted}
  const visit = async (slide, adjusted) => {
    const selector = "#slidesList .slide-card:nth-child(" + (["slide-title", "slide-adjusted", "slide-plain"].indexOf(slide) + 1) + ")";
    while (!document.querySelector(selector)) await new Promise((resolve) => setTimeout(resolve, 20));
    const card = document.querySelector(selector);
    let longest = 0;
    let last = performance.now();
    let ticking = true;
    const tick = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (ticking) setTimeout(tick, 0);
    };
    setTimeout(tick, 0);
    const started = performance.now();
    card.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, button: 0 }));
    const prefix = slide === "slide-plain" ? "plain-" : "adjusted-";
    const count = slide === "slide-title" ? 0 : 6;
    for (;;) {
      const images = [...document.querySelectorAll('#canvas .canvas-object[data-object-id^="' + prefix + '"] img')];
      const done = images.length === count && (count > 0 || card.classList.contains("active")) && images.every((image) => image.complete && image.naturalWidth > 0
        && (!adjusted || image.getAttribute("src") !== image.dataset.tarvoOriginalSrc));
      if (done) {
        await Promise.all(images.map((image) => image.decode().catch(() => {})));
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
    await painted();
    const time = performance.now() - started;
    ticking = false;
    return { time, longest };
  };
  if (window.benchVisits === "reopened") return { reopened: (await visit("slide-adjusted", true)).time };
  const first = await visit("slide-adjusted", true);
  const plain = await visit("slide-plain", false);
  await visit("slide-title", false);
  const repeated = await visit("slide-adjusted", true);
  return { first: first.time, longest: first.longest, plain: plain.time, repeated: repeated.time };`;

// Opens the project `file` (its id `id`) with File → Open and waits until the editor has settled on it.
async function openProject(host, file, id) {
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.id === "${id}"
    && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: 300000, what: "the opened deck" });
}

benchmark("picture-adjustments", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-photos-"));
  const host = await startHost({ configHome: benchConfigHome() });
  let round = 0;
  try {
    await host.waitForPage("main", { timeout: 120000 });
    await until(() => host.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: 120000, what: "the editor" });
    await host.answerFileDialog(path.join(folder, "title.tslid"));
    await host.evaluate(`const deck = { metadata: { id: "deck-title", title: "Title" }, settings: { width: 1280, height: 720 },
      master: { objects: [], topObjects: [] }, slides: [{ id: "slide-title", name: "Title", objects: [] }] };${writeArchiveScript(null, "deck")}`);
    const series = await bench.rounds(async (take) => {
      round += 1;
      const file = path.join(folder, `photos-${round}.tslid`);
      await host.answerFileDialog(file);
      await host.evaluate(`${deckOf(round)}${writeArchiveScript(null, "deck")}`, "main", { timeout: 300000 });
      await openProject(host, file, `deck-round-${round}`);
      await host.evaluate(`window.benchVisits = "new"; return true;`);
      const figures = await take.time("visits", () => host.evaluate(VISITS, "main", { timeout: 300000 }), { deadline: 300 });
      for (const [key, value] of Object.entries(figures)) take.value(key, value);
      // The same project opened again: its pictures have new object addresses, and their results come
      // from the raster workers' storage.
      await openProject(host, path.join(folder, "title.tslid"), "deck-title");
      await openProject(host, file, `deck-round-${round}`);
      await host.evaluate(`window.benchVisits = "reopened"; return true;`);
      take.value("reopened", (await host.evaluate(VISITS, "main", { timeout: 300000 })).reopened);
    });
    const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
    const where = `WebKitGTK, ${cores} core${cores === 1 ? "" : "s"}`;
    const anchorName = "the same pictures unadjusted";
    bench.row({ measure: `${where}: first visit of a slide of six adjusted 4000 × 3000 pictures, click to the adjusted pictures painted`,
      series, key: "first", anchorKey: "plain", anchorName, unit: "ms", limit: cores <= 2 ? 2000 : 1000, maxRatio: cores <= 2 ? null : 10 });
    bench.row({ measure: `${where}: longest main-thread task during that visit`, series, key: "longest", unit: "ms", limit: 100 });
    bench.row({ measure: `${where}: repeated visit of that slide`, series, key: "repeated", anchorKey: "plain", anchorName, unit: "ms", limit: 50 });
    bench.row({ measure: `${where}: first visit of that slide in the project opened again (diagnosis)`, series, key: "reopened", anchorKey: "first",
      anchorName: "the first visit", unit: "ms" });
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
