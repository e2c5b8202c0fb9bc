#!/usr/bin/env node
// A slide of six adjusted camera photos (12 and 18 megapixels, progressive, EXIF-turned and CMYK among
// them, each cropped by its 400 × 300 box and each with its own raster work: noise, selective colour,
// colour removal, mosaic, and the SVG chain) in the editor, in the host (WebKitGTK): from a click on
// its card in the slide list until the six pictures show their adjusted results made for the canvas,
// painted, on the first visit (pictures the page and its storage have never seen: each round opens a
// deck whose photos differ by a comment in their bytes) and on a repeated visit, beside the visit of a
// slide of the same photos unadjusted (with bytes of their own) and `djpeg` decoding the six whole on
// one core, with the longest main-thread task of the first visit; and the first visit once the project
// is opened again. Each visit that is measured first meets photos of its own (the unadjusted slide's
// photos differ in their bytes from the adjusted slide's, so neither visit finds the other's decodes),
// and the rounds take the two first visits in turn, adjusted or unadjusted first. Each round measures
// the program on all the machine's cores and then on two (`taskset -c 0,1`), each in a host of its own.
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const path = require("node:path");
const fs = require("node:fs");
const os = require("node:os");
const { startHost } = require("../tests/host/support/host");
const { writeArchiveScript } = require("../tests/host/support/editor");
const { until } = require("../tests/host/support/waits");
const { PHONE_PHOTO_ADJUSTMENTS } = require("../tests/host/support/phone-photos");
const { makeCameraPhotos, MARKED_PHOTO, djpegSeconds, describeShapes } = require("./support/camera-photos");
const { onTwoCores } = require("./support/cores");
const { benchConfigHome } = require("./support/large-deck");
const { painted } = require("./support/pointer");
const { benchmark } = require("./support/runner");

// Page code: the deck `mark` as `deck`: a title slide, the six adjusted photos, the same six
// unadjusted; each photo is one of the host's `benchPhotos`, with a comment of the deck's and the
// slide's own.
const deckOf = (mark) => `const marked = (slide) => window.benchPhotos.map((address) => (${MARKED_PHOTO})(address, "${mark} " + slide));
  const photos = (prefix, styled) => {
    const sources = marked(prefix);
    return ${JSON.stringify(PHONE_PHOTO_ADJUSTMENTS)}.map((style, index) => ({ id: prefix + index, type: "image",
      x: 20 + (index % 3) * 420, y: 20 + Math.floor(index / 3) * 340, width: 400, height: 300, content: { src: sources[index] },
      style: styled ? style : {} }));
  };
  const deck = {
    metadata: { id: "deck-${mark}", title: "Photos ${mark}" },
    settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: [
      { id: "slide-title", name: "Title", background: { color: "#ffffff" }, objects: [] },
      { id: "slide-adjusted", name: "Adjusted", background: { color: "#ffffff" }, objects: photos("adjusted-", true) },
      { id: "slide-plain", name: "Plain", background: { color: "#ffffff" }, objects: photos("plain-", false) },
    ],
  };`;

// Page code: the visits, each from a click on a card until its six pictures show what they end with
// (adjusted ones their result for the canvas, no longer a stand-in), decoded and painted; the longest
// gap of a zero-delay timer on the main thread during the first visit. `benchPlainFirst` says which
// slide is visited first.
const VISITS = `${painted}
  const visit = async (slide) => {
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
      const done = images.length === count && (count > 0 || card.classList.contains("active"))
        && images.every((image) => image.complete && image.naturalWidth > 0 && !image.hasAttribute("data-tarvo-raster-fx-pending"));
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
  if (window.benchVisits === "reopened") return { reopened: (await visit("slide-adjusted")).time };
  const plainFirst = window.benchPlainFirst ? await visit("slide-plain") : null;
  const first = await visit("slide-adjusted");
  const plain = plainFirst || await visit("slide-plain");
  await visit("slide-title");
  const repeated = await visit("slide-adjusted");
  return { first: first.time, longest: first.longest, plain: plain.time, repeated: repeated.time };`;

// Opens the project `file` (its id `id`) with File → Open and waits until the editor has settled on it.
async function openProject(host, file, id) {
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.id === "${id}"
    && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: 300000, what: "the opened deck" });
}

