// The editor's preview command in the real host: it opens the window "slidora-preview", whose page plays
// the editor's document from the chosen slide under the title the editor gave it, while the editor keeps
// its own page (no in-window preview), and shows a phone photo from the host's decode at the size its
// box is seen at, never the whole photo.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");
const { clickAt, settledCentre } = require("./support/pointer");
const { until } = require("./support/waits");
const { noisePngAddress } = require("./support/png");
const { QUARTERS, QUARTERS_PHOTO_SCRIPT } = require("./support/phone-photos");

// The preview page once its runtime is mounted (and, when given, under `title`): the window title and
// the slide it shows.
function previewShown(host, title = null) {
  return until(() => host.evaluate(`
    const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
    if (!stage || (${JSON.stringify(title)} !== null && document.title !== ${JSON.stringify(title)})) return null;
    const error = document.getElementById("previewWindowError");
    return { title: document.title, slide: stage.getAttribute("aria-label"), error: error.hidden ? null : error.textContent };`,
  "slidora-preview"), { tolerate: true, what: "the preview's first slide" });
}

async function closePreview(host) {
  await host.evaluate(`setTimeout(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })), 50); return null;`, "slidora-preview");
  await until(() => host.evaluate("return false;", "slidora-preview").catch(() => true), { what: "the preview window to close" });
}

test("the editor's preview command opens the preview window from the beginning and from the current slide", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  // Three slides; adding one makes it the current slide.
  await until(() => host.evaluate("return Boolean(window.TarvoSlidesEditor);"), { timeout: 30000, what: "the editor start-up" });
  const editor = await host.evaluate(`
    await TarvoSlidesEditor.execute("page-add");
    await TarvoSlidesEditor.execute("page-add");
    const snapshot = TarvoSlidesEditor.getProjectSnapshot();
    return { title: snapshot.metadata.title, names: snapshot.slides.map((slide) => slide.name), language: document.documentElement.lang };`);
  assert.equal(editor.names.length, 3);
  assert.equal(editor.language, "en", "the checks below read the English texts");

  const fromHere = await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: true })) ?? null;`);
  assert.equal(fromHere, null, "the preview command answers nothing");
  await host.waitForPage("slidora-preview");
  assert.deepEqual(await previewShown(host), {
    title: `${editor.title} — Slide 3 · ${editor.names[2]} — Tarvo Slidora`,
    slide: editor.names[2],
    error: null,
  });
  assert.equal(await host.evaluate(`return document.getElementById("previewModal").classList.contains("hidden");`), true,
    "the editor shows no in-window preview while the host's window plays");

  // A second preview replaces the window and starts at the first slide.
  assert.equal(await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: false })) ?? null;`), null);
  await host.waitForPage("slidora-preview");
  const fromStart = await previewShown(host, `${editor.title} — Tarvo Slidora`);
  assert.deepEqual(fromStart, { title: `${editor.title} — Tarvo Slidora`, slide: editor.names[0], error: null });

  await closePreview(host);
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
});

// The editor reloaded under automation, whose document hook loads a deck.
async function editorUnderAutomation(host) {
  await host.evaluate(`setTimeout(() => location.replace(location.pathname + "?tarvo-e2e"), 0); return null;`);
  await until(() => host.evaluate("return Boolean(window.TarvoSlidoraDeepAuditTestApi);").catch(() => false),
    { timeout: 30000, what: "the editor start-up under automation" });
}

test("the editor's preview of a deck with a picture shows the picture, handed over as bytes", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await editorUnderAutomation(host);
  // A noise picture, long enough for the editor's media store.
  const src = noisePngAddress(80, 60);
  assert.ok(src.length > 4096);
  const deck = { projectType: "presentation", metadata: { id: "slike", title: "Slike" }, settings: { width: 960, height: 540 },
    slides: [{ id: "s1", name: "Slika", objects: [{ id: "p", type: "image", x: 40, y: 40, width: 320, height: 240, content: { src } }] }] };
  await host.evaluate(`TarvoSlidoraDeepAuditTestApi.loadProject(${JSON.stringify(deck)}); return null;`);
  await host.evaluate(`await TarvoSlidesEditor.execute("preview", { fromCurrent: false }); return null;`);
  await host.waitForPage("slidora-preview");
  const shown = await until(() => host.evaluate(`
    const picture = document.querySelector("#previewWindowHost img");
    return Boolean(picture && picture.complete && picture.naturalWidth > 0 && !picture.hasAttribute("data-tarvo-raster-fx-pending"))
      && { width: picture.naturalWidth, address: picture.getAttribute("src").slice(0, 5) };`,
  "slidora-preview"), { tolerate: true, what: "the preview's picture" });
  assert.deepEqual(shown, { width: 80, address: "blob:" });
  await closePreview(host);
});

test("the preview opened by its button shows a phone photo from the host's reduced decode", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await editorUnderAutomation(host);
  await host.evaluate(`${QUARTERS_PHOTO_SCRIPT}
    TarvoSlidoraDeepAuditTestApi.loadProject({ projectType: "presentation", metadata: { id: "foto", title: "Foto" }, settings: { width: 1280, height: 720 },
      slides: [{ id: "s1", name: "Foto", objects: [{ id: "p", type: "image", x: 100, y: 100, width: 400, height: 300, content: { src: photo } }] }] });
    return null;`);
  clickAt(await settledCentre(host, '.ribbon-preview-split > [data-slides-command="preview"]', "the preview button"));
  await host.waitForPage("slidora-preview");
  // The picture once it shows its final pixels: its natural size, its box in device pixels, and the
  // colour at the middle of each quarter.
  const shown = await until(() => host.evaluate(`
    const picture = document.querySelector("#previewWindowHost img.image-picture");
    if (!picture || !picture.complete || picture.naturalWidth === 0 || picture.hasAttribute("data-tarvo-raster-fx-pending")) return null;
    const box = picture.getBoundingClientRect();
    const canvas = document.createElement("canvas");
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const colours = [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]].map(([x, y]) =>
      [...context.getImageData(Math.floor(canvas.width * x), Math.floor(canvas.height * y), 1, 1).data.slice(0, 3)]);
    return { natural: [picture.naturalWidth, picture.naturalHeight], device: [box.width * devicePixelRatio, box.height * devicePixelRatio], colours };`,
  "slidora-preview"), { tolerate: true, timeout: 60000, what: "the preview's photo" });
  const [width, height] = shown.natural;
  const [boxWidth, boxHeight] = shown.device;
  assert.ok(boxWidth > 50 && width * height <= 2 * boxWidth * boxHeight,
    `a ${width} × ${height} picture painted in a box of ${boxWidth.toFixed(0)} × ${boxHeight.toFixed(0)} device pixels`);
  shown.colours.forEach((colour, index) => {
    assert.ok(colour.every((channel, at) => Math.abs(channel - QUARTERS[index][at]) <= 8), `quarter ${index}: ${colour} against ${QUARTERS[index]}`);
  });
  await closePreview(host);
});
