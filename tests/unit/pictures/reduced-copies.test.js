"use strict";
// Unadjusted pictures seen much smaller than their pixels: which ones the page asks the raster workers
// for a reduced copy of, and how those copies are shared between the canvas and the slide cards like
// the adjusted results are, without ever letting go of the document's own picture. The media store
// holds photos, and drawings (SVG) where the address says so.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");
const { assemblyParts } = require("../../../scripts/build-web");

const CORE = "editor/assets/js/presentation-core";

// The core on a page that loaded it from a file, so it starts raster workers: fakes that keep each
// job until the test answers it. Object addresses are numbered.
function pageWithWorkers() {
  const jobs = [];
  const revoked = [];
  const reads = [];
  const scope = loadFragments(CORE, assemblyParts(CORE), ["applyImageRasterEffects", "clearRasterCache", "imageRasterSize", "holdRasterResults"], {
    scripts: ["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js"],
    beforeScripts(page) {
      Object.defineProperty(page.document, "currentScript", { value: { src: "https://tarvo.localhost/editor/assets/js/presentation-core.js" } });
      page.Worker = class {
        postMessage(message) {
          jobs.push({ message, answer: (result, more = {}) => this.onmessage({ data: { id: message.id, result, ...more } }) });
        }
      };
      let made = 0;
      page.URL.createObjectURL = () => `blob:copy-${(made += 1)}`;
      page.URL.revokeObjectURL = (address) => revoked.push(address);
      page.TarvoSlidoraMediaStore = { blobOf: (address) => ({ type: address.includes("drawing") ? "image/svg+xml" : "image/jpeg", arrayBuffer: async () => {
        reads.push(address);
        return new ArrayBuffer(8);
      } }) };
    },
  });
  const picture = (source) => {
    const image = scope.window.document.createElement("img");
    image.dataset.tarvoOriginalSrc = source;
    return image;
  };
  return { ...scope, jobs, revoked, reads, picture };
}

// Lets the page's promises run their course.
const settle = () => new Promise((resolve) => setImmediate(resolve));

test("a reduced copy is asked for where the frame shows less than half of a photo's pixels, or its size is unknown", async () => {
  const page = pageWithWorkers();
  const frame = { width: 400, height: 300, scale: 1 };
  const cases = [
    ["a phone photo on the canvas", {}, { ...frame, natural: { width: 4000, height: 3000 } }, true],
    ["a picture twice its frame", {}, { ...frame, natural: { width: 800, height: 600 } }, false],
    ["the same picture in a slide card", {}, { ...frame, scale: 0.25, natural: { width: 800, height: 600 } }, true],
    ["a phone photo zoomed thrice in its frame", { cropZoom: 300 }, { ...frame, natural: { width: 1000, height: 750 } }, false],
    ["a phone photo stretched by hand to twice the frame", { cropManual: true, cropImageWidth: 2000, cropImageHeight: 1500 },
      { ...frame, natural: { width: 4000, height: 3000 } }, false],
    ["a picture whose size the document does not hold", {}, { ...frame, natural: { width: 0, height: 0 } }, true],
    ["a phone photo drawn for an export (no frame)", {}, null, false],
    ["a large drawing", {}, { ...frame, natural: { width: 4000, height: 3000 } }, false],
  ];
  for (const [name, style, view, wanted] of cases) {
    const source = `blob:medium-${name}`;
    const image = page.picture(source);
    page.applyImageRasterEffects(image, style, { view });
    await settle();
    assert.equal(page.jobs.length, wanted ? 1 : 0, name);
    // A photo its copy is wanted for is never decoded whole meanwhile.
    assert.equal(image.getAttribute("src") === source, !wanted, `${name}: the picture itself is shown meanwhile only where no copy is wanted`);
    assert.equal(image.hasAttribute("data-tarvo-raster-fx-pending"), wanted, name);
    if (wanted) {
      const { config, target } = page.jobs[0].message;
      assert.equal(config.noise + config.block, 0, `${name}: a copy with no settings`);
      assert.equal(Math.round(target.width), view.width * view.scale, `${name}: made for the frame`);
    }
    page.jobs.splice(0);
  }
});

