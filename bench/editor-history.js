#!/usr/bin/env node
// The edit history on a generated document of 200 slides, 3,000 objects and 50 MB of distinct pictures
// as data addresses, with Croatian text: a commit, a coalesced typing commit, undo and redo (before
// any rendering), and the heap after 80 commits, in Node (jsdom) and in Chromium (playwright-core with
// /usr/bin/chromium). Prints the figures beside the document's size. Needs build/web (make build).
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const { spawnSync } = require("node:child_process");

if (typeof global.gc !== "function") {
  const run = spawnSync(process.execPath, ["--expose-gc", "--max-old-space-size=4096", __filename, ...process.argv.slice(2)], { stdio: "inherit" });
  process.exit(run.status ?? 1);
}

const { loadSession, sessionFragments } = require("../tests/unit/support/editor-session");
const { fullObjects } = require("../tests/unit/support/document-model");
const { launchChromium, editorFragmentsPage } = require("./support/chromium-editor");

const SLIDES = 200;
const OBJECTS_PER_SLIDE = 15;
const PICTURES = 50;
const PICTURE_BYTES = 750 * 1024;
const COMMITS = 80;
const CROATIAN = "Čudesni svijet šume: žabe, ćuk i đak uče o prirodi. ";

// Built once and handed to both engines as JSON text.
function generatedDocument() {
  const templates = fullObjects();
  let picture = 0;
  const slides = Array.from({ length: SLIDES }, (_, slideIndex) => {
    const objects = Array.from({ length: OBJECTS_PER_SLIDE }, (_unused, index) => {
      const object = JSON.parse(JSON.stringify(templates[(slideIndex + index) % templates.length]));
      object.id = `object-${slideIndex}-${index}`;
      object.z = index + 1;
      if (object.type === "text") {
        object.content.storyRootId = object.id;
        object.content.text = `${CROATIAN}${slideIndex}`;
        object.content.html = `<p>${CROATIAN}${slideIndex}</p>`;
      }
      if (object.type === "image") {
        object.content.src = picture < PICTURES ? `data:image/jpeg;base64,${crypto.randomBytes(PICTURE_BYTES).toString("base64")}` : "";
        picture += 1;
      }
      return object;
    });
    return {
      id: `slide-${slideIndex}`, name: `Slajd ${slideIndex + 1} – šuma`, objects, masterPageId: "", layoutName: "title-content",
      notesText: CROATIAN, background: { color: "#ffffff" }, transition: { type: "fade", duration: 0.35 }, animationSequence: [],
    };
  });
  return { projectType: "presentation", metadata: { title: "Priroda" }, settings: {}, slides };
}

// Runs in the engine's global scope, next to the session's functions; answers the figures.
function measure(session) {
  const now = () => performance.now();
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const started = now();
  session.loadProjectData(session.generated);
  const load = now() - started;
  const project = () => session.get("project");
  const commits = [];
  for (let step = 0; step < COMMITS; step += 1) {
    const slide = project().slides[(step * 37) % SLIDES];
    slide.objects[step % OBJECTS_PER_SLIDE].x += 1;
    const begin = now();
    session.commitHistory();
    commits.push(now() - begin);
  }
  const text = project().slides[3].objects.find((object) => object.type === "text");
  session.set("inlineTextEditId", text.id);
  const typing = [];
  for (let key = 0; key < 20; key += 1) {
    text.content.text += "ž";
    text.content.html = `<p>${text.content.text}</p>`;
    const begin = now();
    session.commitInlineTextMutation("insertText");
    typing.push(now() - begin);
  }
  session.set("inlineTextEditId", "");
  const undos = [];
  const redos = [];
  for (let round = 0; round < 5; round += 1) {
    let begin = now();
    session.undo();
    undos.push(now() - begin);
    begin = now();
    session.redo();
    redos.push(now() - begin);
  }
  return {
    load, commit: median(commits), typing: median(typing.slice(1)), undo: median(undos), redo: median(redos),
    entries: session.get("history").length, coalesced: session.get("historyMeta").at(-1).coalesceKey !== "",
  };
}

function report(engine, figures, heapBefore, heapAfter, documentChars) {
  const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(0)} MB`;
  console.log(`${engine}: document ${(documentChars / 1e6).toFixed(1)} M characters (${PICTURES} pictures, ${SLIDES} slides, ${SLIDES * OBJECTS_PER_SLIDE} objects)`);
  console.log(`  load and reset history ${figures.load.toFixed(0)} ms; commit median ${figures.commit.toFixed(1)} ms; coalesced typing commit median ${figures.typing.toFixed(1)} ms`);
  console.log(`  undo median ${figures.undo.toFixed(0)} ms; redo median ${figures.redo.toFixed(0)} ms (before rendering)`);
  console.log(`  heap with the document ${mb(heapBefore)}; after ${COMMITS} commits and ${figures.entries} entries ${mb(heapAfter)}`);
}

function runNode(json) {
  const session = loadSession();
  session.generated = JSON.parse(json);
  global.gc();
  const heapStart = process.memoryUsage().heapUsed;
  const figures = measure(session);
  session.generated = null;
  global.gc();
  report("Node (jsdom)", figures, heapStart, process.memoryUsage().heapUsed, json.length);
}

async function runChromium(json) {
  const browser = await launchChromium(["--js-flags=--max-old-space-size=4096"]);
  try {
    const page = await editorFragmentsPage(browser, sessionFragments(), "{ loadProjectData, commitHistory, commitInlineTextMutation, undo, redo, "
      + "get: (name) => probe(name), set: (name, value) => probe(`${name} = value`, value) }; function probe(code, value) { return eval(code); }");
    await page.evaluate(() => { window.benchSession = window.benchEditor; });
    await page.evaluate((text) => { window.benchSession.generated = JSON.parse(text); }, json);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("HeapProfiler.collectGarbage");
    const before = (await cdp.send("Runtime.getHeapUsage")).usedSize;
    const figures = await page.evaluate(`(${measure.toString()})(Object.assign(window.benchSession, {}))`.replace(/\bCOMMITS\b/g, COMMITS)
      .replace(/\bSLIDES\b/g, SLIDES).replace(/\bOBJECTS_PER_SLIDE\b/g, OBJECTS_PER_SLIDE));
    await page.evaluate(() => { window.benchSession.generated = null; });
    await cdp.send("HeapProfiler.collectGarbage");
    const after = (await cdp.send("Runtime.getHeapUsage")).usedSize;
    report("Chromium", figures, before, after, json.length);
  } finally {
    await browser.close();
  }
}

(async () => {
  const json = JSON.stringify(generatedDocument());
  runNode(json);
  if (fs.existsSync("/usr/bin/chromium") && !process.argv.includes("--node-only")) await runChromium(json);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
