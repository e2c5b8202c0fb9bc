// The preview window's payload: a small JSON text whose media are references, and the media's bytes
// beside it. Put back together it must be exactly the document the editor hands out, data addresses
// included, whether a medium came from the editor's store or was handed over as a data address.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, assembledFragments } = require("../support/page-loader");

const APP_FOLDER = "editor/assets/js/app";
const APP = path.resolve(__dirname, "../../..", APP_FOLDER);
const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/vendor/katex/katex.js", "editor/assets/js/runtime.js",
  "editor/assets/js/slidora-preview-media.js"];

const address = (type, bytes) => `data:${type};base64,${bytes.toString("base64")}`;
const noise = (size, seed) => Buffer.from(Array.from({ length: size }, (_, index) => (index * 7919 + seed * 104729 + (index >> 5)) % 256));

const picture = address("image/png", noise(4000, 1));
const otherPicture = address("image/jpeg", noise(3001, 2));
const film = address("video/mp4", noise(9002, 3));
const tiny = address("image/gif", noise(30, 4));
// Long, and what it decodes to would come back without its line breaks: it must travel as text.
const wrapped = `data:image/png;base64,${noise(2400, 5).toString("base64").replace(/(.{76})/g, "$1\n")}`;
// Whole quartets and a canonical last quartet, but four line breaks inside: only decoding shows it.
const broken = (() => {
  const text = noise(2304, 6).toString("base64");
  return `data:image/png;base64,${text.slice(0, 1000)}\r\n\r\n${text.slice(1000)}`;
})();

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "deck", title: "Media" },
  settings: { width: 960, height: 540 },
  slides: [
    { id: "a", name: "Pictures", objects: [
      { id: "p1", type: "image", x: 0, y: 0, width: 100, height: 80, content: { src: picture, fileName: "one.png" } },
      { id: "p2", type: "image", x: 0, y: 0, width: 100, height: 80, content: { src: picture } },
      { id: "p3", type: "image", x: 0, y: 0, width: 100, height: 80, content: { src: otherPicture } },
      { id: "t", type: "image", x: 0, y: 0, width: 10, height: 10, content: { src: tiny } },
    ] },
    { id: "b", name: "Film", objects: [
      { id: "f", type: "video", x: 0, y: 0, width: 320, height: 180, content: { src: film, poster: otherPicture } },
      { id: "w", type: "image", x: 0, y: 0, width: 10, height: 10, content: { src: wrapped } },
      { id: "k", type: "image", x: 0, y: 0, width: 10, height: 10, content: { src: broken } },
    ] },
  ],
});

// The editor's fragments in one scope with the deck loaded, its preview's bridge recording what it got.
function editorPage() {
  const handed = [];
  const window = loadScripts(SCRIPTS, {
    beforeScripts(win) {
      win.console.warn = () => {};
      win.tarvoDesktop = { async openPreviewWindow(project, title, lookup) { handed.push({ project, title, lookup }); return true; } };
    },
  });
  const fragments = assembledFragments(APP_FOLDER, (name) => name !== "78-startup.js");
  const body = fragments.map((name) => fs.readFileSync(path.join(APP, name), "utf8")).join("\n");
  const probe = window.eval(`(function () {\n"use strict";\n${body}\nreturn function probe(code, value) { return eval(code); };\n})()`);
  probe("loadProjectData(value)", deck());
  return { window, handed, run: (code, value) => probe(code, value) };
}

// The payload put back together with each medium as the data address of its bytes.
async function restored(window, built) {
  const payload = JSON.parse(built.text);
  const bytes = built.bytes;
  const { project, placeRest } = window.TarvoPreviewMedia.restore(payload, bytes, (medium, own) => medium.header + Buffer.from(own).toString("base64"));
  return { payload, project: await placeRest(project) };
}

test("the payload of the editor's preview gives back exactly the handed-out document, each medium sent once", async () => {
  const page = editorPage();
  assert.ok(page.run("isMediumReference(project.slides[0].objects[0].content.src)"), "the live document holds references");
  assert.equal(await page.run("startPreview(false)"), true);
  const [{ project, title, lookup }] = page.handed;
  const built = page.window.TarvoPreviewMedia.build({ project, title }, lookup);

  const expected = JSON.parse(JSON.stringify(page.run("preparedPreviewProject(false, handedOutDocument(project))")));
  const { payload, project: back } = await restored(page.window, built);
  assert.deepEqual(JSON.parse(JSON.stringify(back)), expected);

  // Three distinct media by reference (the picture twice, the other picture as picture and poster);
  // the short and the two wrapped addresses travel as text.
  assert.deepEqual(payload.media.map((medium) => [medium.header, medium.size]),
    [["data:image/png;base64,", 4000], ["data:image/jpeg;base64,", 3001], ["data:video/mp4;base64,", 9002]]);
  assert.equal(built.bytes.length, 4000 + 3001 + 9002);
  for (const text of [tiny, wrapped, broken]) assert.ok(built.text.includes(JSON.stringify(text)));
  assert.ok(!built.text.includes(picture.slice(30, 200)) && !built.text.includes(film.slice(30, 200)), "no stored medium as text");
  assert.equal(payload.title, "Media");
});