test("at any zoom and device pixel ratio, a copy holds the pixels its frame shows and at most the square root of two times them", async () => {
  const page = pageWithWorkers();
  for (const scale of [0.1, 0.3, 0.5, 0.733, 0.99, 1, 1.5, 2.2, 3.9]) {
    page.applyImageRasterEffects(page.picture(`blob:medium-${scale}`), {}, { view: { width: 400, height: 300, scale, natural: { width: 8000, height: 6000 } } });
    await settle();
    const [{ message: { target }, answer }] = page.jobs.splice(0);
    answer(null);
    const held = (target.width * target.height) / (400 * scale * 300 * scale);
    assert.ok(held >= 1 - 1e-9 && held <= Math.SQRT2 + 1e-9, `at ${scale} device pixels a page pixel the copy holds ${held.toFixed(3)} times the pixels shown`);
  }
});

// The size asked of the decoder is the whole photo at the scale its box shows it: a crop zoomed twice
// shows a quarter of the photo at twice the scale, so the photo is decoded at twice the box's pixels.
test("the size a photo is decoded at counts the crop's zoom and the device pixels, and no more", async () => {
  const page = pageWithWorkers();
  const photo = { width: 4000, height: 3000 };
  const box = { width: 400, height: 300, scale: 1, natural: photo };
  const cases = [
    ["uncropped", {}, box, [400, 300]],
    ["cropped to a quarter (zoomed twice)", { cropZoom: 200 }, box, [800, 600]],
    ["zoomed twice at two device pixels a page pixel", { cropZoom: 200 }, { ...box, scale: 2 }, [1600, 1200]],
    ["zoomed twice in a slide card", { cropZoom: 200 }, { ...box, scale: 0.25 }, [200, 150]],
    ["zoomed thrice in a wide box it covers", { objectFit: "cover", cropZoom: 300 }, { ...box, height: 200 }, [1200, 900]],
    ["contained in a square box, zoomed twice", { objectFit: "contain", cropZoom: 200 }, { ...box, height: 400 }, [800, 600]],
    ["stretched to its box, zoomed twice", { objectFit: "fill", cropZoom: 200 }, box, [800, 600]],
    ["zoomed out to half", { cropZoom: 50 }, box, [200, 150]],
    ["cropped by hand to three times the box", { cropManual: true, cropImageWidth: 1200, cropImageHeight: 900, cropImageX: -400, cropImageY: -300 }, box, [1200, 900]],
  ];
  for (const [name, style, view, [width, height]] of cases) {
    page.applyImageRasterEffects(page.picture(`blob:medium-${name}`), style, { view });
    await settle();
    const [{ message: { config, target }, answer }] = page.jobs.splice(0);
    answer(null);
    assert.deepEqual({ ...page.imageRasterSize(photo.width, photo.height, config, target) }, { width, height, block: 0 }, name);
  }
});

test("a reduced copy serves every view of its frame, the picture itself answers where no copy is worth it, and neither is let go while the document holds it", async () => {
  const page = pageWithWorkers();
  const frame = { width: 400, height: 300, scale: 1 };
  const shown = async (source, style, view) => {
    const image = page.picture(source);
    const done = page.applyImageRasterEffects(image, style, { view });
    await settle();
    return { image, done };
  };
  const canvas = await shown("blob:medium-photo", {}, frame);
  assert.equal(page.jobs.length, 1);
  page.jobs.shift().answer(new page.window.Blob(["copy"]));
  await canvas.done;
  assert.deepEqual([canvas.image.getAttribute("src"), canvas.image.hasAttribute("data-tarvo-raster-fx-pending")], ["blob:copy-1", false]);

  for (const [name, view] of [["the slide card", { ...frame, scale: 0.25 }], ["the slide visited again", frame]]) {
    const again = await shown("blob:medium-photo", {}, view);
    assert.deepEqual([again.image.getAttribute("src"), page.jobs.length], ["blob:copy-1", 0], name);
  }
  const adjusted = await shown("blob:medium-photo", { imageNoise: 20 }, frame);
  assert.equal(page.jobs.length, 1, "the adjusted picture has a result of its own");
  assert.equal(adjusted.image.getAttribute("src"), "blob:copy-1", "the copy stands in for the adjusted result on its way");
  page.jobs.shift().answer(new page.window.Blob(["adjusted"]));
  await adjusted.done;

  const small = await shown("blob:medium-small", {}, frame);
  assert.equal(page.jobs.length, 1);
  page.jobs.shift().answer(null);
  await small.done;
  assert.deepEqual([small.image.getAttribute("src"), small.image.hasAttribute("data-tarvo-raster-fx-pending")], ["blob:medium-small", false]);
  const smallAgain = await shown("blob:medium-small", {}, frame);
  assert.deepEqual([smallAgain.image.getAttribute("src"), page.jobs.length], ["blob:medium-small", 0], "the answer is kept");

  page.clearRasterCache();
  assert.deepEqual(page.revoked.sort(), ["blob:copy-1", "blob:copy-2"]);
});