// A host on its cores, with a title project to go to between the openings of a deck.
// The page is handed the photos' data addresses one at a time, as `benchPhotos`.
async function photoHost(folder, label, options, photos) {
  const host = await startHost({ configHome: benchConfigHome(), ...options });
  await host.waitForPage("main", { timeout: 120000 });
  await until(() => host.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: 120000, what: "the editor" });
  for (const { file } of photos) {
    const address = `data:image/jpeg;base64,${fs.readFileSync(file).toString("base64")}`;
    await host.evaluate(`(window.benchPhotos ||= []).push(${JSON.stringify(address)}); return true;`, "main", { timeout: 120000 });
  }
  const title = path.join(folder, `title-${label}.tslid`);
  await host.answerFileDialog(title);
  await host.evaluate(`const deck = { metadata: { id: "deck-title", title: "Title" }, settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] }, slides: [{ id: "slide-title", name: "Title", objects: [] }] };${writeArchiveScript(null, "deck")}`);
  return { host, label, title };
}

// One round on one host: a new deck opened, its visits, and its first visit once opened again.
async function measureDeck(take, folder, { host, label, title }, mark, plainFirst) {
  const file = path.join(folder, `photos-${mark}.tslid`);
  await host.answerFileDialog(file);
  await host.evaluate(`${deckOf(mark)}${writeArchiveScript(null, "deck")}`, "main", { timeout: 300000 });
  await openProject(host, file, `deck-${mark}`);
  await host.evaluate(`window.benchVisits = "new"; window.benchPlainFirst = ${plainFirst}; return true;`);
  const figures = await take.time(`${label} visits`, () => host.evaluate(VISITS, "main", { timeout: 300000 }), { deadline: 300 });
  for (const [key, value] of Object.entries(figures)) take.value(`${label} ${key}`, value);
  // The same project opened again: its pictures have new object addresses, and their results come
  // from the raster workers' storage.
  await openProject(host, title, "deck-title");
  await openProject(host, file, `deck-${mark}`);
  await host.evaluate(`window.benchVisits = "reopened"; return true;`);
  take.value(`${label} reopened`, (await host.evaluate(VISITS, "main", { timeout: 300000 })).reopened);
}

benchmark("picture-adjustments", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-photos-"));
  const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
  const hosts = [];
  try {
    const photos = makeCameraPhotos(folder, PHONE_PHOTO_ADJUSTMENTS.length);
    hosts.push(await photoHost(folder, "all", {}, photos));
    hosts.push(await photoHost(folder, "two", onTwoCores(), photos));
    let mark = 0;
    const series = await bench.rounds(async (take, round) => {
      const djpeg = djpegSeconds(photos.map(({ file }) => file)) * 1000;
      take.value("djpeg six", djpeg);
      take.value("djpeg one", djpeg / photos.length);
      for (const host of hosts) await measureDeck(take, folder, host, (mark += 1), round % 2 === 1);
    });
    const anchorName = "the same pictures unadjusted";
    const djpegSix = { anchorKey: "djpeg six", anchorName: "djpeg decoding the six whole, one after another, on one core" };
    const slide = `a slide of six adjusted camera photos (${describeShapes(photos)})`;
    for (const { label } of hosts) {
      const two = label === "two";
      const where = two ? "WebKitGTK, two cores (taskset -c 0,1)" : `WebKitGTK, ${cores} cores`;
      const key = (name) => `${label} ${name}`;
      const first = `${where}: first visit of ${slide}, click to the adjusted pictures painted`;
      bench.row({ measure: first, series, key: key("first"), ...djpegSix, unit: "ms", maxRatio: 2 });
      bench.row({ measure: first, series, key: key("first"), anchorKey: key("plain"), anchorName, unit: "ms", maxRatio: 3 });
      if (two) bench.row({ measure: first, series, key: key("first"), anchorKey: "all first", anchorName: "the same visit on all cores", unit: "ms", maxRatio: 2 });
      bench.row({ measure: `${where}: longest main-thread task during that visit${two ? " (diagnosis)" : ""}`, series, key: key("longest"),
        anchorKey: "djpeg one", anchorName: "djpeg decoding one of them whole", unit: "ms", maxRatio: two ? null : 1 });
      bench.row({ measure: `${where}: repeated visit of that slide${two ? " (diagnosis)" : ""}`, series, key: key("repeated"), anchorKey: key("plain"),
        anchorName, unit: "ms", limit: two ? null : 50 });
      bench.row({ measure: `${where}: first visit of that slide in the project opened again (diagnosis)`, series, key: key("reopened"),
        anchorKey: key("first"), anchorName: "the first visit", unit: "ms" });
    }
  } finally {
    for (const { host } of hosts) await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
