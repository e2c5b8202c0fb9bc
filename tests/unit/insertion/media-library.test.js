// Media in the editor on the real fragments: data addresses of media, the first size of a picture, the
// framing a crop starts from, the flattened picture's size, the asset library's identities, uses and
// recent list, and the bridge's answer for a picked file.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const deck = (objects = [], extra = {}) => ({
  projectType: "presentation",
  metadata: { id: "media", title: "Media" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects }],
  ...extra,
});

test("media data addresses, the first size of a picture and the framing a crop starts from", () => {
  const app = loadEditorApp({ document: deck() });
  const webm = "data:video/webm;codecs=vp8,opus;base64,GkXfo0A=";
  assert.equal(app.run("normalizeEmbeddedMediaDataUrl(value)", webm), "data:video/webm;base64,GkXfo0A=");
  assert.equal(app.run("normalizeEmbeddedMediaDataUrl(value)", "data:audio/ogg;codecs=opus;base64,T2dn"), "data:audio/ogg;base64,T2dn");
  assert.equal(app.run("normalizeEmbeddedMediaDataUrl(value)", PNG), PNG);
  assert.deepEqual([webm, PNG, "data:text/plain;base64,AA", "https://example.org/a.png"].map((value) => app.run("dataUrlKind(value)", value)),
    ["video", "image", "", ""]);

  const fitted = (width, height) => JSON.parse(JSON.stringify(app.run(
    "(() => { const o = defaultObject('image'); applyImageIntrinsicGeometry(o, value); return { x: o.x, y: o.y, width: o.width, height: o.height, ratio: o.content.aspectRatio }; })()",
    { width, height })));
  assert.deepEqual(fitted(4000, 3000), { x: 400, y: 180, width: 480, height: 360, ratio: 4 / 3 });
  assert.deepEqual([fitted(10, 1000).width, fitted(10, 1000).height], [20, 2000], "the shorter side reaches 20 px");
  assert.deepEqual([fitted(200, 100).width, fitted(200, 100).height], [200, 100], "a small picture is not enlarged");
  const kept = JSON.parse(JSON.stringify(app.run(
    "(() => { const o = { width: 300, height: 10, content: {} }; applyImageIntrinsicGeometry(o, { width: 1000, height: 10 }, { keepWidth: true }); return o; })()")));
  assert.deepEqual([kept.width, kept.height], [2000, 20], "keeping the width never leaves a height below 20");

  // "cover" on a 200 x 100 frame with a 400 x 400 picture, zoom 200, positioned at the left edge.
  const framing = JSON.parse(JSON.stringify(app.run("imageAutomaticFramingGeometry(value)", {
    width: 200, height: 100, content: { naturalWidth: 400, naturalHeight: 400 }, style: { objectFit: "cover", cropZoom: 200, cropX: 0, cropY: 50 },
  })));
  assert.deepEqual(framing, { cropImageX: -100, cropImageY: -150, cropImageWidth: 400, cropImageHeight: 400 });
  // A picture stored without a fit is contained, by the crop's start and by the framing every surface draws.
  const unfitted = { width: 200, height: 100, content: { naturalWidth: 400, naturalHeight: 400 }, style: {} };
  assert.deepEqual(JSON.parse(JSON.stringify(app.run("imageAutomaticFramingGeometry(value)", unfitted))),
    { cropImageX: 50, cropImageY: 0, cropImageWidth: 100, cropImageHeight: 100 });
  assert.equal(app.run("(() => { const image = { style: {} }; TarvoPresentationCore.imagePipeline.applyFraming(image, value); return image.style.objectFit; })()", {}),
    "contain");

  assert.deepEqual(JSON.parse(JSON.stringify(app.run("flattenOutputSize(600, 400, 6000, 4000)"))).width, 4096);
  assert.equal(app.run("flattenOutputSize(600, 400, 6000, 4000)").height, 2731);
  assert.deepEqual([app.run("flattenOutputSize(300, 200, 150, 100)").width, app.run("flattenOutputSize(300, 200, 150, 100)").height], [300, 200],
    "a picture smaller than its frame keeps the frame's size");
  assert.equal(app.run("formatMediaTime(61499)"), "1:01");
});

