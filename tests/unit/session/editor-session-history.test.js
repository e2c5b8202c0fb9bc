// The edit history: coalescing, the 80-entry limit, undo, redo and restore with selection and caret,
// dirty mirroring, lazy labels and the media kept once however many snapshots hold them.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, installFakeClock, fakeBridge, recordingSeams } = require("../support/editor-session");

let clock;
let bridge;
const s = loadSession({
  beforeScripts(window) {
    clock = installFakeClock(window);
    bridge = fakeBridge();
    window.tarvoDesktop = bridge;
  },
});
const rec = recordingSeams(s);
const resumed = [];
let caret = null;
s.installEditorSeams({
  captureInlineBookmark: () => caret,
  resumeInlineEditing: (objectId, bookmark) => resumed.push([objectId, bookmark]),
  finishInlineEditing: () => s.set("inlineTextEditId", ""),
});

function textObject(objectId, text) {
  const object = s.defaultObject("text");
  object.id = objectId;
  object.name = `Frame ${objectId}`;
  object.content = { ...object.content, text, html: `<p>${text}</p>`, storyRootId: objectId };
  return object;
}

// A document with one slide holding frames "t1" and "t2", a fresh history, nothing selected.
function fresh() {
  const blank = s.createBlankProject();
  blank.slides[0].objects = [textObject("t1", ""), textObject("t2", "x")];
  s.loadProjectData(blank);
  s.set("inlineTextEditId", "");
  caret = null;
  resumed.length = 0;
  bridge.calls.length = 0;
  rec.toasts.length = 0;
  return s.get("project");
}

const frame = (objectId) => s.currentSlide().objects.find((object) => object.id === objectId);
const state = () => ({ index: s.get("historyIndex"), length: s.get("history").length, saved: s.get("savedHistoryIndex"), dirty: s.get("dirty") });

function type(objectId, text, inputType = "insertText") {
  const content = frame(objectId).content;
  content.text = inputType.startsWith("delete") ? content.text.slice(0, -1) : content.text + text;
  frame(objectId).content.html = `<p>${frame(objectId).content.text}</p>`;
  return s.commitInlineTextMutation(inputType);
}

function edit(change, label, options) {
  change(s.get("project"));
  return s.commitHistory(label, options);
}

test("an unchanged commit adds nothing and leaves the dirty flag alone", () => {
  fresh();
  const marks = rec.dirtyMarks.length;
  assert.equal(s.commitHistory(), false);
  assert.deepEqual(state(), { index: 0, length: 1, saved: 0, dirty: false });
  assert.equal(rec.dirtyMarks.length, marks);
});

test("typing coalesces under a second per key; a pause, Enter, another key or a non-last entry splits", () => {
  const cases = [
    { name: "abc within a second", steps: [["a", 0], ["b", 400], ["c", 999]], entries: 2 },
    { name: "a pause of a second", steps: [["a", 0], ["b", 1000]], entries: 3 },
    { name: "Enter in between", steps: [["a", 0], ["\n", 100, "insertParagraph"], ["b", 100]], entries: 4 },
    { name: "typing then deleting", steps: [["ab", 0], ["", 100, "deleteContentBackward"], ["", 100, "deleteWordBackward"]], entries: 3 },
    { name: "a paste is its own step", steps: [["a", 0], ["pasted", 100, "insertFromPaste"], ["b", 100]], entries: 4 },
  ];
  for (const { name, steps, entries } of cases) {
    fresh();
    s.set("inlineTextEditId", "t1");
    for (const [text, wait, inputType] of steps) {
      clock.tick(wait);
      type("t1", text, inputType);
    }
    assert.equal(state().length, entries, name);
  }
  fresh();
  s.set("inlineTextEditId", "t1");
  type("t1", "a");
  clock.tick(100);
  s.set("inlineTextEditId", "t2");
  type("t2", "b");
  assert.equal(state().length, 3, "another story's typing is another key");
  assert.equal(s.get("historyMeta")[2].coalesceKey, "inline-text:t2:typing");
});

