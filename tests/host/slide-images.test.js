// Pictures of slides in the real host: the host paints a slide at the output size and answers PNG,
// JPEG or WebP; a picture larger than one painting is joined from bands; "all slides" writes a
// stored ZIP of numbered pictures, whose photos the hidden view loads from the editor's blob
// addresses (the media store's where it holds them); the same slides asked for again are not painted
// again; and the export dialog writes the current slide at 200 %. One editor window serves every
// case. (The largest allowed picture is timed in bench/.)
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startEditorWithFolder, exportOutcome, until, openDocumentThroughHost } = require("./support/editor");
const { PNG_PIXELS, noisePngAddress } = require("./support/png");
const { QUARTERS, QUARTERS_PHOTO_SCRIPT } = require("./support/phone-photos");

// A deck of full-slide rectangles; `split` gives each slide a second colour on its lower half.
function deck(colours, { width = 1280, height = 720, split = null } = {}) {
  const box = (id, y, h, fill) => ({ id, type: "shape", x: 0, y, width, height: h, content: { shape: "rectangle" }, style: { fill, strokeWidth: 0 } });
  return {
    metadata: { id: "deck-images", title: "Images" },
    settings: { width, height },
    master: { objects: [], topObjects: [] },
    slides: colours.map((colour, index) => ({
      id: `slide-${index + 1}`,
      name: `Scene ${index + 1}`,
      background: { color: "#ffffff" },
      objects: split ? [box(`top-${index}`, 0, height / 2, colour), box(`bottom-${index}`, height / 2, height / 2, split)]
        : [box(`box-${index}`, 0, height, colour)],
    })),
  };
}

// Page code: decodes a picture given in Base64 and answers its size and the colours at the given
// points (fractions of width and height), read from a small copy drawn on a canvas.
const DECODE = `
  async function decoded(base64, type, points) {
    const bytes = TarvoOfficePlatform.base64Bytes(base64);
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    try {
      const picture = new Image();
      picture.src = url;
      await picture.decode();
      const canvas = document.createElement("canvas");
      canvas.width = 200;
      canvas.height = 200;
      const context = canvas.getContext("2d");
      context.drawImage(picture, 0, 0, 200, 200);
      const colours = points.map(([x, y]) => [...context.getImageData(Math.floor(x * 199), Math.floor(y * 199), 1, 1).data]);
      return { width: picture.naturalWidth, height: picture.naturalHeight, colours };
    } finally {
      URL.revokeObjectURL(url);
    }
  }`;

const MAGIC = { png: ["89504e470d0a1a0a", 0], jpg: ["ffd8ff", 0], webp: ["57454250", 8] };
const TYPES = { png: "image/png", jpg: "image/jpeg", webp: "image/webp" };
const close = (colour, expected, tolerance = 12) => colour.slice(0, 3).every((value, index) => Math.abs(value - expected[index]) <= tolerance);

