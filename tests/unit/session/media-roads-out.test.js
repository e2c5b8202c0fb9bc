// Media leave the page as the data addresses they came as: the live document refers to them in the
// page's store, and every road a document takes out of the page (the editor's interface, saving,
// recovery, preview, print and export, the clipboard, page templates, the automation hooks, the recent
// assets) carries the texts again, with no reference left.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");
const { pseudoRandomBytes } = require("../support/archive-fixtures");

const address = (mime, seed, length) => `data:${mime};base64,${pseudoRandomBytes(length, seed).toString("base64")}`;
const PICTURE = address("image/png", 1, 6000);
const FILM = address("video/webm", 2, 9000);
const SOUND = address("audio/mpeg", 3, 3000);
const BACKGROUND = address("image/jpeg", 4, 5000);
const POSTER = address("image/png", 5, 4000);
const MEDIA = [PICTURE, FILM, SOUND, BACKGROUND, POSTER];

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "media", title: "Media", createdAt: "2026-01-05T09:00:00.000Z", updatedAt: "2026-01-05T09:00:00.000Z" },
  settings: { width: 1280, height: 720 },
  assets: [{ id: "clip", dataUrl: SOUND, name: "clip.mp3", size: 3000 }],
  slides: [{
    id: "s1", name: "One", background: { type: "image", image: BACKGROUND },
    objects: [
      { id: "p", type: "image", x: 0, y: 0, width: 100, height: 100, content: { src: PICTURE, fileName: "p.png" } },
      { id: "v", type: "video", x: 200, y: 0, width: 320, height: 180, content: { src: FILM, posterSrc: POSTER } },
      { id: "a", type: "audio", x: 0, y: 300, width: 200, height: 60, content: { src: SOUND } },
    ],
  }],
});

function carriesTexts(text, media, road) {
  assert.equal(/blob:tarvo-medium-/.test(text), false, `${road}: no reference left`);
  for (const medium of media) assert.ok(text.includes(medium), `${road}: ${medium.slice(0, 24)}… carried`);
}

test("the live document refers to its media; every road out of the page carries them as data addresses", async () => {
  const app = loadEditorApp({ document: deck(), scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
  const live = JSON.stringify(app.run("project"));
  for (const medium of MEDIA) assert.equal(live.includes(medium.slice(30, 200)), false, "the live document holds no medium's text");
  assert.equal(app.run("mediaByReference.size"), MEDIA.length);

  const saved = [];
  const recovered = [];
  app.window.tarvoDesktop = { saveProject: async (data) => { saved.push(data); return { canceled: false, path: "/tmp/deck.tslid" }; } };
  app.window.TarvoPlatform = { recovery: { save: async (entry) => { recovered.push(entry.data); return { ok: true }; } } };
  const editor = app.run("createSlidesEditorInterface()");
  const snapshot = editor.getProjectSnapshot();
  assert.deepEqual(JSON.parse(JSON.stringify(snapshot)), JSON.parse(JSON.stringify(app.run("handedOutDocument(project)"))));
  await app.run("saveProject()");
  app.run("setDirty(true)");
  await app.run("persistRecovery()");
  app.run("selectedObjectIds = new Set(['p', 'v', 'a'])");
  app.run("copySelectedObjects()");
  const roads = {
    getProjectSnapshot: snapshot,
    save: saved[0],
    recovery: recovered[0],
    // The host's preview window takes references with the bytes beside them (tests/unit/shell/preview-media.test.js).
    "preview in the window": app.run("preparedPreviewProject(false, handedOutDocument(project))"),
    "print and export": app.run("projectCloneForDtpExport()"),
    automation: app.run("automationProject()"),
    clipboard: app.run("objectClipboard"),
  };
  for (const [road, value] of Object.entries(roads)) {
    assert.ok(value, `${road} handed something out`);
    carriesTexts(JSON.stringify(value), road === "clipboard" ? [PICTURE, FILM, SOUND, POSTER] : MEDIA, road);
  }
  carriesTexts(JSON.stringify(app.run("handedOutDocument(currentSlide())")), [PICTURE, FILM, SOUND, BACKGROUND, POSTER], "a page template");

  // Checks of a medium read its kind and size through the store.
  const assets = JSON.parse(JSON.stringify(app.run("collectProjectAssets()")));
  assert.deepEqual(assets.map((asset) => asset.kind).sort(), ["audio", "image", "image", "video"]);
  assert.equal(assets.find((asset) => asset.kind === "video").size, 9000);
  assert.equal(app.run("serializedProjectBytes()"), Buffer.byteLength(JSON.stringify(app.run("handedOutDocument(project)"))));
});