test("a fold renews the time, keeps the entry and takes the newest caret bookmark", () => {
  fresh();
  s.set("inlineTextEditId", "t1");
  for (let step = 0; step < 5; step += 1) {
    caret = { objectId: "t1", rootId: "t1", bookmark: { offset: step }, linked: false };
    type("t1", "z");
    clock.tick(900);
  }
  assert.equal(state().length, 2, "a steady stream under a second apart stays one step");
  assert.equal(s.get("historyMeta")[1].inlineText.bookmark.offset, 4);
  assert.equal(s.historySnapshotData(s.get("history")[1]).slides[0].objects[0].content.text, "zzzzz");
});

test("the saved entry is never folded into, and a formatting key coalesces on its own", async () => {
  fresh();
  s.set("inlineTextEditId", "t1");
  type("t1", "a");
  assert.equal(await s.saveProject(false), true);
  assert.deepEqual(state(), { index: 1, length: 2, saved: 1, dirty: false });
  clock.tick(100);
  type("t1", "b");
  assert.deepEqual(state(), { index: 2, length: 3, saved: 1, dirty: true });
  frame("t1").style.fontSize = 30;
  s.commitInlineFormatMutation("fontSize");
  clock.tick(100);
  frame("t1").style.fontSize = 32;
  s.commitInlineFormatMutation("fontSize");
  frame("t1").style.fontSize = 34;
  s.commitInlineFormatMutation("fontSize", false);
  assert.equal(state().length, 5);
  assert.equal(s.get("historyMeta")[3].coalesceKey, "inline-format:t1:fontSize");
  assert.equal(s.get("historyMeta")[4].coalesceKey, "");
});

test("a typed key stores every frame of its story, on whichever slide; an edit off the slides looks at the whole document", () => {
  const project = fresh();
  const second = s.createBlankProject().slides[0];
  second.id = "slide-two";
  const continuation = textObject("t3", "");
  continuation.content.storyRootId = "t1";
  second.objects = [continuation, textObject("t4", "far")];
  project.slides.push(second);
  s.commitHistory("second slide");
  s.set("inlineTextEditId", "t1");
  // The letter lands in the first frame; the layout notes the overflow on the frame on the next slide,
  // and a frame of another story is changed without a step of its own.
  frame("t1").content.text = "Story";
  frame("t1").content.html = "<p>Story</p>";
  continuation.content.overflowLetters = 3;
  second.objects[1].content.text = "unrelated";
  assert.equal(s.commitInlineTextMutation("insertText"), true);
  const stored = s.historySnapshotData(s.get("history").at(-1));
  const objectOf = (slideIndex, objectId) => stored.slides[slideIndex].objects.find((object) => object.id === objectId);
  assert.deepEqual([objectOf(0, "t1").content.text, objectOf(1, "t3").content.overflowLetters], ["Story", 3]);
  assert.equal(objectOf(1, "t4").content.text, "unrelated", "the story's other slide is written whole");
  // A frame on a master is not on a slide: the whole document is looked at.
  s.set("inlineTextEditId", "nowhere");
  project.slides[0].objects[1].content.text = "seen";
  assert.equal(s.commitInlineTextMutation("insertText"), true);
  assert.equal(s.historySnapshotData(s.get("history").at(-1)).slides[0].objects[1].content.text, "seen");
});

