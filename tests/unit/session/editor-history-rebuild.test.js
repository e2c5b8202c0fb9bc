// Undo, redo and history rows rebuild the document from the open one where they can. Over random edit
// sequences (moves, text, values the normaliser repairs, objects and slides added, removed and
// reordered, head settings and styles, linked stories, reused ids, nameless slides, uncommitted
// edits) every restore must give exactly what normalising the whole stored document gives, and every
// commit must store exactly the open document.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, installFakeClock } = require("../support/editor-session");
const { fullDocument, fullObjects } = require("../support/document-model");

const FLOW = path.resolve(__dirname, "../../../build/web/editor/assets/js/dtp-text-flow.js");

let clock;
const s = loadSession({
  beforeScripts(window) {
    clock = installFakeClock(window);
    // The real page has linked stories, which decide whose text styles are refreshed.
    window.eval(fs.readFileSync(FLOW, "utf8"));
  },
});

// A small seeded generator, so a failing sequence can be replayed from its seed.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let value = state;
    value = Math.imul(value ^ (value >>> 15), value | 1);
    value ^= value + Math.imul(value ^ (value >>> 7), value | 61);
    return ((value ^ (value >>> 14)) >>> 0) / 4294967296;
  };
}

const LONG_DATA_ADDRESS = /"data:[^"]{1024}/;
const picture = (seed) => `data:image/png;base64,${String(seed).repeat(1200)}`;

function startingDocument() {
  const documentData = fullDocument();
  documentData.settings.protection = { enabled: false };
  documentData.paragraphStyles = [{ id: "paragraph-style-1", name: "Body", fontSize: 18, color: "#224466" }];
  const templates = fullObjects();
  for (let slideIndex = 0; slideIndex < 3; slideIndex += 1) {
    const objects = [0, 1, 2, 3].map((offset) => {
      const index = (slideIndex * 4 + offset) % templates.length;
      const object = JSON.parse(JSON.stringify(templates[index]));
      object.id = `s${slideIndex}-o${index}`;
      if (object.type === "text") {
        object.content.storyRootId = object.id;
        object.content.html = `<p data-tarvo-paragraph-style="paragraph-style-1">Slajd ${slideIndex}: čšž</p>`;
      }
      if (object.type === "image") object.content.src = picture(slideIndex);
      if (object.type === "video") object.content.src = `data:video/mp4;codecs=avc1;base64,${"V".repeat(1500)}${slideIndex}`;
      return object;
    });
    documentData.slides.push({ id: `slide-x${slideIndex}`, name: `Slajd ${slideIndex}`, objects, masterPageId: "master-page-a", layoutName: "custom" });
  }
  return documentData;
}

// The edits; each changes the open document in place, as the editor's commands do, with values made
// in the page (a value of this realm has another Object prototype, and the history writes such a part
// whole instead of tracing it).
function edits(pick, counter) {
  const inPage = (value) => s.window.JSON.parse(JSON.stringify(value));
  const project = () => s.get("project");
  const slide = () => project().slides[Math.floor(pick() * project().slides.length)];
  const object = () => {
    const candidates = project().slides.filter((entry) => entry.objects.length);
    if (!candidates.length) return null;
    const holder = candidates[Math.floor(pick() * candidates.length)];
    return holder.objects[Math.floor(pick() * holder.objects.length)];
  };
  const textObject = () => project().slides.flatMap((entry) => entry.objects).find((entry) => entry.type === "text" && pick() < 0.5);
  return [
    () => { const target = object(); if (target) target.x += 7; },
    () => { const target = textObject(); if (target) { target.content.html = `<p>Riječ ${counter()}</p>`; target.content.text = `Riječ ${counter()}`; } },
    () => { const target = textObject(); if (target) target.content.html = `<p data-tarvo-paragraph-style="paragraph-style-1">Stil ${counter()}</p>`; },
    // Values the normaliser repairs on the way back.
    () => { const target = object(); if (target) { target.opacity = 7; target.rotation = "12"; target.extra = inPage({ kept: counter() }); delete target.name; } },
    () => { const holder = slide(); holder.objects.push(inPage({ ...fullObjects()[Math.floor(pick() * 13)], id: `new-${counter()}` })); },
    () => { const holder = slide(); holder.objects.splice(Math.floor(pick() * holder.objects.length), 1); },
    () => { project().slides.push(inPage({ id: `slide-n${counter()}`, name: `Nova ${counter()}`, objects: [{ ...s.defaultObject("shape"), id: `shape-${counter()}` }] })); },
    () => { if (project().slides.length > 2) project().slides.splice(Math.floor(pick() * project().slides.length), 1); },
    () => { const slides = project().slides; slides.push(slides.shift()); },
    () => { slide().name = `Ime ${counter()}`; },
    () => { slide().name = ""; },
    () => { project().settings.projectColor = pick() < 0.5 ? "#123456" : "#ABCDEF"; },
    () => { project().metadata.title = `Naslov ${counter()}`; },
    () => { project().paragraphStyles[0].fontSize = 14 + Math.floor(pick() * 10); },
    () => { project().settings.startSlideId = `slide-gone-${counter()}`; },
    // A frame that follows a story on another slide, and one that stops following it.
    () => { const first = textObject(); const second = textObject(); if (first && second) second.content.storyRootId = first.id; },
    () => { for (const entry of project().slides.flatMap((holder) => holder.objects)) if (entry.type === "text") entry.content.storyRootId = entry.id; },
    // An id used twice.
    () => { const target = object(); if (target) slide().objects.push(inPage(target)); },
    () => { const target = object(); if (target) target.content = inPage({ ...target.content, src: picture(counter()) }); },
    // Replace All: one word in every text of the presentation.
    () => { for (const entry of project().slides.flatMap((holder) => holder.objects)) if (entry.type === "text") entry.content.html = entry.content.html.replace(/Slajd|Riječ|Stil/, "Sava"); },
  ];
}