test("slide pictures from the host", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-slide-images-");

  await t.test("a 1280 × 720 slide at 150 % comes back at 1920 × 1080 in each format", async () => {
    const answers = await host.evaluate(`${DECODE}
      const rendered = TarvoSlidoraNativeExport.renderSlides(${JSON.stringify(deck(["#ff0000"]))});
      const { value: slide } = await rendered.next();
      await rendered.return();
      const answers = {};
      for (const format of ["png", "jpg", "webp"]) {
        const base64 = await TarvoHostInterface.invoke("export_slide_image",
          { html: slide.html, width: slide.width, height: slide.height, percent: 150, format, quality: 90 });
        answers[format] = { head: base64.slice(0, 24), picture: await decoded(base64, ${JSON.stringify(TYPES)}[format], [[0.5, 0.5], [0.01, 0.99]]) };
      }
      return answers;`);
    for (const [format, [magic, at]] of Object.entries(MAGIC)) {
      const { head, picture } = answers[format];
      assert.equal(Buffer.from(head, "base64").subarray(at, at + magic.length / 2).toString("hex"), magic, format);
      assert.deepEqual([picture.width, picture.height], [1920, 1080], format);
      for (const colour of picture.colours) assert.ok(close(colour, [255, 0, 0]), `${format}: ${colour}`);
    }
  });

  await t.test("a picture of more than one painting, 3000 × 3000 at 140 %, is joined whole from its bands", async () => {
    const picture = await host.evaluate(`${DECODE}
      const rendered = TarvoSlidoraNativeExport.renderSlides(${JSON.stringify(deck(["#ff0000"], { width: 3000, height: 3000, split: "#0000ff" }))});
      const { value: slide } = await rendered.next();
      await rendered.return();
      const base64 = await TarvoHostInterface.invoke("export_slide_image",
        { html: slide.html, width: 3000, height: 3000, percent: 140, format: "jpg", quality: 80 });
      return decoded(base64, "image/jpeg", [[0.5, 0.02], [0.5, 0.48], [0.5, 0.52], [0.5, 0.98], [0.99, 0.3], [0.99, 0.95]]);`);
    // 4200 rows: a band of 3920 (28 × 140), then 280 more; the last point lies in the second band.
    assert.deepEqual([picture.width, picture.height], [4200, 4200]);
    const expected = [[255, 0, 0], [255, 0, 0], [0, 0, 255], [0, 0, 255], [255, 0, 0], [0, 0, 255]];
    picture.colours.forEach((colour, index) => assert.ok(close(colour, expected[index]), `point ${index}: ${colour}`));
  });

  await t.test("slides painted together in one view give the pixels each gives alone", async () => {
    // Text, and a circle that reaches past the slide's lower edge, where one slide meets the next.
    const slides = deck(["#ff0000", "#00aa55", "#2244ff"]);
    slides.slides.forEach((slide, index) => slide.objects.push(
      { id: `text-${index}`, type: "text", x: 40, y: 600, width: 900, height: 110, content: { text: `Slide ${index + 1} ends here` },
        style: { fontSize: 64, color: "#111111" } },
      { id: `dot-${index}`, type: "shape", x: 1000, y: 560, width: 300, height: 300, content: { shape: "ellipse" }, style: { fill: "#ffee00" } }));
    const differences = await host.evaluate(`${PNG_PIXELS}
      const slides = [];
      for await (const slide of TarvoSlidoraNativeExport.renderSlides(${JSON.stringify(slides)})) slides.push(slide);
      const request = { width: 1280, height: 720, percent: 150, format: "png", quality: 92 };
      const together = await TarvoHostInterface.invoke("export_slide_images", { ...request, html: slides.map((slide) => slide.html).join(""), count: 3 });
      const differences = [];
      for (const [index, slide] of slides.entries()) {
        const alone = await pngPixels(await TarvoHostInterface.invoke("export_slide_image", { ...request, html: slide.html }));
        const batched = await pngPixels(together[index]);
        let differing = 0;
        for (let at = 0; at < alone.data.length; at += 1) if (alone.data[at] !== batched.data[at]) differing += 1;
        differences.push({ alone: [alone.width, alone.height], batched: [batched.width, batched.height], differing });
      }
      return differences;`);
    assert.equal(differences.length, 3);
    for (const difference of differences) assert.deepEqual(difference, { alone: [1920, 1080], batched: [1920, 1080], differing: 0 });
  });

  await t.test("all slides of a three-slide deck become a stored ZIP of numbered pictures", async () => {
    const file = path.join(folder, "deck.zip");
    await host.answerFileDialog(file);
    const result = await host.evaluate(`return tarvoDesktop.exportAllSlideImages(${JSON.stringify(deck(["#ff0000", "#00ff00", "#0000ff"]))},
      "png", "Images", { percent: 50 });`);
    assert.deepEqual(result, { canceled: false, path: file, count: 3 });
    const listing = execFileSync("unzip", ["-v", file], { encoding: "utf8" });
    const names = [...listing.matchAll(/\s(0\d - Scene \d\.png)$/gm)].map((match) => match[1]);
    assert.deepEqual(names, ["01 - Scene 1.png", "02 - Scene 2.png", "03 - Scene 3.png"]);
    assert.equal((listing.match(/\bStored\b/g) || []).length, 3, listing);
  });

  // Noise, so the data address is long enough to travel as a blob address.
  const photos = deck(["#ffffff", "#ffffff"]);
  photos.metadata.id = "deck-photos";
  photos.slides.forEach((slide, index) => slide.objects.push({ id: `photo-${index}`, type: "image", x: 200 + index * 300, y: 100,
    width: 640, height: 480, content: { src: noisePngAddress(160, 120) } }));
  // A document handed to the export as it is: its photos' addresses are made for the run. The editor's
  // own document: its photos are the media store's, whose addresses the run borrows and leaves alive.
  const routes = [
    { name: "addresses made for the run", document: async () => JSON.stringify(photos) },
    { name: "the editor's media store", document: async () => {
      await openDocumentThroughHost(host, path.join(folder, "photos.tslid"), photos);
      return "TarvoSlidesEditor.getProjectSnapshot()";
    } },
  ];
  for (const route of routes) {
    await t.test(`photos the hidden view loads by blob addresses (${route.name}) paint as their data addresses do`, async () => {
      const source = await route.document();
      const file = path.join(folder, "photos.zip");
      await host.answerFileDialog(file);
      const result = await host.evaluate(`return tarvoDesktop.exportAllSlideImages(${source}, "png", "Photos", {});`);
      assert.equal(result.count, 2);
      const exported = ["01 - Scene 1.png", "02 - Scene 2.png"].map((name) => execFileSync("unzip", ["-p", file, name]).toString("base64"));
      const differences = await host.evaluate(`${PNG_PIXELS}
        const differences = [];
        let index = 0;
        for await (const slide of TarvoSlidoraNativeExport.renderSlides(${JSON.stringify(photos)})) {
          const alone = await pngPixels(await TarvoHostInterface.invoke("export_slide_image",
            { html: slide.html, width: 1280, height: 720, percent: 100, format: "png", quality: 92 }));
          const batched = await pngPixels(${JSON.stringify(exported)}[index]);
          let differing = 0;
          for (let at = 0; at < alone.data.length; at += 1) if (alone.data[at] !== batched.data[at]) differing += 1;
          differences.push({ photo: slide.html.includes("data:image/png"), size: [batched.width, batched.height], differing });
          index += 1;
        }
        return differences;`);
      assert.deepEqual(differences, Array(2).fill({ photo: true, size: [1280, 720], differing: 0 }));
    });
  }

  await t.test("the same slides asked for again are encoded from what was painted, byte for byte as painting gives", async () => {
    const same = await host.evaluate(`
      const slides = [];
      for await (const slide of TarvoSlidoraNativeExport.renderSlides(${JSON.stringify(photos)})) slides.push(slide);
      const request = { width: 1280, height: 720, percent: 100, quality: 85 };
      const batch = { ...request, html: slides.map((slide) => slide.html).join(""), count: slides.length };
      const png = await TarvoHostInterface.invoke("export_slide_images", { ...batch, format: "png" });
      const jpeg = await TarvoHostInterface.invoke("export_slide_images", { ...batch, format: "jpg" });
      const pngAgain = await TarvoHostInterface.invoke("export_slide_images", { ...batch, format: "png" });
      const alone = [];
      for (const slide of slides) alone.push(await TarvoHostInterface.invoke("export_slide_image", { ...request, html: slide.html, format: "jpg" }));
      return { jpeg: jpeg.map((picture, index) => picture === alone[index]), png: png.map((picture, index) => picture === pngAgain[index]) };`);
    assert.deepEqual(same, { jpeg: [true, true], png: [true, true] });
  });

  await t.test("the media store's photo addresses still load after an export borrowed them", async () => {
    const loads = await host.evaluate(`
      const address = TarvoSlidoraMediaStore.objectAddressOf(TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[1].content.src);
      const picture = new Image();
      picture.src = address;
      await picture.decode();
      return [address.slice(0, 5), picture.naturalWidth, picture.naturalHeight];`);
    assert.deepEqual(loads, ["blob:", 160, 120]);
  });

  await t.test("a phone photo is painted into its slide picture from a copy of the size it is seen at, in its own colours", async () => {
    const file = path.join(folder, "photo.png");
    await host.answerFileDialog(file);
    const result = await host.evaluate(`${QUARTERS_PHOTO_SCRIPT}
      const deck = { metadata: { id: "deck-phone", title: "Phone" }, settings: { width: 1280, height: 720 }, master: { objects: [], topObjects: [] },
        slides: [{ id: "s1", name: "Phone", background: { color: "#ffffff" }, objects: [{ id: "p", type: "image", x: 100, y: 100, width: 400, height: 300,
          content: { src: photo, naturalWidth: 4000, naturalHeight: 3000 } }] }] };
      return tarvoDesktop.exportAllSlideImages(deck, "png", "Phone", { percent: 50 });`);
    assert.equal(result.count, 1);
    // The hidden view that painted it waits, loaded with the slide, for a next job.
    const painted = [];
    for (const label of await host.parkedWindows()) {
      painted.push(...await host.evaluate(`return [...document.querySelectorAll('#root [data-object-id="p"] img')].map((picture) => ({
        natural: picture.naturalWidth * picture.naturalHeight, box: picture.getBoundingClientRect().width * picture.getBoundingClientRect().height }));`, label));
    }
    // The box is 400 × 300 page pixels, painted at 50 %.
    assert.equal(painted.length, 1, JSON.stringify(painted));
    assert.ok(painted[0].natural > 0 && painted[0].natural <= 2 * 200 * 150, `a picture of ${painted[0].natural} pixels painted into 200 × 150`);
    const picture = await host.evaluate(`${DECODE}
      return decoded(${JSON.stringify(fs.readFileSync(file).toString("base64"))}, "image/png",
        ${JSON.stringify([[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]].map(([x, y]) => [(100 + 400 * x) / 1280, (100 + 300 * y) / 720]))});`);
    assert.deepEqual([picture.width, picture.height], [640, 360]);
    picture.colours.forEach((colour, index) => assert.ok(close(colour, QUARTERS[index]), `quarter ${index}: ${colour} against ${QUARTERS[index]}`));
  });

  await t.test("the export dialog writes the current slide at 200 % as a picture of twice its size", async () => {
    await host.evaluate(`await TarvoSlidesEditor.execute("page-add"); return null;`);
    const size = await host.evaluate(`const snapshot = TarvoSlidesEditor.getProjectSnapshot();
      return [snapshot.settings.width, snapshot.settings.height];`);
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-export"), 0); return null;`);
    const formats = await until(() => host.evaluate(`
      const dialog = document.getElementById("exportDialog");
      if (dialog.classList.contains("hidden")) return null;
      return [...document.getElementById("exportFormatSelect").options].filter((option) => !option.hidden).map((option) => option.value);`),
    { what: "the export dialog" });
    assert.deepEqual(formats, ["pdf", "png", "jpg", "webp"]);
    const file = path.join(folder, "slide.png");
    await host.answerFileDialog(file);
    await host.evaluate(`
      const select = document.getElementById("exportFormatSelect");
      select.value = "png";
      select.dispatchEvent(new Event("change"));
      document.getElementById("exportImageScope").value = "current";
      const percent = document.getElementById("exportImagePercent");
      percent.value = "200";
      percent.dispatchEvent(new Event("input"));
      setTimeout(() => document.getElementById("confirmExportButton").click(), 0);
      return null;`);
    const status = await exportOutcome(host);
    assert.deepEqual(status, ["Export complete.", ""]);
    const bytes = fs.readFileSync(file);
    assert.equal(bytes.subarray(0, 8).toString("hex"), MAGIC.png[0]);
    assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [size[0] * 2, size[1] * 2], "the PNG header's size");
  });
});