test("a move that names its objects writes their slide from them alone, as writing it whole does", () => {
  const project = fresh();
  const shape = (objectId, extra = {}) => Object.assign(s.defaultObject("shape"), { id: objectId, x: 10, y: 10, ...extra });
  // Changed in place: an object made here would come from another realm, and the history would not trace it.
  const connector = Object.assign(s.defaultObject("connector"), { id: "c1" });
  Object.assign(connector.content, { fromId: "a", toId: "t2" });
  project.slides[0].objects.push(shape("a"), shape("b"), shape("inside", { parentId: "b" }), connector);
  s.commitHistory("shapes");
  // [case, the step, the objects it names]
  const steps = [
    ["a move", () => { frame("a").x += 7; }, ["a"]],
    ["a move that changes a number's length", () => { frame("a").x = 1234.5; frame("a").y = -3; }, ["a"]],
    ["a glued connector follows", () => { frame("a").y += 40; frame("c1").x += 40; }, ["a"]],
    ["a group's member moves with it", () => { frame("b").x += 5; frame("inside").x += 5; }, ["b"]],
    ["a value added and a text changed", () => { frame("t2").content.text = "longer text \"quoted\""; frame("t2").rotation = 15; }, ["t2"]],
    ["two objects", () => { frame("a").x -= 1; frame("b").style.fill = "#102030"; }, ["a", "b"]],
  ];
  for (const [name, change, objectIds] of steps) {
    // The slide's record is traced by the step before, as after any one-slide step.
    s.run("traceAwaitingHistoryParts()");
    change(project);
    assert.equal(s.commitHistory(undefined, { touchedObjectIds: objectIds, onlyTouched: true }), true, name);
    const slide = project.slides[0];
    const record = s.run("historyRecords").get(slide);
    assert.equal(record.text, JSON.stringify(slide), name);
    assert.deepEqual([...record.trace], [...s.run("historyTraceOf")(slide, false, record.text)], name);
    assert.equal(s.get("history").at(-1).slides[0], JSON.stringify(slide), name);
  }
  // A step that leaves the named objects' texts as they were is no step, even where a value changed
  // to another written the same (Infinity and NaN are both null), whether the last text was read or not.
  frame("a").opacity = Infinity;
  assert.equal(s.commitHistory(undefined, { touchedObjectIds: ["a"], onlyTouched: true }), true, "Infinity written");
  for (const [value, traced] of [[NaN, false], [Infinity, true], [NaN, false]]) {
    if (traced) s.run("traceAwaitingHistoryParts()");
    frame("a").opacity = value;
    const steps = s.get("history").length;
    assert.equal(s.commitHistory(undefined, { touchedObjectIds: ["a"], onlyTouched: true }), false, `${value}, traced ${traced}`);
    assert.equal(s.get("history").length, steps);
  }
  frame("a").opacity = 1;
  // The rest of the slide is not looked at: a change the step does not name stays unwritten.
  s.run("traceAwaitingHistoryParts()");
  frame("a").x += 1;
  frame("b").x += 100;
  s.commitHistory(undefined, { touchedObjectIds: ["a"], onlyTouched: true });
  const written = s.historySnapshotData(s.get("history").at(-1)).slides[0].objects;
  assert.deepEqual(["a", "b"].map((objectId) => written.find((object) => object.id === objectId).x), [1234.5, frame("b").x - 100]);
  assert.equal(s.undo(), true);
  assert.equal(frame("a").x, 1233.5);
});

test("the 81st commit drops the oldest entry; a saved state that falls out stays lost", () => {
  fresh();
  for (let step = 1; step <= 80; step += 1) edit((doc) => { doc.slides[0].objects[1].x = step; });
  assert.deepEqual(state(), { index: 79, length: 80, saved: -1, dirty: true });
  assert.equal(s.historySnapshotData(s.get("history")[0]).slides[0].objects[1].x, 1, "the opened document is gone");
  while (s.undo());
  assert.deepEqual(state(), { index: 0, length: 80, saved: -1, dirty: true });
});

test("undo to the saved entry clears dirty, redo sets it; a new commit discards the redo branch", () => {
  fresh();
  edit((doc) => { doc.slides[0].objects[1].x = 10; });
  edit((doc) => { doc.slides[0].objects[1].x = 20; });
  assert.equal(s.undo(), true);
  assert.equal(s.undo(), true);
  assert.equal(s.undo(), false, "nothing before the first entry");
  assert.equal(state().dirty, false);
  assert.equal(s.redo(), true);
  assert.equal(state().dirty, true);
  assert.equal(frame("t2").x, 10);
  assert.equal(JSON.stringify(rec.buttons), JSON.stringify({ undo: true, redo: true, history: true }));
  edit((doc) => { doc.slides[0].objects[1].x = 99; });
  assert.deepEqual(state(), { index: 2, length: 3, saved: 0, dirty: true });
  assert.equal(s.redo(), false);

  // The saved state in the redo branch: a new commit leaves no entry counted as saved.
  s.set("savedHistoryIndex", 2);
  s.undo();
  edit((doc) => { doc.slides[0].objects[1].x = 5; });
  assert.equal(state().saved, -1);
});

