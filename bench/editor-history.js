#!/usr/bin/env node
// The edit history on a generated document of 200 slides, 3,000 objects and 50 MB of distinct pictures
// as data addresses, with Croatian text: a commit, a coalesced typing commit, the first undo after a
// second's pause (the one a user meets) beside the later undos, and redo (before any rendering); and in
// the whole editor, a deck of the same size opened from its file, a nudge and Ctrl+Z from the key to the
// frame painted. The host's window (WebKitGTK, the engine the product runs in) carries the targets, beside Chromium
// (playwright-core with /usr/bin/chromium) in the same round; Node (jsdom) is for diagnosis.
// Needs make build.
"use strict";

const { spawnSync } = require("node:child_process");

// The document and its history outgrow Node's default heap.
if (!process.env.TARVO_BENCH_LARGE_HEAP) {
  const run = spawnSync(process.execPath, ["--max-old-space-size=4096", __filename, ...process.argv.slice(2)],
    { stdio: "inherit", env: { ...process.env, TARVO_BENCH_LARGE_HEAP: "1" } });
  process.exit(run.status ?? 1);
}

require("./support/display").runWithDisplay(__filename);

const { loadSession, sessionFragments } = require("../tests/unit/support/editor-session");
const { fullObjects } = require("../tests/unit/support/document-model");
const { launchChromium, editorFragmentsPage, fragmentsScript } = require("./support/chromium-editor");
const { startHost } = require("../tests/host/support/host");
const { benchmark } = require("./support/runner");
const { treeKb, mb } = require("./support/memory");
const { pageHelpers } = require("./support/pointer");
const { openInHost } = require("./support/large-deck");

const SIZES = { SLIDES: 200, OBJECTS_PER_SLIDE: 15, PICTURES: 50, PICTURE_BYTES: 750 * 1024, COMMITS: 16, TYPED_KEYS: 20, UNDO_STEPS: 5 };
const CROATIAN = "Čudesni svijet šume: žabe, ćuk i đak uče o prirodi. ";
const TARGETS = { commit: 50, typing: 16, undo: 200 };
// The deck the whole editor opens: as many slides, objects and megabytes of pictures.
const EDITOR_DECK = { title: "History 200 slides", slides: SIZES.SLIDES, texts: 5, shapes: 8, lines: 2, pictures: SIZES.PICTURES,
  pictureBytes: SIZES.PICTURES * SIZES.PICTURE_BYTES };
const LONG_CALL = { timeout: 900000 };

// Runs in each engine: the document built from the object templates, with random pictures.
function generatedDocument(templates, sizes, croatian) {
  const base64Picture = () => {
    const bytes = new Uint8Array(sizes.PICTURE_BYTES);
    for (let offset = 0; offset < bytes.length; offset += 65536) crypto.getRandomValues(bytes.subarray(offset, offset + 65536));
    let binary = "";
    for (let offset = 0; offset < bytes.length; offset += 8192) binary += String.fromCharCode.apply(null, bytes.subarray(offset, offset + 8192));
    return btoa(binary);
  };
  let picture = 0;
  const slides = Array.from({ length: sizes.SLIDES }, (_, slideIndex) => {
    const objects = Array.from({ length: sizes.OBJECTS_PER_SLIDE }, (_unused, index) => {
      const object = JSON.parse(JSON.stringify(templates[(slideIndex + index) % templates.length]));
      object.id = `object-${slideIndex}-${index}`;
      object.z = index + 1;
      if (object.type === "text") {
        object.content.storyRootId = object.id;
        object.content.text = `${croatian}${slideIndex}`;
        object.content.html = `<p>${croatian}${slideIndex}</p>`;
      }
      if (object.type === "image") {
        object.content.src = picture < sizes.PICTURES ? `data:image/jpeg;base64,${base64Picture()}` : "";
        picture += 1;
      }
      return object;
    });
    return {
      id: `slide-${slideIndex}`, name: `Slajd ${slideIndex + 1} – šuma`, objects, masterPageId: "", layoutName: "title-content",
      notesText: croatian, background: { color: "#ffffff" }, transition: { type: "fade", duration: 0.35 }, animationSequence: [],
    };
  });
  return { projectType: "presentation", metadata: { title: "Priroda" }, settings: {}, slides };
}

