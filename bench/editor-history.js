#!/usr/bin/env node
// The edit history on a generated document of 200 slides, 3,000 objects and 50 MB of distinct pictures
// as data addresses, with Croatian text: a commit, a coalesced typing commit, undo and redo (before
// any rendering), and the heap after 80 commits. Runs in the host's window (WebKitGTK, the engine the
// product runs in, on the served editor page with its libraries), in Node (jsdom) and in Chromium
// (playwright-core with /usr/bin/chromium). `--host-only` skips the other two. Needs make build.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

if (typeof global.gc !== "function") {
  const run = spawnSync(process.execPath, ["--expose-gc", "--max-old-space-size=4096", __filename, ...process.argv.slice(2)], { stdio: "inherit" });
  process.exit(run.status ?? 1);
}

require("./support/display").runWithDisplay(__filename);

const { loadSession, sessionFragments } = require("../tests/unit/support/editor-session");
const { fullObjects } = require("../tests/unit/support/document-model");
const { launchChromium, editorFragmentsPage } = require("./support/chromium-editor");
const { startHost } = require("../tests/host/support/host");
const { recordRow } = require("./support/summary");
const { treeKb, mb } = require("./support/memory");

const SIZES = { SLIDES: 200, OBJECTS_PER_SLIDE: 15, PICTURES: 50, PICTURE_BYTES: 750 * 1024, COMMITS: 80, TYPED_KEYS: 20, UNDO_ROUNDS: 5 };
const CROATIAN = "Čudesni svijet šume: žabe, ćuk i đak uče o prirodi. ";
const TARGETS = { commit: 50, typing: 16, undo: 200 };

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

// Runs in each engine next to the session's functions; answers the figures in milliseconds. Before
// undoing it leaves the page a second of idle time, as a user's pause would.
async function measure(session, sizes) {
  const now = () => performance.now();
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const started = now();
  session.loadProjectData(session.generated);
  session.generated = null;
  const load = now() - started;
  const project = () => session.get("project");
  const commits = [];
  for (let step = 0; step < sizes.COMMITS; step += 1) {
    const slide = project().slides[(step * 37) % sizes.SLIDES];
    slide.objects[step % sizes.OBJECTS_PER_SLIDE].x += 1;
    const begin = now();
    session.commitHistory();
    commits.push(now() - begin);
  }
  const text = project().slides[3].objects.find((object) => object.type === "text");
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
  for (let round = 0; round < sizes.UNDO_ROUNDS; round += 1) {
    let begin = now();
    session.undo();
    undos.push(now() - begin);
    begin = now();
    session.redo();
    redos.push(now() - begin);
  }
  const deep = [];
  for (let step = 0; step < 10; step += 1) {
    const begin = now();
    session.undo();
    deep.push(now() - begin);
  }
  return {
    load, commit: median(commits), typing: median(typing.slice(1)), undo: median(undos), firstUndo: undos[0], redo: median(redos),
    deepUndo: median(deep), entries: session.get("history").length, coalesced: session.get("historyMeta").at(-1).coalesceKey !== "",
  };
}

// The session published by the fragments when they run as one scope in a page.
const PUBLISHED = "{ loadProjectData, commitHistory, commitInlineTextMutation, undo, redo, "
  + "get: (name) => ({ project, history, historyMeta })[name], set: (name, value) => { if (name === \"inlineTextEditId\") inlineTextEditId = value; } }";

function pageScript(fragments) {
  const appFolder = path.resolve(__dirname, "../editor/assets/js/app");
  const body = fragments.map((name) => fs.readFileSync(path.join(appFolder, name), "utf8")).join("\n");
  return `window.benchEditor = (function () {\n"use strict";\n${body}\nreturn ${PUBLISHED};\n})();`;
}

// The measurement as one page-script body answering the figures.
function measureBody() {
  return `const session = window.benchEditor;
    session.generated = (${generatedDocument})(${JSON.stringify(fullObjects())}, ${JSON.stringify(SIZES)}, ${JSON.stringify(CROATIAN)});
    return (${measure})(session, ${JSON.stringify(SIZES)});`;
}

function report(engine, figures, memory) {
  console.log(`${engine}: ${SIZES.PICTURES} pictures, ${SIZES.SLIDES} slides, ${SIZES.SLIDES * SIZES.OBJECTS_PER_SLIDE} objects`);
  console.log(`  load and reset history ${figures.load.toFixed(0)} ms; commit median ${figures.commit.toFixed(1)} ms; coalesced typing commit median ${figures.typing.toFixed(1)} ms`);
  console.log(`  undo median ${figures.undo.toFixed(0)} ms (first, after a second's pause, ${figures.firstUndo.toFixed(0)} ms; ten steps back ${figures.deepUndo.toFixed(0)} ms); redo median ${figures.redo.toFixed(0)} ms (before rendering)`);
  console.log(`  ${memory}; ${figures.entries} entries, typing coalesced: ${figures.coalesced}`);
}

function recordRows(figures) {
  const rows = [
    ["commit", figures.commit, TARGETS.commit],
    ["coalesced typing commit", figures.typing, TARGETS.typing],
    ["undo", figures.undo, TARGETS.undo],
  ];
  for (const [what, ms, target] of rows) {
    recordRow({
      measure: `${what}, ${SIZES.SLIDES} slides / ${SIZES.SLIDES * SIZES.OBJECTS_PER_SLIDE} objects / 50 MB of pictures (WebKitGTK, before rendering)`,
      figure: `${ms.toFixed(ms < 20 ? 1 : 0)} ms`, target: `≤ ${target} ms`, holds: ms <= target,
    });
  }
}

async function runHost() {
  const host = await startHost();
  try {
    await host.waitForPage();
    await host.evaluate(`${pageScript(sessionFragments())}\nreturn true;`);
    const figures = await host.evaluate(measureBody());
    report("WebKitGTK (host)", figures, `whole process tree ${mb(treeKb(host.pid))} after the run`);
    recordRows(figures);
  } finally {
    await host.stop();
  }
}

async function runNode() {
  const session = loadSession();
  session.generated = generatedDocument(fullObjects(), SIZES, CROATIAN);
  global.gc();
  const heapStart = process.memoryUsage().heapUsed;
  const figures = await measure(session, SIZES);
  global.gc();
  const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(0)} MB`;
  report("Node (jsdom)", figures, `heap with the document ${mb(heapStart)}, after ${mb(process.memoryUsage().heapUsed)}`);
}

async function runChromium() {
  const browser = await launchChromium(["--js-flags=--max-old-space-size=4096"]);
  try {
    const page = await editorFragmentsPage(browser, sessionFragments(), PUBLISHED);
    const figures = await page.evaluate(`(async () => { ${measureBody()} })()`);
    report("Chromium", figures, "heap not read");
  } finally {
    await browser.close();
  }
}

(async () => {
  await runHost();
  if (process.argv.includes("--host-only")) return;
  await runNode();
  if (fs.existsSync("/usr/bin/chromium")) await runChromium();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