test("an unchanged commit right after an undo adds nothing and keeps the redo branch", () => {
  fresh();
  edit((doc) => { doc.slides[0].objects[1].name = "Renamed"; });
  s.undo();
  assert.equal(s.commitHistory(), false);
  assert.equal(s.redo(), true);
  assert.equal(frame("t2").name, "Renamed");
});

test("restore keeps the current slide and reselects the ids that still exist", () => {
  fresh();
  s.addSlide();
  const second = s.currentSlide().id;
  s.currentSlide().objects.push(textObject("t3", "late"));
  s.commitHistory();
  s.set("selectedObjectIds", new s.window.Set(["t3"]));
  s.set("selectedObjectId", "t3");
  s.undo();
  assert.equal(s.currentSlide().id, second);
  assert.equal(s.get("selectedObjectIds").size, 0);
  assert.equal(s.get("selectedObjectId"), "");
  s.undo();
  assert.equal(s.currentSlide().id, s.get("project").slides[0].id, "the slide is gone: the first slide shows");
  assert.equal(s.restoreHistory(7), false);
  assert.equal(s.restoreHistory(2), true);
  assert.equal(state().index, 2);
});

test("undo while typing resumes the frame with the entry's caret, else the caret of the moment", () => {
  fresh();
  s.set("inlineTextEditId", "t1");
  caret = { objectId: "t1", rootId: "t1", bookmark: { offset: 0 }, linked: false };
  assert.equal(s.stampInlineHistoryBase(), true, "the opened entry takes the caret");
  caret = { objectId: "t1", rootId: "t1", bookmark: { offset: 1 }, linked: false };
  type("t1", "a");
  caret = { objectId: "t1", rootId: "t1", bookmark: { offset: 7 }, linked: false };
  s.undo();
  assert.equal(resumed.length, 1);
  assert.equal(resumed[0][0], "t1");
  assert.equal(resumed[0][1].bookmark.offset, 0);

  s.set("inlineTextEditId", "t2");
  caret = { objectId: "t2", rootId: "t2", bookmark: { offset: 3 }, linked: false };
  s.redo();
  assert.equal(resumed[1][0], "t2");
  assert.equal(resumed[1][1].bookmark.offset, 3, "the entry's bookmark names another frame");
});

test("undo returns the caret to where the undone step began, also after typing elsewhere on a new branch", () => {
  fresh();
  const at = (offset) => ({ objectId: "t2", rootId: "t2", offset });
  const resume = (action) => {
    s.set("inlineTextEditId", "t2");
    action();
    return resumed.at(-1)[1].offset;
  };
  const typeAt = (offset, text) => {
    s.set("inlineTextEditId", "t2");
    caret = at(offset);
    s.stampInlineHistoryBase();
    caret = at(offset + text.length);
    type("t2", text);
  };
  typeAt(1, "a");
  assert.equal(resume(() => s.undo()), 1);
  clock.tick(2000);
  typeAt(0, "b");
  assert.equal(resume(() => s.undo()), 0, "the second branch began at 0");
  assert.equal(resume(() => s.redo()), 1, "redo lands where the step ended");

  resume(() => s.undo());
  s.set("inlineTextEditId", "t2");
  caret = at(1);
  s.stampInlineHistoryBase();
  assert.equal(s.commitInlineTextMutation("deleteContentBackward"), false, "an input that changed nothing");
  s.redo();
  assert.equal(resume(() => s.undo()), 0, "an unrecorded input leaves the entry's caret alone");
});

test("dirty mirroring goes to the title state when there is one, else to the host directly", () => {
  fresh();
  bridge.calls.length = 0;
  edit((doc) => { doc.metadata.title = "Deck"; });
  assert.deepEqual(bridge.callsOf("setDirtyState"), [[true]]);
  assert.deepEqual(bridge.callsOf("setDocumentTitle"), [["Deck"]]);
  assert.equal(rec.dirtyMarks.at(-1), true);

  const synced = [];
  s.window.TarvoSettings = { createDocumentState: (options) => ({ sync: (patch) => synced.push([options.getTitle(), patch]) }) };
  try {
    bridge.calls.length = 0;
    s.undo();
    assert.equal(JSON.stringify(synced.at(-1)), JSON.stringify(["New presentation", { title: "New presentation", dirty: false }]));
    assert.equal(bridge.callsOf("setDirtyState").length, 0);
  } finally {
    delete s.window.TarvoSettings;
    s.set("documentTitleController", null);
  }
});