test("project assets: one asset per medium with its uses, posters named by their file name, colliding ids kept apart", () => {
  // Two media of equal length that agree wherever the id samples them (every second character).
  const body = "A".repeat(5000);
  const first = `data:image/png;base64,${body}`;
  const second = `data:image/png;base64,${body.slice(0, 2001)}B${body.slice(2002)}`;
  const image = (id, src, extra = {}) => ({ id, type: "image", name: id, x: 0, y: 0, width: 100, height: 100, content: { src, fileName: `${id}.png` }, ...extra });
  const doc = deck([image("a", PNG), image("b", PNG), image("c", first), image("d", second),
    { id: "v", type: "video", name: "Film", x: 0, y: 0, width: 320, height: 180,
      content: { src: "data:video/mp4;base64,AAAA", fileName: "film.mp4", posterSrc: PNG.replace("=", "A"), posterFileName: "poster.png" } }]);
  doc.slides.push({ id: "s2", name: "Two", objects: [image("e", PNG)] });
  doc.assets = [{ id: "stored-clip", dataUrl: "data:audio/mpeg;base64,SUQz", name: "intro.mp3", size: 3, duration: 4000, trimStart: 1000, trimEnd: 3000 }];
  const app = loadEditorApp({ document: doc });
  const assets = JSON.parse(JSON.stringify(app.run("collectProjectAssets()")));
  const byName = Object.fromEntries(assets.map((asset) => [asset.name, asset]));
  assert.equal(byName["e.png"].uses.length, 3, "one picture on three objects over two slides");
  assert.deepEqual(byName["e.png"].uses.map((use) => use.where), ["One", "One", "Two"]);
  assert.equal(byName["poster.png"].kind, "image");
  assert.equal(app.run("assetHash(value[0]) === assetHash(value[1])", [first, second]), true, "the pair collides");
  assert.notEqual(byName["c.png"].id, byName["d.png"].id);
  assert.equal(byName["intro.mp3"].stored, true);
  assert.equal(app.run("assetMetaLine(value, 'project')", byName["intro.mp3"]), "Stored in project · Trim 0:01–0:03");
  assert.equal(app.run("assetMetaLine(value, 'project')", byName["e.png"]), "3 uses");

  // A picture swapped on a slide other than the current one is listed once the step is committed.
  app.run("project.slides[1].objects[0].content.src = value; commitHistory();", first);
  const swapped = JSON.parse(JSON.stringify(app.run("collectProjectAssets()")));
  assert.deepEqual(swapped.find((asset) => app.run("mediumText(value)", asset.dataUrl) === first).uses.map((use) => use.objectId), ["c", "e"]);

  // Removing the stored clip leaves the objects alone and costs one step; the removed id is gone.
  const steps = app.run("historyIndex");
  assert.equal(app.run("removeStoredProjectAsset(value)", byName["intro.mp3"].id), true);
  assert.deepEqual([app.run("project.assets.length"), app.run("historyIndex")], [0, steps + 1]);
  assert.equal(app.run("removeStoredProjectAsset(value)", byName["intro.mp3"].id), false);
});

test("the recent list: newest first, no duplicates, and only what fits in 40 MiB", () => {
  const app = loadEditorApp({ document: deck() });
  const sized = (mebibytes, kind) => `data:${kind};base64,${"A".repeat(Math.floor((mebibytes * 1024 * 1024) / 0.75))}`;
  app.run("rememberRecentAsset('video', { dataUrl: value, name: 'clip.mp4', size: 1 })", sized(30, "video/mp4"));
  app.run("rememberRecentAsset('image', { dataUrl: value, name: 'photo.png', size: 1 })", sized(15, "image/png"));
  const names = () => JSON.parse(JSON.stringify(app.run("recentAssets.map((entry) => entry.name)")));
  assert.deepEqual(names(), ["photo.png"]);
  app.run("rememberRecentAsset('image', { dataUrl: value, name: 'small.png', size: 1 })", PNG);
  app.run("rememberRecentAsset('image', { dataUrl: value, name: 'photo.png', size: 1 })", sized(15, "image/png"));
  assert.deepEqual(names(), ["photo.png", "small.png"], "moved to the front, not repeated");
});