// assert.equal is slow on long equal texts; it is called only to report a difference.
function assertSameText(actual, expected, message) {
  if (actual !== expected) assert.equal(actual, expected, message);
}

function storedDocumentText(snapshot) {
  const data = s.historySnapshotData(snapshot);
  s.historyResolveMedia(data);
  return JSON.stringify(data);
}

function runSequence(seed, steps) {
  const pick = random(seed);
  let serial = 0;
  const counter = () => { serial += 1; return serial; };
  const changes = edits(pick, counter);
  s.loadProjectData(startingDocument());
  let restores = 0;
  for (let step = 0; step < steps; step += 1) {
    const roll = pick();
    const where = `seed ${seed}, step ${step}`;
    if (roll < 0.5) {
      changes[Math.floor(pick() * changes.length)]();
      if (pick() < 0.85) {
        s.commitHistory(undefined, pick() < 0.3 ? { coalesceKey: "typing" } : {});
        const history = s.get("history");
        const snapshot = history[s.get("historyIndex")];
        assertSameText(storedDocumentText(snapshot), JSON.stringify(s.get("project")), `${where}: the commit stores the open document`);
        assert.ok(![snapshot.head, ...snapshot.slides].some((text) => LONG_DATA_ADDRESS.test(text)), `${where}: every media is kept by its token`);
      }
    } else if (roll < 0.6) {
      clock.tick(pick() < 0.5 ? 400 : 50);
    } else {
      const history = s.get("history");
      const index = roll < 0.8 ? s.get("historyIndex") - 1 : roll < 0.9 ? s.get("historyIndex") + 1 : Math.floor(pick() * history.length);
      if (index < 0 || index >= history.length) continue;
      const expected = JSON.stringify(s.historySnapshotDocument(history[index]));
      assert.equal(s.restoreHistory(index), true);
      assertSameText(JSON.stringify(s.get("project")), expected, `${where}: restoring entry ${index}`);
      restores += 1;
    }
  }
  return restores;
}

test("every restore equals normalising the whole stored document, over random edit sequences", () => {
  let restores = 0;
  for (const seed of [1, 2, 3, 4]) restores += runSequence(seed, 90);
  assert.ok(restores > 100, `only ${restores} restores were checked`);
});

test("undo keeps the unchanged slides of the open document and rebuilds the changed one", () => {
  s.loadProjectData(startingDocument());
  const before = s.get("project").slides;
  before[3].objects[0].x += 5;
  s.commitHistory();
  clock.tick(400);
  s.undo();
  const after = s.get("project").slides;
  assert.equal(after.length, before.length);
  after.forEach((slide, index) => {
    if (index === 3) assert.notEqual(slide, before[3], "the changed slide is rebuilt");
    else assert.equal(slide, before[index], `slide ${index} is kept`);
  });
  assert.equal(after[3].objects[0].x, before[3].objects[0].x - 5);
});