test("labels are worked out only when the list asks, from the step's two snapshots", () => {
  const cases = [
    ["Added Frame n", (doc) => { doc.slides[0].objects.push(textObject("n", "")); }],
    ["Added 2 objects", (doc) => { doc.slides[0].objects.push(textObject("n1", ""), textObject("n2", "")); }],
    ["Deleted Frame t2", (doc) => { doc.slides[0].objects.pop(); }],
    ["Renamed Better", (doc) => { doc.slides[0].objects[0].name = "Better"; }],
    ["Content: Frame t1", (doc) => { doc.slides[0].objects[0].content.text = "new"; }],
    ["Appearance: Frame t1", (doc) => { doc.slides[0].objects[0].style.color = "#ff0000"; }],
    ["Transform: Frame t1", (doc) => { doc.slides[0].objects[0].rotation = 45; }],
    ["Settings: Frame t1", (doc) => { doc.slides[0].objects[0].locked = true; }],
    ["Edited 2 objects", (doc) => { doc.slides[0].objects.forEach((object) => { object.x += 1; }); }],
    ["Slide structure", (doc) => { doc.slides.push(s.createSlide(2)); }],
    ["Edited slide", (doc) => { doc.slides[0].notesText = "Notes"; }],
    ["Text styles", (doc) => { doc.characterStyles.push({ id: "c", name: "C" }); }],
    ["Project settings", (doc) => { doc.settings.loop = true; }],
    ["Edited project", (doc) => { doc.extra = 1; }],
  ];
  for (const [label, change] of cases) {
    fresh();
    edit(change);
    assert.equal(s.get("historyMeta")[1].label, null, `${label}: not worked out at commit`);
    assert.equal(s.historyListRows()[1].label, label);
  }
  fresh();
  edit((doc) => { doc.settings.loop = true; }, "Given label");
  const rows = s.historyListRows();
  assert.equal(JSON.stringify(rows.map((row) => [row.label, row.current, row.redoBranch])),
    JSON.stringify([["Project opened", false, false], ["Given label", true, false]]));
  assert.match(rows[0].time, /^\d\d:\d\d$/);
  assert.equal(s.historyCounterText(), "2/2");
});

const snapshotText = (snapshot) => `${snapshot.head}${snapshot.slides.join("")}`;

// A picture as a data address of about `size` characters, different for each seed.
function picture(seed, size) {
  return `data:image/png;base64,${String(seed).padStart(8, "0")}${"QUJD".repeat(Math.ceil(size / 4))}`;
}

test("a document's media are kept once in the page's store however many snapshots hold them, and come back unchanged", () => {
  fresh();
  const doc = s.get("project");
  const images = [];
  for (let index = 0; index < 50; index += 1) {
    const image = s.defaultObject("image");
    image.id = `img-${index}`;
    image.content.src = picture(index, 20000);
    images.push(image);
  }
  doc.slides[0].objects.push(...images);
  s.commitHistory();
  for (let step = 0; step < 30; step += 1) edit((current) => { current.slides[0].objects[0].x = step; });
  const withoutMedia = JSON.stringify(s.get("project"), (key, value) => (key === "src" ? "" : value)).length;
  for (const snapshot of s.get("history").slice(1)) {
    const length = snapshotText(snapshot).length;
    assert.ok(length < withoutMedia + 50 * 100, `a snapshot of ${length} characters for ${withoutMedia} without media`);
  }
  assert.equal(s.get("mediaByReference").size, 50);
  assert.equal(s.get("historyMediaByToken").size, 0, "no medium is left for the history's tokens");

  const before = s.get("project").slides[0].objects.map((object) => object.content.src);
  assert.ok(s.isMediumReference(before[2]), "the live document refers to its media");
  assert.equal(s.handedOutDocument(s.get("project")).slides[0].objects[2].content.src, picture(0, 20000));
  s.undo();
  s.undo();
  s.redo();
  const after = s.get("project").slides[0].objects.map((object) => object.content.src);
  assert.equal(after.length, before.length);
  assert.ok(after.every((src, index) => src === before[index]), "media are the same references after undo and redo");
});