test("inserting an asset at a drop point keeps the object inside the page, as one step with its toast", async () => {
  const app = loadEditorApp({ document: deck() });
  app.run("rememberRecentAsset('audio', { dataUrl: 'data:audio/mpeg;base64,SUQz', name: 'tone.mp3', size: 3 })");
  const id = app.run("recentAssets[0].id");
  const steps = app.run("historyIndex");
  assert.equal(await app.run("insertAsset(value, 'recent', { point: { x: 1275, y: 10 } })", id), true);
  const inserted = app.run("selectedObject()");
  assert.equal(inserted.type, "audio");
  assert.equal(inserted.content.fileName, "tone.mp3");
  assert.equal(inserted.x + inserted.width, 1280, "pushed back inside the right edge");
  assert.equal(inserted.y, 0);
  assert.equal(app.run("historyIndex"), steps + 1);
  assert.equal(app.toasts.at(-1).message, "Asset inserted.");
  assert.equal(await app.run("insertAsset('missing', 'recent')"), false);
});

test("the asset list keeps the cards whose picture, name and uses did not change", () => {
  const image = (id, src) => ({ id, type: "image", name: id, x: 0, y: 0, width: 100, height: 100, content: { src, fileName: `${id}.png` } });
  const other = PNG.replace("=", "A");
  const app = loadEditorApp({ document: deck([image("a", PNG), image("b", other)]) });
  const cards = () => [...app.window.document.querySelectorAll("#assetsList .asset-card")];
  app.run("renderAssets()");
  const [first, second] = cards();
  app.run("renderAssets()");
  assert.deepEqual(cards(), [first, second], "a pass with nothing changed draws no card again");

  app.run("project.slides[0].objects.push(value); renderAssets()", image("c", PNG));
  const [firstAgain, secondAgain] = cards();
  assert.notEqual(firstAgain, first, "a picture used once more shows its new count");
  assert.equal(firstAgain.textContent.includes("2 uses"), true);
  assert.equal(secondAgain, second);
});

test("each medium of the document is kept once under one object address, which views show, until the history starts again", () => {
  const photo = `data:image/jpeg;base64,${Buffer.alloc(60000, 7).toString("base64")}`;
  const film = `data:video/mp4;base64,${"A".repeat(90000)}`;
  const app = loadEditorApp();
  const made = [];
  const revoked = [];
  app.window.URL.createObjectURL = (blob) => { made.push(blob); return `blob:medium-${made.length}`; };
  app.window.URL.revokeObjectURL = (address) => revoked.push(address);
  // The picture's stored size is its box's, so the canvas shows it as it is rather than waiting for a
  // reduced copy.
  app.run("loadProjectData(value)", deck([{ id: "p", type: "image", x: 0, y: 0, width: 100, height: 100, content: { src: photo, naturalWidth: 100, naturalHeight: 100 } }]));
  assert.equal(app.run("project.slides[0].objects[0].content.src"), "blob:medium-1", "opening moves the picture into the store");
  assert.deepEqual([made[0].size, made[0].type], [60000, "image/jpeg"]);
  const address = (value) => app.run("mediumViewAddress(value)", value);
  assert.equal(address(photo), "blob:medium-1", "a medium is decoded once");
  assert.equal(address(`${photo.slice(0, -4)}AAAA`), "blob:medium-2", "another picture of the same length gets its own");
  assert.equal(address(film), "blob:medium-3");
  assert.equal(made[2].type, "video/mp4");
  for (const [value, why] of [[PNG, "a small picture"], [`data:image/png;base64,${"*".repeat(90000)}`, "Base64 that does not decode"]]) {
    assert.equal(address(value), value, why);
  }

  app.run("renderCanvas()");
  assert.equal(app.window.document.querySelector('#canvas [data-object-id="p"] img').getAttribute("src"), "blob:medium-1");
  assert.equal(app.run("handedOutDocument(project)").slides[0].objects[0].content.src, photo, "a document handed out carries the data address");
  app.run("resetHistory()");
  assert.deepEqual(revoked, ["blob:medium-2", "blob:medium-3"], "what the document no longer holds is let go");
  assert.equal(address(photo), "blob:medium-1");
});
