// Media in the real host window: a photo, a sound and a film picked through the host's file dialog, the
// photo adjusted in the panel (each step undone and redone), cropped by its frame's edge, flattened and
// compressed; the assets panel lists it with its use, a film above 80 MiB is refused before any bytes
// cross, the film nudged and the nudge undone; the saved project holds the final picture once and the
// original not at all, and the picture and the film show from their bytes before and after reopening.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { until, startEditor, signOwner } = require("./support/editor");
const { rgbPng } = require("./support/png");
const { dragBetween, clickAt, centreOf, xdotool } = require("./support/pointer");

// A photograph-like gradient.
const gradientPng = (width, height) => rgbPng(width, height, (x, y) => [(x * 255) / width, (y * 255) / height, ((x + y) * 97) % 256]);

const SELECTED = `const o = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.id === window.mediaPhotoId);
  return o ? { x: o.x, y: o.y, width: o.width, height: o.height, src: o.content.src.slice(0, 40), srcLength: o.content.src.length,
    fileName: o.content.fileName, naturalWidth: o.content.naturalWidth, brightness: o.style.imageBrightness,
    contrast: o.style.imageContrast, cropManual: o.style.cropManual } : null;`;

// The photo and the film as the canvas shows them, once both are loaded: from object addresses.
const shown = (filmId) => `const view = (id, tag) => document.querySelector('#canvas .canvas-object[data-object-id="' + id + '"] ' + tag);
  const photo = view(window.mediaPhotoId, "img");
  const film = view(${JSON.stringify(filmId)}, "video");
  if (!photo || !film || !photo.complete || !photo.naturalWidth || film.readyState < 1) return null;
  return { photo: photo.src.slice(0, 5), film: film.src.slice(0, 5), filmSize: [film.videoWidth, film.videoHeight] };`;

// Toasts stay three seconds, less than a poll of a busy host can take: every toast is noted as it
// appears, and a test reads what was shown rather than what is still there.
async function noteToasts(host) {
  await host.evaluate(`window.toastsShown = [];
    new MutationObserver((records) => { for (const record of records) for (const node of record.addedNodes) window.toastsShown.push(node.textContent); })
      .observe(document.getElementById("toastRegion"), { childList: true });
    return null;`);
  return () => host.evaluate(`return window.toastsShown.join(" | ");`);
}

function insert(host, kind) {
  return host.evaluate(`window.inserted = null; setTimeout(async () => {
    window.inserted = await TarvoSlidesEditor.execute("insert", { type: ${JSON.stringify(kind)} });
  }, 0); return null;`);
}

