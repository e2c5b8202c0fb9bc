"use strict";
// A project's media opened from its archive in the editor: taken by reference straight from the
// archive's bytes, handed out again as the very data addresses the file holds, and written back
// unchanged by the next save; a copy whose medium someone altered is refused, and the open project
// stays as it was.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditorWithFolder, openDocumentThroughHost, until } = require("./support/editor");
const { projectArchive, readArchive } = require("./support/project-archive");
const { rgbPng } = require("./support/png");

// Two pictures (one on two slides), stored uncompressed so that each is a long Base64 text.
const pictureAddress = (shade) => `data:image/png;base64,${rgbPng(64, 48, (x, y) => [shade, x * 4, y * 5], { level: 0 }).toString("base64")}`;
const PICTURES = [pictureAddress(40), pictureAddress(200)];

function mediaDeck() {
  const picture = (id, src) => ({ id, type: "image", x: 40, y: 40, width: 320, height: 240, content: { src } });
  return {
    metadata: { id: "opened-media", title: "Opened media" },
    settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: [PICTURES[0], PICTURES[1], PICTURES[0]].map((src, index) => ({
      id: `slide-${index + 1}`, name: `Slide ${index + 1}`, background: { color: "#ffffff" }, objects: [picture(`picture-${index + 1}`, src)],
    })),
  };
}

const SNAPSHOT_MEDIA = "return TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.objects[0].content.src);";

test("opened media are handed out and saved as the file holds them; an altered medium is refused", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-opened-media-");
  const file = path.join(folder, "media.tslid");
  await openDocumentThroughHost(host, file, mediaDeck());
  const opened = JSON.parse(readArchive(fs.readFileSync(file))["presentation.json"]);
  const fileMedia = opened.slides.map((slide) => slide.objects[0].content.src);
  assert.deepEqual(fileMedia, [PICTURES[0], PICTURES[1], PICTURES[0]]);
  assert.deepEqual(await host.evaluate(SNAPSHOT_MEDIA), fileMedia);
  // The canvas sets a picture's address once the size it is seen at is known, a moment after drawing.
  assert.equal(await until(() => host.evaluate(`
    const picture = document.querySelector('#canvas .canvas-object[data-object-id="picture-1"] img');
    if (!picture.src.startsWith("blob:")) return false;
    await picture.decode();
    return picture.naturalWidth;`), { what: "the canvas's picture from the store" }), 64, "the canvas draws the picture from the store");

  // Saved again under another name, the media are written as they came.
  const again = path.join(folder, "again.tslid");
  await host.answerFileDialog(again);
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-save-as");`), true);
  const savedEntry = Buffer.from(readArchive(fs.readFileSync(again))["presentation.json"]);
  const saved = JSON.parse(savedEntry);
  assert.deepEqual(saved.slides.map((slide) => slide.objects[0].content.src), fileMedia);
  // The media copied as the archive's bytes give the very entry the document's text would.
  const textForm = await host.evaluate(`
    return JSON.stringify(TarvoZundaSchema.normalize("slidora", TarvoSlidesEditor.getProjectSnapshot()), null, 2) + "\\n";`);
  assert.ok(savedEntry.equals(Buffer.from(textForm)), "the entry is the document's text form");

  // One Base64 digit of the second picture changed, the entry still in its text form and the archive
  // otherwise whole: the content hash no longer holds.
  const entries = readArchive(fs.readFileSync(file));
  const text = String(entries["presentation.json"]);
  const at = text.indexOf(PICTURES[1]) + PICTURES[1].length - 40;
  entries["presentation.json"] = Buffer.from(`${text.slice(0, at)}${text[at] === "A" ? "B" : "A"}${text.slice(at + 1)}`);
  const altered = path.join(folder, "altered.tslid");
  fs.writeFileSync(altered, projectArchive(entries));
  await host.answerFileDialog(altered);
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-open");`), true);
  await until(() => host.evaluate(`return [...document.querySelectorAll(".toast.error")]
    .some((toast) => toast.textContent === "Tarvo Slidora content integrity check failed.");`), { what: "the refusal" });
  assert.equal(await host.evaluate("return tarvoDesktop.getProjectPath();"), again);
  assert.deepEqual(await host.evaluate(SNAPSHOT_MEDIA), fileMedia);
});
