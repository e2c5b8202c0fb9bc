// Adjusted phone photos in the real host: a slide of six different 4000 × 3000 photos, each with raster
// work of its own, opened by a click in the slide list, is shown at once (each photo with a picture
// while its result is on its way), answers a key and a click while the raster workers compute, never
// paints a picture of more than twice the pixels its box shows (no photo decoded whole to stand in),
// and ends with each photo showing the adjusted picture at the size its frame is seen at.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditorWithFolder, writeArchiveScript } = require("./support/editor");
const { clickAt, settledCentre, xdotool } = require("./support/pointer");
const { until } = require("./support/waits");
const { PHONE_PHOTO_ADJUSTMENTS, phonePhotosScript } = require("./support/phone-photos");
const path = require("node:path");

// Page code: six 4000 × 3000 photos as a phone gives them (JPEGs), and the deck whose second slide holds
// them, each adjusted differently, as `deck`.
const DECK = `${phonePhotosScript(`
    context.fillStyle = "#ffcc00";
    context.fillRect(1500, 1000, 1000, 1000);`)}
  const styles = ${JSON.stringify(PHONE_PHOTO_ADJUSTMENTS)};
  const deck = {
    metadata: { id: "deck-photos", title: "Photos" },
    settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: [
      { id: "slide-title", name: "Title", background: { color: "#ffffff" }, objects: [] },
      { id: "slide-photos", name: "Photos", background: { color: "#ffffff" }, objects: styles.map((style, index) => ({
        id: "photo-" + index, type: "image", x: 20 + (index % 3) * 420, y: 20 + Math.floor(index / 3) * 340, width: 400, height: 300,
        content: { src: photoSources[index] }, style })) },
    ],
  };`;

const PHOTO_VIEWS = `[...document.querySelectorAll('#canvas .canvas-object[data-object-id^="photo-"] img')]`;

// Page code: from now on, each key and pointer press the page sees, with how many photos still waited
// for their result then, the time each photo first showed its result, and every picture the canvas
// and the slide cards loaded, with its pixels and the device pixels of its box.
const WATCH = `
  const photos = () => ${PHOTO_VIEWS};
  const waiting = (image) => image.hasAttribute("data-tarvo-raster-fx-pending");
  window.photoWatch = { inputs: [], adjusted: {}, painted: [] };
  document.addEventListener("load", ({ target }) => {
    if (target.tagName !== "IMG" || !target.closest("#canvas, #slidesList")) return;
    const box = target.getBoundingClientRect();
    const device = window.devicePixelRatio;
    window.photoWatch.painted.push({ source: target.getAttribute("src").slice(0, 48), pixels: target.naturalWidth * target.naturalHeight,
      shown: Math.round(box.width * device) * Math.round(box.height * device) });
  }, true);
  for (const type of ["keydown", "pointerdown"]) {
    document.addEventListener(type, (event) => window.photoWatch.inputs.push({ type, waiting: photos().filter(waiting).length, shown: photos().length }), true);
  }
  new MutationObserver(() => {
    for (const image of photos()) {
      const id = image.closest(".canvas-object").dataset.objectId;
      if (!(id in window.photoWatch.adjusted) && !waiting(image)) window.photoWatch.adjusted[id] = performance.now();
    }
  }).observe(document.getElementById("canvas"), { subtree: true, childList: true, attributes: true, attributeFilter: ["src", "data-tarvo-raster-fx-pending"] });
  return true;`;