test("a photo, a sound and a film through the file dialog; the photo adjusted, cropped, flattened, compressed and saved once", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-media-"));
  const photo = path.join(folder, "photo.png");
  fs.writeFileSync(photo, gradientPng(1600, 1200));
  const sound = path.join(folder, "tone.mp3");
  fs.writeFileSync(sound, Buffer.from("ID3\u0003\u0000\u0000\u0000\u0000\u0000\u0000"));
  const film = path.join(folder, "clip.webm");
  execFileSync("ffmpeg", ["-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10", "-t", "1", "-c:v", "libvpx", "-y", film]);
  const filmBytes = fs.readFileSync(film);
  const bigFilm = path.join(folder, "big.mp4");
  fs.closeSync(fs.openSync(bigFilm, "w"));
  fs.truncateSync(bigFilm, 80 * 1024 * 1024 + 1);
  const saved = path.join(folder, "media.tslid");

  const host = await startEditor();
  t.after(() => host.stop());
  const toasts = await noteToasts(host);

  let cropped = null;
  let flattened = null;
  let filmId = "";
  const expectedShown = { photo: "blob:", film: "blob:", filmSize: [160, 120] };
  await t.test("the photo arrives at 480 x 360 in the middle of the page", async () => {
    await host.answerFileDialog(photo);
    await insert(host, "image");
    await until(() => host.evaluate("return window.inserted === true;"), { timeout: 60000, what: "the inserted photo" });
    await host.evaluate(`window.mediaPhotoId = [...TarvoSlidesEditor.getProjectSnapshot().slides[0].objects].pop().id; return null;`);
    const inserted = await host.evaluate(SELECTED);
    assert.deepEqual([inserted.width, inserted.height, inserted.x, inserted.y, inserted.naturalWidth], [480, 360, 400, 180, 1600]);
    assert.equal(inserted.fileName, "photo.png");
    assert.deepEqual(host.events.filter((event) => event.event === "fileDialog").at(-1).extensions, ["png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"]);
  });

  await t.test("two slider commits in the panel are each undone and redone on their own", async () => {
    await host.evaluate(`TarvoSlidesEditor.execute("image", { action: "adjust" }); return null;`);
    await until(() => host.evaluate(`const panel = document.getElementById("imageAdjustmentsPopover");
      return !panel.classList.contains("hidden") && panel.getBoundingClientRect().width > 300;`), { what: "the adjustments panel" });
    const slide = (id, value) => host.evaluate(`const input = document.getElementById(${JSON.stringify(id)});
      input.value = "${value}"; input.dispatchEvent(new Event("input", { bubbles: true }));
      input.dispatchEvent(new Event("change", { bubbles: true })); return document.getElementById(${JSON.stringify(id.replace("Range", "Value"))}).textContent;`);
    assert.equal(await slide("imageBrightnessRange", 130), "130%");
    assert.equal(await slide("imageContrastRange", 80), "80%");
    const values = async () => { const o = await host.evaluate(SELECTED); return [o.brightness, o.contrast]; };
    assert.deepEqual(await values(), [130, 80]);
    await host.evaluate(`TarvoSlidesEditor.execute("undo"); return null;`);
    await until(async () => (await values())[1] === 100, { what: "contrast undone" });
    assert.equal((await values())[0], 130);
    await host.evaluate(`TarvoSlidesEditor.execute("undo"); return null;`);
    await until(async () => (await values())[0] === 100, { what: "brightness undone" });
    await host.evaluate(`TarvoSlidesEditor.execute("redo"); TarvoSlidesEditor.execute("redo"); return null;`);
    await until(async () => String(await values()) === "130,80", { what: "both redone" });
  });

  await t.test("the frame's left edge dragged with the real pointer crops the picture", async () => {
    // Crop: the frame's left edge dragged 80 page px to the right with the real pointer, then Done.
    await host.evaluate(`TarvoSlidesEditor.execute("image", { action: "crop" }); return null;`);
    // The handle is taken where a press at its centre reaches it, not merely where it is drawn.
    const handle = await until(() => host.evaluate(`const node = document.querySelector(".image-crop-selection-box [data-handle='w']");
      if (!node || !document.querySelector(".image-crop-toolbar")) return null;
      const box = node.getBoundingClientRect();
      const page = document.getElementById("canvas").getBoundingClientRect();
      const centre = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      return box.width > 0 && document.elementFromPoint(centre.x, centre.y) === node ? { ...centre, scale: page.width / 1280 } : null;`),
    { what: "the crop handle under a press" });
    dragBetween(handle, { x: handle.x + 80 * handle.scale, y: handle.y }, 8);
    // The last moves of the drag may still be on their way on a busy machine: the frame is waited for at its end width.
    await until(async () => Math.abs((await host.evaluate(SELECTED)).width - 400) <= 4, { what: "the frame cropped to about 400 px" });
    await host.evaluate(`document.querySelector('.image-crop-toolbar [data-crop-action="done"]').click(); return null;`);
    await until(() => host.evaluate("return !document.querySelector('.image-crop-toolbar');"), { what: "the crop's end" });
    cropped = await host.evaluate(SELECTED);
    assert.equal(cropped.cropManual, true);
    assert.ok(Math.abs(cropped.width - 400) <= 4, `cropped to about 400 px, not ${cropped.width}`);
  });

  await t.test("flattening asks first, then bakes crop and adjustments into a picture of its own resolution", async () => {
    await host.evaluate(`document.getElementById("imageFlattenButton").click(); return null;`);
    await until(() => host.events.some((event) => event.event === "dialog" && /permanently/.test(event.text)), { what: "the flatten question" });
    await host.answerDialog(true);
    await until(async () => (await host.evaluate(SELECTED)).fileName === "photo-flattened.png", { timeout: 60000, what: "the flattened picture" });
    flattened = await host.evaluate(SELECTED);
    // The picture keeps its own resolution: 1600 px across the 480 px frame it filled before the crop.
    const density = Math.max(1600 / cropped.width, 1200 / cropped.height);
    assert.deepEqual([flattened.brightness, flattened.cropManual, flattened.naturalWidth], [100, false, Math.round(cropped.width * density)]);
  });

  await t.test("compressing scales it to twice its frame; a second run finds nothing to do", async () => {
    await host.evaluate(`window.compressed = TarvoSlidesEditor.execute("compress-selected-picture"); return null;`);
    await until(() => host.evaluate("return window.compressed.then((value) => value);"), { timeout: 60000, what: "the compressed picture" });
    const compressed = await host.evaluate(SELECTED);
    assert.ok(compressed.srcLength < flattened.srcLength, "the compressed picture is smaller");
    assert.match(await toasts(), /Compressed 1 picture\(s\)\./);
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("compress-all-pictures");`), false);
    assert.match(await toasts(), /Pictures are already optimized\./);
  });

  await t.test("a sound and a film join the slide; a film above 80 MiB is refused at once", async () => {
    await host.answerFileDialog(sound);
    await insert(host, "audio");
    await until(() => host.evaluate("return window.inserted === true;"), { what: "the inserted sound" });
    await host.answerFileDialog(film);
    await insert(host, "video");
    await until(() => host.evaluate("return window.inserted === true;"), { what: "the inserted film" });
    const count = () => host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.length;");
    const before = await count();
    await host.answerFileDialog(bigFilm);
    await insert(host, "video");
    await until(() => host.evaluate("return window.inserted !== null;"), { what: "the refused insertion" });
    assert.match(await toasts(), /The file is too large to embed in the project\./);
    assert.equal(await count(), before, "nothing inserted");
    const kinds = await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
      .map((o) => o.type + " " + String(o.content.src || "").slice(5, String(o.content.src || "").indexOf(";")));`);
    assert.deepEqual(kinds.slice(-3), ["image image/png", "audio audio/mpeg", "video video/webm"]);
  });

  await t.test("the film is selected with a click and nudged with the arrow key; the nudge is undone", async () => {
    filmId = await host.evaluate("return [...TarvoSlidesEditor.getProjectSnapshot().slides[0].objects].pop().id;");
    const filmX = () => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === ${JSON.stringify(filmId)}).x;`);
    const startX = await filmX();
    clickAt(await centreOf(host, `#canvas .canvas-object[data-object-id="${filmId}"]`));
    await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionType === "video";`), { what: "the film selected" });
    xdotool("key", "Right");
    await until(async () => (await filmX()) > startX, { what: "the film nudged" });
    await host.evaluate(`TarvoSlidesEditor.execute("undo"); return null;`);
    await until(async () => (await filmX()) === startX, { what: "the nudge undone" });
    assert.deepEqual(await until(() => host.evaluate(shown(filmId)), { what: "the picture and the film shown" }), expectedShown);
  });

  await t.test("the assets panel lists the picture with its one use", async () => {
    await host.evaluate(`document.querySelector("#imageAdjustmentsPopover [data-image-adjustments-close]").click();
      document.querySelector('.inspector-panel [data-tab="assets"]').click(); return null;`);
    const card = await until(() => host.evaluate(`const card = [...document.querySelectorAll("#assetsList .asset-card")]
      .find((node) => node.textContent.includes("photo-flattened.png"));
      return card && document.getElementById("assetsTab").classList.contains("active") ? card.textContent : null;`), { what: "the asset card" });
    assert.match(card, /1 use/);
  });

  await t.test("saved, the final picture is in the project once and the original photo not at all", async () => {
    await host.answerFileDialog(saved);
    await host.evaluate(`window.saving = TarvoSlidesEditor.execute("file-save"); return null;`);
    await signOwner(host);
    assert.equal(await host.evaluate("return await window.saving;"), true);
    const json = execFileSync("unzip", ["-p", saved, "presentation.json"], { maxBuffer: 256 * 1024 * 1024 }).toString("utf8");
    const finalSource = await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === window.mediaPhotoId).content.src;`);
    assert.equal(json.split(finalSource.slice(22, 2022)).length - 1, 1, "the picture is stored once");
    assert.equal(json.includes(fs.readFileSync(photo).toString("base64").slice(0, 2000)), false, "the original is gone");
    assert.equal(json.includes(`"data:video/webm;base64,${filmBytes.toString("base64")}"`), true, "the film is saved as its data address");
  });

  await t.test("reopened, the picture and the film show again from their bytes", async () => {
    await host.answerFileDialog(saved);
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
    await until(() => host.evaluate(`return (await tarvoDesktop.getProjectPath()) === ${JSON.stringify(saved)}
      && TarvoSlidesEditor.getState().canUndo === false;`), { timeout: 60000, what: "the reopened project" });
    assert.deepEqual(await until(() => host.evaluate(shown(filmId)), { what: "the reopened picture and film shown" }), expectedShown);
  });
});