// Runs in each engine next to the session's functions: loads the generated document (its history
// reset); answers the milliseconds it took.
function load(session) {
  const started = performance.now();
  session.loadProjectData(session.generated);
  session.generated = null;
  return performance.now() - started;
}

// One round in each engine: commits of one moved object each, coalesced typing commits, then a
// second of idle time, as a user's pause would leave the page, the first undo after it, and more undos
// and redos; answers the figures in milliseconds (medians of the round, the first undo on its own).
async function measureRound(session, sizes, round) {
  const now = () => performance.now();
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const project = () => session.get("project");
  const commits = [];
  for (let step = 0; step < sizes.COMMITS; step += 1) {
    const slide = project().slides[(step * 37 + round) % sizes.SLIDES];
    slide.objects[step % sizes.OBJECTS_PER_SLIDE].x += 1;
    const begin = now();
    session.commitHistory();
    commits.push(now() - begin);
  }
  const text = project().slides[3 + round].objects.find((object) => object.type === "text");
  session.set("inlineTextEditId", text.id);
  const typing = [];
  for (let key = 0; key < sizes.TYPED_KEYS; key += 1) {
    text.content.text += "ž";
    text.content.html = `<p>${text.content.text}</p>`;
    const begin = now();
    session.commitInlineTextMutation("insertText");
    typing.push(now() - begin);
  }
  session.set("inlineTextEditId", "");
  await new Promise((resolve) => { setTimeout(resolve, 1000); });
  const undos = [];
  const redos = [];
  for (let step = 0; step < sizes.UNDO_STEPS; step += 1) {
    let begin = now();
    session.undo();
    undos.push(now() - begin);
    begin = now();
    session.redo();
    redos.push(now() - begin);
  }
  if (session.get("historyMeta").at(-1).coalesceKey === "") throw new Error("the typing was not coalesced into one step");
  return { commit: median(commits), typing: median(typing.slice(1)), firstUndo: undos[0], undo: median(undos.slice(1)), redo: median(redos) };
}