// Page code: for each photo on the canvas, its size and the mean difference of each channel (colours
// weighed by their alpha) between what it shows and the adjusted picture the page itself computes at
// that size.
const COMPARE = `
  const core = TarvoPresentationCore;
  const pipeline = core.imagePipeline;
  const decoded = (address) => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("could not decode " + address.slice(0, 40)));
    image.src = address;
  });
  const pixels = (image, width, height) => {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0, width, height);
    return context.getImageData(0, 0, width, height).data;
  };
  const snapshot = TarvoSlidesEditor.getProjectSnapshot();
  const answers = [];
  for (const image of ${PHOTO_VIEWS}) {
    const id = image.closest(".canvas-object").dataset.objectId;
    const object = snapshot.slides[1].objects.find((candidate) => candidate.id === id);
    const shown = await decoded(image.getAttribute("src"));
    const { naturalWidth: width, naturalHeight: height } = shown;
    const config = pipeline.rasterConfig(core.imageAdjustmentStyleForRender(object.style), "full");
    const expected = await decoded(await pipeline.renderRaster(image.dataset.tarvoOriginalSrc, config, { width, height, fit: "fill", zoom: 1, manual: null }));
    const a = pixels(shown, width, height);
    const b = pixels(expected, width, height);
    // Colours as they show over the slide (each channel times its alpha), so a pixel colour removal
    // made all but transparent counts by what is seen of it; each compared as the mean of a block of
    // BLOCK × BLOCK pixels, since a photo's grain, reduced tenfold, keeps more or less of itself by how
    // it was reduced (the host's scaled decode averages it away, the engine's draw samples it).
    const BLOCK = 8;
    const blocks = (data) => {
      const means = new Float64Array(Math.ceil(width / BLOCK) * Math.ceil(height / BLOCK) * 4);
      const across = Math.ceil(width / BLOCK);
      for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
          const at = (y * width + x) * 4;
          const block = (Math.floor(y / BLOCK) * across + Math.floor(x / BLOCK)) * 4;
          for (let channel = 0; channel < 3; channel += 1) means[block + channel] += (data[at + channel] * data[at + 3]) / 255;
          means[block + 3] += data[at + 3];
        }
      }
      return means.map((value) => value / (BLOCK * BLOCK));
    };
    const [meansA, meansB] = [blocks(a), blocks(b)];
    let sum = 0;
    for (let index = 0; index < meansA.length; index += 1) sum += Math.abs(meansA[index] - meansB[index]);
    const seen = image.closest(".canvas-object").getBoundingClientRect().width * window.devicePixelRatio;
    answers.push({ id, width, height, seen, expected: [expected.naturalWidth, expected.naturalHeight], difference: sum / meansA.length });
  }
  return answers;`;

test("a slide of six adjusted phone photos opens at once and answers while its pictures are computed", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-adjusted-photos-");
  const file = path.join(folder, "photos.tslid");
  await host.answerFileDialog(file);
  await host.evaluate(`${DECK}${writeArchiveScript(null, "deck")}`);
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.id === "deck-photos";`), { timeout: 60000, what: "the opened deck" });
  const card = await settledCentre(host, "#slidesList .slide-card:nth-child(2) .slide-thumb", "the second slide's card");
  await host.evaluate(WATCH);
  clickAt(card);

  await t.test("the slide is shown at once, each photo with a picture", async () => {
    const shown = await until(() => host.evaluate(`const photos = ${PHOTO_VIEWS};
      return photos.length === 6 && photos.every((image) => image.getAttribute("src")) ? photos.length : null;`), { what: "the six photos on the canvas" });
    assert.equal(shown, 6);
  });

  await t.test("a key and a click are answered while the photos are computed", async () => {
    await host.evaluate(`window.photoWatch.inputs = []; return true;`);
    xdotool("key", "Escape");
    const canvas = await host.evaluate(`const box = document.getElementById("canvas").getBoundingClientRect();
      return { x: box.left + box.width * 0.99, y: box.top + box.height * 0.98 };`);
    clickAt(canvas);
    const inputs = await until(() => host.evaluate(`const seen = window.photoWatch.inputs;
      return seen.some((input) => input.type === "keydown") && seen.some((input) => input.type === "pointerdown") ? seen : null;`), { what: "the key and the click" });
    for (const input of inputs) assert.ok(input.waiting > 0, `${input.type} came after every photo was adjusted: ${JSON.stringify(inputs)}`);
  });

  await t.test("no picture the page painted held more than twice the pixels its box shows", async () => {
    await until(() => host.evaluate(`return Object.keys(window.photoWatch.adjusted).length === 6;`), { timeout: 120000, what: "six adjusted photos" });
    const painted = await host.evaluate(`return window.photoWatch.painted;`);
    assert.ok(painted.length >= 6, `the photos' pictures were seen loading: ${painted.length}`);
    // Rounding each side of a box to device pixels may add a pixel's row or column.
    const tooLarge = painted.filter((picture) => picture.shown > 1 && picture.pixels > 2.05 * picture.shown);
    assert.deepEqual(tooLarge, []);
    // The raster workers' pictures were decoded by the host, which refused none of them.
    assert.doesNotMatch(host.stderr, /refused a picture request/);
  });

  await t.test("each photo ends showing the adjusted picture at the size it is seen", async () => {
    await until(() => host.evaluate(`return Object.keys(window.photoWatch.adjusted).length === 6;`), { timeout: 120000, what: "six adjusted photos" });
    for (const answer of await host.evaluate(COMPARE)) {
      assert.deepEqual(answer.expected, [answer.width, answer.height], `${answer.id}: the size`);
      assert.ok(answer.width >= answer.seen - 1 && answer.width <= answer.seen * 1.5, `${answer.id}: ${answer.width} px wide in a frame seen ${answer.seen} px wide`);
      assert.ok(answer.difference <= 2, `${answer.id}: a channel differs by ${answer.difference.toFixed(2)} on average`);
    }
  });
});