test("a document handed over with data addresses (no store) travels by reference too, and is left as it was", async () => {
  const page = editorPage();
  const project = deck();
  const before = JSON.stringify(project);
  const built = page.window.TarvoPreviewMedia.build({ project, title: "T" }, () => null);
  assert.equal(JSON.stringify(project), before);
  const { payload, project: back } = await restored(page.window, built);
  assert.deepEqual(back, deck());
  assert.equal(payload.media.length, 3);

  // Bytes that are not as many as the list names are refused, not played.
  assert.throws(() => page.window.TarvoPreviewMedia.restore(JSON.parse(built.text), built.bytes.subarray(1), () => ""),
    { message: "The preview's media are incomplete." });
});

test("the start slide's media are put back first and the others only when asked for, each made once", async () => {
  const page = editorPage();
  const project = { ...deck(), settings: { startSlideId: "b" }, master: { objects: [{ id: "m", type: "image", content: { src: otherPicture } }] } };
  const built = page.window.TarvoPreviewMedia.build({ project, title: "T" }, () => null);
  const made = [];
  const { project: shown, placeRest } = page.window.TarvoPreviewMedia.restore(JSON.parse(built.text), built.bytes, (medium) => {
    made.push(medium.header);
    return `made:${medium.header}`;
  });
  // The film and its poster (also the master's picture) belong to the start slide; the first slide's pictures wait.
  assert.deepEqual(made.slice().sort(), ["data:image/jpeg;base64,", "data:video/mp4;base64,"]);
  assert.equal(shown.slides[1].objects[0].content.src, "made:data:video/mp4;base64,");
  assert.equal(shown.master.objects[0].content.src, "made:data:image/jpeg;base64,");
  assert.match(shown.slides[0].objects[0].content.src, /^tarvo-preview-medium:/);
  // The rest go into whatever copy is played.
  const copy = JSON.parse(JSON.stringify(shown));
  let pauses = 0;
  await placeRest(copy, async () => { pauses += 1; });
  assert.equal(pauses, 1);
  assert.deepEqual(made.slice(2), ["data:image/png;base64,"]);
  assert.deepEqual(copy.slides[0].objects.slice(0, 3).map((object) => object.content.src),
    ["made:data:image/png;base64,", "made:data:image/png;base64,", "made:data:image/jpeg;base64,"]);
});

test("sent in pieces through one small buffer, the media are the bytes the payload names, and a refused medium starts the send again", async () => {
  const page = editorPage();
  const media = page.window.TarvoPreviewMedia;
  // A film of more than one piece, so a piece ends inside a medium.
  const long = address("video/mp4", noise((3 << 20) + 5000, 7));
  const project = { ...deck(), slides: [...deck().slides, { id: "c", objects: [{ id: "l", type: "video", content: { src: long } }] }] };
  const opened = [];
  const open = async (size) => {
    const writer = { size, pieces: [], cancelled: false };
    opened.push(writer);
    return {
      write: (piece) => writer.pieces.push(Buffer.from(piece)),
      finish: async () => `token-${opened.length}`,
      cancel: async () => { writer.cancelled = true; },
    };
  };
  const sent = await media.send({ project, title: "T" }, () => null, open);
  const built = media.build({ project, title: "T" }, () => null);
  // The broken address is found out only while decoding: that send is dropped and made again without it.
  assert.deepEqual(opened.map((writer) => writer.cancelled), [true, false]);
  assert.equal(sent.token, "token-2");
  const writer = opened[1];
  assert.ok(writer.pieces.length > 1 && writer.pieces.every((piece) => piece.length <= 3 << 20));
  assert.deepEqual(Buffer.concat(writer.pieces), Buffer.from(built.bytes));
  assert.equal(writer.size, built.bytes.length);
  const { project: back } = await restored(page.window, { text: sent.text, bytes: Buffer.concat(writer.pieces) });
  assert.deepEqual(back, project);

  const empty = await media.send({ project: { slides: [] }, title: "" }, () => null, open);
  assert.deepEqual([empty.text, empty.token, opened.length], ['{"title":"","media":[],"project":{"slides":[]}}', "", 2]);
});