// One round in the host's editor, as a user meets it: one object on the first slide selected, nudges
// with the arrow key (a step each), a second's pause, then Ctrl+Z, each timed from the key until its
// frame is painted (the redraw counts).
async function measureEditorRound(sizes, frameTime) {
  const key = (init) => document.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const view = document.querySelector("#canvas .canvas-object[data-object-id]");
  const box = view.getBoundingClientRect();
  const at = { bubbles: true, cancelable: true, pointerId: 7, isPrimary: true, button: 0, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
  view.dispatchEvent(new PointerEvent("pointerdown", { ...at, buttons: 1 }));
  document.getElementById("canvas").dispatchEvent(new PointerEvent("pointerup", { ...at, buttons: 0 }));
  await new Promise((resolve) => { requestAnimationFrame(resolve); });
  const commits = [];
  for (let step = 0; step < sizes.UNDO_STEPS; step += 1) commits.push(await frameTime(() => key({ key: "ArrowRight", code: "ArrowRight" })));
  await new Promise((resolve) => { setTimeout(resolve, 1000); });
  const undos = [];
  for (let step = 0; step < sizes.UNDO_STEPS; step += 1) undos.push(await frameTime(() => key({ key: "z", code: "KeyZ", ctrlKey: true })));
  return { commit: median(commits), firstUndo: undos[0], undo: median(undos.slice(1)) };
}

// The session published by the fragments when they run as one scope in a page.
const PUBLISHED = "{ loadProjectData, commitHistory, commitInlineTextMutation, undo, redo, "
  + "get: (name) => ({ project, history, historyMeta })[name], set: (name, value) => { if (name === \"inlineTextEditId\") inlineTextEditId = value; } }";

// Page-script bodies: the generated document loaded into the page's session, and one round.
const loadBody = () => `const session = window.benchEditor;
  session.generated = (${generatedDocument})(${JSON.stringify(fullObjects())}, ${JSON.stringify(SIZES)}, ${JSON.stringify(CROATIAN)});
  return (${load})(session);`;
const roundBody = (round) => `return (${measureRound})(window.benchEditor, ${JSON.stringify(SIZES)}, ${round});`;

// Each engine as { name, round(round) }, its document loaded.
async function inHost(closers) {
  const host = await startHost();
  closers.push(() => host.stop());
  await host.waitForPage("main", { timeout: 120000 });
  await host.evaluate(`${fragmentsScript(sessionFragments(), PUBLISHED)}\nreturn true;`);
  const loaded = await host.evaluate(loadBody(), "main", LONG_CALL);
  console.log(`  WebKitGTK: document loaded in ${loaded.toFixed(0)} ms; tree ${mb(treeKb(host.pid))}`);
  return (round) => host.evaluate(roundBody(round), "main", LONG_CALL);
}

async function inChromium(closers) {
  const browser = await launchChromium(["--js-flags=--max-old-space-size=4096"]);
  closers.push(() => browser.close());
  const page = await editorFragmentsPage(browser, sessionFragments(), PUBLISHED);
  const loaded = await page.evaluate(`(async () => { ${loadBody()} })()`);
  console.log(`  Chromium: document loaded in ${loaded.toFixed(0)} ms`);
  return (round) => page.evaluate(`(async () => { ${roundBody(round)} })()`);
}

// The whole editor in the host, a deck of the same size opened from its file (the first slide of text
// frames, shapes and lines).
async function inEditor(closers) {
  const opened = await openInHost(EDITOR_DECK);
  closers.push(() => opened.close());
  console.log(`  WebKitGTK editor: ${opened.deck.slides} slides open, ${(opened.deck.bytes / 1e6).toFixed(0)} MB`);
  return () => opened.evaluate(`${pageHelpers}\nreturn (${measureEditorRound})(${JSON.stringify(SIZES)}, frameTime);`, "main", LONG_CALL);
}

function inNode() {
  const session = loadSession();
  session.generated = generatedDocument(fullObjects(), SIZES, CROATIAN);
  console.log(`  Node (jsdom): document loaded in ${load(session).toFixed(0)} ms`);
  return (round) => measureRound(session, SIZES, round);
}

const FIGURES = [["commit", "history commit", TARGETS.commit], ["typing", "coalesced typing commit", TARGETS.typing],
  ["firstUndo", "first undo after a one-second pause", TARGETS.undo], ["undo", "undo (median of the later ones)", TARGETS.undo],
  ["redo", "redo", null]];

const EDITOR_FIGURES = [["commit", "arrow-key nudge (one step)", TARGETS.commit], ["firstUndo", "first Ctrl+Z after a one-second pause", TARGETS.undo],
  ["undo", "Ctrl+Z (median of the later ones)", TARGETS.undo]];

benchmark("editor-history", async (bench) => {
  const closers = [];
  try {
    const engines = { WebKitGTK: await inHost(closers), Chromium: await inChromium(closers), "Node (jsdom)": inNode(),
      "WebKitGTK editor": await inEditor(closers) };
    const series = await bench.rounds(async (take, round) => {
      for (const [engine, measureIn] of Object.entries(engines)) {
        const figures = await take.time(engine, () => measureIn(round), { deadline: 900 });
        for (const [key] of FIGURES) if (figures[key] !== undefined) take.value(`${engine} ${key}`, figures[key]);
      }
    });
    const deck = `${SIZES.SLIDES} slides / ${SIZES.SLIDES * SIZES.OBJECTS_PER_SLIDE} objects / 50 MB of pictures, before rendering`;
    for (const [key, what, limit] of FIGURES) {
      bench.row({ measure: `${what}, ${deck} (WebKitGTK)`, series, key: `WebKitGTK ${key}`, anchorKey: `Chromium ${key}`,
        anchorName: "Chromium, same round", unit: "ms", limit });
      bench.row({ measure: `${what} (Node, jsdom: diagnosis)`, series, key: `Node (jsdom) ${key}`, unit: "ms" });
    }
    for (const [key, what, limit] of EDITOR_FIGURES) {
      bench.row({ measure: `${what}, the same deck in the whole editor, key to frame painted (WebKitGTK)`, series, key: `WebKitGTK editor ${key}`,
        unit: "ms", limit });
    }
  } finally {
    for (const close of closers.reverse()) await close();
  }
});