// WebKitGTK encodes no WebP: a WebP that compressing would scale down stays as it is rather than turning
// into a PNG, and compress-all says nothing was left to do.
test("a large WebP picture stays untouched by compress-all in WebKitGTK", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-webp-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const picture = path.join(folder, "chart.webp");
  execFileSync("ffmpeg", ["-v", "error", "-f", "lavfi", "-i", "testsrc2=size=3000x2000", "-frames:v", "1", "-c:v", "libwebp", "-y", picture]);
  const host = await startEditor();
  t.after(() => host.stop());
  const toasts = await noteToasts(host);
  await host.answerFileDialog(picture);
  await insert(host, "image");
  await until(() => host.evaluate("return window.inserted === true;"), { timeout: 60000, what: "the inserted picture" });
  const source = `const o = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1);
    return { head: o.content.src.slice(0, 23), length: o.content.src.length, naturalWidth: o.content.naturalWidth, width: o.width };`;
  const before = await host.evaluate(source);
  assert.equal(before.head, "data:image/webp;base64,");
  assert.ok(before.naturalWidth > 2 * before.width, "the picture is large enough to be scaled down");
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("compress-all-pictures");`), false);
  await until(async () => (await toasts()).split(" | ").includes("Pictures are already optimized."), { what: "the nothing-to-do toast" });
  assert.deepEqual(await host.evaluate(source), before);
});