test("slides a step wrote anew are recorded again when changed before the pause that traces them, or after it", () => {
  s.loadProjectData(startingDocument());
  const project = () => s.get("project");
  const stored = () => storedDocumentText(s.get("history")[s.get("historyIndex")]);
  const states = [JSON.stringify(project())];
  for (const pause of [0, 400]) {
    // Every slide changes in one step, as Replace All changes them.
    for (const slide of project().slides) slide.name += "!";
    assert.equal(s.commitHistory(), true);
    states.push(JSON.stringify(project()));
    clock.tick(pause);
    assert.equal(s.commitHistory(), false, `pause ${pause}: nothing changed since the step`);
    project().slides[3].objects[0].x += 1;
    assert.equal(s.commitHistory(), true, `pause ${pause}: a later change is a step`);
    assertSameText(stored(), JSON.stringify(project()), `pause ${pause}: the step stores the open document`);
    states.push(JSON.stringify(project()));
  }
  for (let index = states.length - 2; index >= 0; index -= 1) {
    assert.equal(s.undo(), true);
    assertSameText(JSON.stringify(project()), JSON.stringify(s.historySnapshotDocument(s.get("history")[index])), `undo to ${index}`);
    assertSameText(stored(), states[index], `entry ${index} holds the document as it was`);
  }
});

test("a step that wrote one slide has it traced at once, and a step that wrote every slide leaves them for the pause", () => {
  s.loadProjectData(startingDocument());
  const project = () => s.get("project");
  const traced = (slide) => Array.isArray(s.get("historyRecords").get(slide).trace);
  clock.tick(400);
  const moved = project().slides[3];
  moved.objects[0].x += 1;
  assert.equal(s.commitHistory(undefined, { touchedObjectIds: [moved.objects[0].id] }), true);
  assert.ok(traced(moved), "the moved slide is traced by its step");
  moved.objects[0].x += 1;
  assert.equal(s.commitHistory(), true, "a change right after it is a step");
  assertSameText(storedDocumentText(s.get("history")[s.get("historyIndex")]), JSON.stringify(project()), "the step stores the open document");
  for (const slide of project().slides) slide.name += "!";
  assert.equal(s.commitHistory(), true);
  assert.ok(project().slides.every((slide) => !traced(slide)), "every slide waits for the pause");
  clock.tick(400);
  assert.ok(project().slides.every(traced), "the pause traces them");
});

test("a slide changed after its trace was taken is written from its last text and its changed parts, exactly", () => {
  // Values whose written length is easy to count wrongly, made in the page.
  const slide = s.run(`({
    id: "slide-awkward", name: "Navodnik \\" kosa \\\\ crta \\n \\u0001 \\ud800 \\ud83d\\ude00 \\u2028 čšž",
    folder: "C:\\\\Slike\\\\Sava", control: "\\u001f",
    numbers: [0, -0, -7, 12, 999999999, 1000000000, 1e21, 0.1, -2.5e-7, NaN, Infinity, -Infinity],
    gone: undefined, skipped: function () {}, list: [undefined, function () {}, null, true, false, [], {}, [[{}]]],
    objects: [
      { id: "t", type: "text", content: { html: "<p style=\\"color:red\\">Sava</p>", text: "Sava" } },
      { id: "p", type: "image", content: { src: "${picture(3)}", alt: "" } },
      { id: "e", type: "shape", style: {}, content: {} },
    ],
  })`);
  const records = () => s.get("historyRecords").get(slide);
  s.historyPartRecord(slide, false);
  clock.tick(400);
  assert.ok(Array.isArray(records().trace), "every value's place in the text was counted");
  const edits = [
    () => { slide.objects[0].content.html = "<p style=\"color:red\">Drava \\ \"</p>"; slide.objects[0].content.text = "Drava"; },
    () => { slide.objects[1].content.alt = "Slika"; slide.numbers.push(3); },
    () => { slide.list[3] = "da"; slide.numbers[11] = 5; },
    () => { slide.gone = null; },
    () => { slide.name = 7; slide.numbers[0] = NaN; },
    () => { slide.objects[2].style.fill = "#fff"; slide.list[6].added = [1, "\u0000"]; },
    () => { slide.objects.push(s.run(`({ id: "n", type: "shape" })`)); slide.name = "Kraće"; },
    () => { slide.objects[1].content.src = picture(7); },
  ];
  edits.forEach((edit, index) => {
    edit();
    const { text } = s.historyPartRecord(slide, false);
    assertSameText(text, s.historyPartText(slide, false).text, `edit ${index}`);
    assert.ok(!LONG_DATA_ADDRESS.test(text), `edit ${index}: the picture stays a token`);
    clock.tick(400);
    assert.ok(Array.isArray(records().trace), `edit ${index}: traced again`);
  });
});