test("short addresses stay inline; an address that reads like a token and a codec header round-trip", () => {
  fresh();
  const looksLikeToken = "data:image/png;base64,#tarvo-history-media:abc.def.1";
  const video = s.defaultObject("video");
  video.content.src = `data:video/mp4;codecs=avc1;base64,${"AAAA".repeat(400)}`;
  edit((doc) => {
    doc.metadata.coverSrc = looksLikeToken;
    doc.metadata.iconSrc = "data:image/png;base64,AAAA";
    doc.slides[0].objects.push(video);
  });
  const text = snapshotText(s.get("history")[1]);
  assert.ok(text.includes("data:image/png;base64,AAAA"));
  assert.ok(!text.includes("AAAAAAAAAAAAAAAA"));
  s.undo();
  s.redo();
  const doc = s.handedOutDocument(s.get("project"));
  assert.equal(doc.metadata.coverSrc, looksLikeToken);
  assert.equal(doc.slides[0].objects.at(-1).content.src, `data:video/mp4;base64,${"AAAA".repeat(400)}`);
});

test("a frozen part keeps its media as they are; it is written without tokens put into it", () => {
  fresh();
  const image = s.defaultObject("image");
  image.content.src = picture(7, 5000);
  s.window.Object.freeze(image.content);
  edit((doc) => { doc.slides[0].objects.push(image); });
  assert.equal(s.get("project").slides[0].objects[2].content.src, picture(7, 5000));
  assert.ok(!snapshotText(s.get("history")[1]).includes(picture(7, 5000).slice(0, 200)));
  s.undo();
  s.redo();
  assert.equal(s.handedOutDocument(s.get("project")).slides[0].objects[2].content.src, picture(7, 5000));
});

test("two different media of one length never share a token", () => {
  fresh();
  const first = picture(1, 4000);
  const second = picture(2, 4000);
  assert.notEqual(s.historyMediaReplacer("", first), s.historyMediaReplacer("", second));
  assert.equal(s.historyMediaFor(s.historyMediaReplacer("", second)), second);
});

test("an edit run through the dispatcher is recorded as it declares and then drawn, once", () => {
  const rename = (name) => () => { s.currentSlide().name = name; return name; };
  const cases = [
    { name: "a change", edit: rename("A"), options: { label: "Renamed" }, answer: "A", steps: 2, label: "Renamed", renders: 1 },
    { name: "nothing changed", edit: () => false, options: {}, answer: false, steps: 1, renders: 0 },
    { name: "a view change", edit: rename("B"), options: { record: false }, answer: "B", steps: 1, renders: 1 },
    { name: "declared while running", edit: (step) => { step.label = "Late"; return rename("C")(); }, options: {}, answer: "C", steps: 2, label: "Late", renders: 1 },
    { name: "drawn by the edit", edit: rename("D"), options: { redraw: false }, answer: "D", steps: 2, renders: 0 },
  ];
  for (const { name, edit, options, answer, steps, label, renders } of cases) {
    fresh();
    const before = rec.renders;
    assert.equal(s.performEdit(edit, options), answer, name);
    assert.equal(state().length, steps, name);
    if (label) assert.equal(s.historyListRows()[1].label, label, name);
    assert.equal(rec.renders - before, renders, name);
  }
  fresh();
  const drawn = [];
  const draw = (recorded) => drawn.push([recorded, state().length]);
  s.performEdit(rename("E"), { redraw: draw });
  s.performEdit(rename("E"), { redraw: draw });
  assert.deepEqual(drawn, [[true, 2], [false, 2]], "the own redraw follows the step and hears whether one was recorded");
  s.performEdit(() => { frame("t1").x += 5; }, { touchedObjectIds: ["t1"], coalesceKey: "nudge" });
  s.performEdit(() => { frame("t1").x += 5; }, { touchedObjectIds: ["t1"], coalesceKey: "nudge" });
  assert.equal(state().length, 3, "quick steps of one key fold into one");
});