test("a copy named by slides handed to another view to paint is let go only once the hold on the results ends", async () => {
  const page = pageWithWorkers();
  const image = page.picture("blob:medium-photo");
  const done = page.applyImageRasterEffects(image, {}, { view: { width: 400, height: 300, scale: 1 } });
  await settle();
  page.jobs.shift().answer(new page.window.Blob(["copy"]));
  await done;
  const release = page.holdRasterResults();
  page.clearRasterCache();
  assert.deepEqual(page.revoked, [], "the slide's markup still names it");
  release();
  release();
  assert.deepEqual(page.revoked, ["blob:copy-1"]);
});

test("an adjusted photo seen small with nothing to stand in for it shows its reduced copy while its result is made, never the photo itself", async () => {
  const frame = { width: 400, height: 300, scale: 1, natural: { width: 4000, height: 3000 } };
  for (const [name, firstAnswered] of [["the copy first", "copy"], ["the result first", "result"]]) {
    const page = pageWithWorkers();
    const source = `blob:medium-${name}`;
    const image = page.picture(source);
    const done = page.applyImageRasterEffects(image, { imageNoise: 20 }, { view: frame });
    await settle();
    assert.notEqual(image.getAttribute("src"), source, `${name}: the photo is not shown meanwhile`);
    const [result, copy] = page.jobs.splice(0);
    assert.deepEqual([result.message.config.noise, copy.message.config.noise], [20, 0], `${name}: the result, then the copy the workers make first`);
    const answers = { copy: () => copy.answer(new page.window.Blob(["copy"])), result: () => result.answer(new page.window.Blob(["result"])) };
    answers[firstAnswered]();
    await settle();
    if (firstAnswered === "copy") assert.equal(image.hasAttribute("data-tarvo-raster-fx-pending"), true, `${name}: still waiting for the result`);
    answers[firstAnswered === "copy" ? "result" : "copy"]();
    await done;
    await settle();
    const shown = image.getAttribute("src");
    assert.equal(image.hasAttribute("data-tarvo-raster-fx-pending"), false, name);
    assert.equal(page.revoked.includes(shown), false, name);
    assert.equal(shown, firstAnswered === "copy" ? "blob:copy-2" : "blob:copy-1", `${name}: the result is what stays shown`);
  }
});

test("a photo's bytes are read once and go to the workers with its first jobs only; later jobs bring what the host holds, and the bytes again once it let go", async () => {
  const page = pageWithWorkers();
  page.applyImageRasterEffects(page.picture("blob:medium-adjusted"), { imageNoise: 20 }, { view: { width: 400, height: 300, scale: 1, natural: { width: 4000, height: 3000 } } });
  await settle();
  assert.deepEqual(page.jobs.splice(0).map((job) => job.message.bytes.byteLength), [8, 8], "the result and its stand-in each bring a copy");
  assert.deepEqual(page.reads, ["blob:medium-adjusted"], "of the bytes read once");

  const held = { digest: "ab".repeat(32), width: 4000, height: 3000 };
  // Each in a frame of its own, so none is served by another's copy.
  const asked = async (width) => {
    const image = page.picture("blob:medium-photo");
    const done = page.applyImageRasterEffects(image, {}, { view: { width, height: 300, scale: 1, natural: { width: 4000, height: 3000 } } });
    await settle();
    return { image, done, job: page.jobs.shift() };
  };
  const first = await asked(400);
  assert.equal(first.job.message.bytes.byteLength, 8, "the first job brings the bytes");
  first.job.answer(new page.window.Blob(["copy"]), { held });
  await first.done;

  const card = await asked(300);
  assert.deepEqual([card.job.message.bytes, { ...card.job.message.held }], [undefined, held], "the next one what the host holds");
  card.job.answer(undefined, { wantsBytes: true });
  await settle();
  const again = page.jobs.shift();
  assert.deepEqual([again.message.bytes.byteLength, again.message.held], [8, undefined], "asked again with the bytes once the host let go");
  again.answer(new page.window.Blob(["card"]), { held });
  await card.done;
  assert.equal(card.image.getAttribute("src"), "blob:copy-2");
});
