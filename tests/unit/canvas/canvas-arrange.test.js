"use strict";
// Selection-wide operations on the editor page's fragments in jsdom: deletion with its repairs,
// stacking, groups, alignment, distribution, size matching, duplication and the clipboard (the
// editor's own and a fake system clipboard that keeps what was written).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" && typeof answer.then !== "function" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));

// A fresh one-slide document with the given objects ({id, type, ...fields}), `select` selected.
function fresh(objects, select = [], primary = "") {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    currentSlide().objects = value.objects.map((entry, index) => Object.assign(defaultObject(entry.type || "shape"), { z: index + 1 }, entry,
      entry.content ? { content: Object.assign(defaultObject(entry.type || "shape").content, entry.content) } : {}));
    resetHistory();
    setSelection(value.select, value.primary || value.select[0]);
    renderAll();
  })()`, { objects, select, primary });
  app.toasts.length = 0;
}

const byId = () => Object.fromEntries(run("currentSlide().objects").map((entry) => [entry.id, entry]));
const steps = () => run("history.length - 1");
const box = (x, y, width = 10, height = 10, extra = {}) => ({ x, y, width, height, ...extra });
const frame = (id, prev, next, root, html = "") => ({ id, type: "text", ...box(0, 0, 100, 50),
  content: { html, text: "", storyRootId: root, prevFrameId: prev, nextFrameId: next } });

test("deletion and arrangement: each case ends in one step with the expected document", () => {
  const cases = [
    {
      name: "deleting the first of three frames hands the story to the second",
      objects: [frame("a", "", "b", "a", "<p>whole story</p>"), frame("b", "a", "c", "a"), frame("c", "b", "", "a")],
      select: ["a"], run: "deleteSelectedObject()",
      check(doc) {
        assert.equal(doc.a, undefined);
        assert.deepEqual([doc.b.content.prevFrameId, doc.b.content.storyRootId, doc.b.content.text], ["", "b", "whole story"]);
        assert.equal(doc.b.content.html, "<p>whole story</p>");
        assert.equal(doc.c.content.storyRootId, "b");
      },
    },
    {
      name: "deleting the middle frame links the first to the third",
      objects: [frame("a", "", "b", "a", "<p>x</p>"), frame("b", "a", "c", "a"), frame("c", "b", "", "a")],
      select: ["b"], run: "deleteSelectedObject()",
      check(doc) {
        assert.equal(doc.a.content.nextFrameId, "c");
        assert.equal(doc.c.content.prevFrameId, "a");
      },
    },
    {
      name: "a glued connector keeps its place with that end free; text on a removed path lets go",
      objects: [{ id: "s", ...box(0, 0, 100, 100) }, { id: "t", ...box(400, 0, 100, 100) },
        { id: "k", type: "connector", ...box(100, 45, 300, 10), content: { fromId: "s", toId: "t", fromAnchor: { x: 1, y: 0.5 }, toAnchor: { x: 0, y: 0.5 } } },
        { id: "p", type: "text", ...box(0, 300, 100, 40), content: { textPathTargetId: "t" } }],
      select: ["t"], run: "deleteSelectedObject()",
      before: () => run("routeAttachedConnectors(project)"),
      check(doc, before) {
        assert.deepEqual([doc.k.content.fromId, doc.k.content.toId, doc.k.content.toAnchor], ["s", "", null]);
        assert.deepEqual([doc.k.x, doc.k.y, doc.k.width], [before.k.x, before.k.y, before.k.width]);
        assert.equal(doc.p.content.textPathTargetId, "");
      },
    },
    {
      name: "a deleted parent keeps its children where they were on the page",
      objects: [{ id: "p", ...box(100, 100, 200, 200) }, { id: "c", ...box(10, 20), parentId: "p" }, { id: "g", ...box(5, 5), parentId: "c" }],
      select: ["p"], run: "deleteSelectedObject()",
      check(doc) {
        assert.deepEqual([doc.c.parentId, doc.c.x, doc.c.y], ["", 110, 120]);
        assert.deepEqual([doc.g.parentId, doc.g.x, doc.g.y], ["", 115, 125]);
      },
    },
    {
      name: "locked and unlocked selected: only the unlocked goes, and its animation step with it",
      objects: [{ id: "l", ...box(0, 0), locked: true }, { id: "u", ...box(50, 0) }],
      select: ["l", "u"], run: "deleteSelectedObject()",
      before: () => run("currentSlide().animationSequence = [{ id: 's1', objectId: 'u', phase: 'enter' }, { id: 's2', objectId: 'l', phase: 'enter' }]"),
      check(doc) {
        assert.deepEqual(Object.keys(doc), ["l"]);
        assert.deepEqual(run("currentSlide().animationSequence.map((step) => step.objectId)"), ["l"]);
      },
    },
    {
      name: "align centre of one object centres its visual box on the page",
      objects: [{ id: "r", ...box(0, 0, 200, 100), rotation: 90 }],
      select: ["r"], run: "alignSelected('center')",
      check: (doc) => assert.equal(doc.r.x + 100, 640),
    },
    {
      name: "align left of several meets the leftmost, a locked one stays",
      objects: [{ id: "a", ...box(30, 0) }, { id: "b", ...box(80, 0) }, { id: "l", ...box(10, 50), locked: true }],
      select: ["a", "b", "l"], run: "alignSelected('left')",
      check: (doc) => assert.deepEqual([doc.a.x, doc.b.x, doc.l.x], [10, 10, 10]),
    },
    {
      name: "distribute 10/20/10 between 0 and 100 puts the middle one at 40",
      objects: [{ id: "a", ...box(0, 0, 10) }, { id: "m", ...box(70, 0, 20) }, { id: "z", ...box(90, 0, 10) }],
      select: ["a", "m", "z"], run: "distributeSelected('horizontal')",
      check: (doc) => assert.deepEqual([doc.a.x, doc.m.x, doc.z.x], [0, 40, 90]),
    },
    {
      name: "bring forward on the topmost only renumbers",
      objects: [{ id: "a", ...box(0, 0), z: 4 }, { id: "b", ...box(0, 0), z: 9 }],
      select: ["b"], run: "moveLayer(1)",
      check: (doc) => assert.deepEqual([doc.a.z, doc.b.z], [1, 2]),
    },
    {
      name: "send to back puts the selection under the rest",
      objects: [{ id: "a", ...box(0, 0) }, { id: "b", ...box(0, 0) }, { id: "c", ...box(0, 0) }],
      select: ["c"], run: "moveLayerExtreme(false)",
      check: (doc) => assert.deepEqual([doc.c.z, doc.a.z, doc.b.z], [1, 2, 3]),
    },
    {
      name: "match width 100/5, the 100-wide primary: both 100",
      objects: [{ id: "w", ...box(0, 0, 100) }, { id: "n", ...box(0, 0, 5) }],
      select: ["w", "n"], primary: "w", run: "matchSelectedSize('width')",
      check: (doc) => assert.deepEqual([doc.w.width, doc.n.width], [100, 100]),
    },
    {
      name: "match width with the 5-wide primary gives the minimum 10",
      objects: [{ id: "w", ...box(0, 0, 100) }, { id: "n", ...box(0, 0, 5) }],
      select: ["w", "n"], primary: "n", run: "matchSelectedSize('width')",
      check: (doc) => assert.equal(doc.w.width, 10),
    },
    {
      name: "group gives both one new group id; ungroup clears it",
      objects: [{ id: "a", ...box(0, 0) }, { id: "b", ...box(0, 0) }],
      select: ["a", "b"], run: "groupSelected()",
      check(doc) {
        assert.match(doc.a.groupId, /^group-[0-9a-f-]{36}$/);
        assert.equal(doc.b.groupId, doc.a.groupId);
        assert.equal(app.toasts.at(-1).message, "Objects grouped.");
        run("ungroupSelected()");
        assert.deepEqual(Object.values(byId()).map((entry) => entry.groupId), ["", ""]);
        assert.equal(app.toasts.at(-1).message, "Objects ungrouped.");
      },
      steps: 2,
    },
    {
      name: "multi-selection fields: rotation clamped, X moves the union box",
      objects: [{ id: "a", ...box(10, 10, 50, 50) }, { id: "b", ...box(110, 60, 50, 50) }],
      select: ["a", "b"], run: "applyMultiSelectionInputs('multiRotationInput', { rotation: '400' }); applyMultiSelectionInputs('multiXInput', { x: '20' })",
      check: (doc) => assert.deepEqual([doc.a.rotation, doc.a.x, doc.b.x, doc.b.width], [360, 20, 120, 50]),
      steps: 2,
    },
  ];
  for (const entry of cases) {
    fresh(entry.objects, entry.select, entry.primary);
    if (entry.before) entry.before();
    const before = byId();
    run(entry.run);
    entry.check(byId(), before);
    assert.equal(steps(), entry.steps || 1, entry.name);
  }
});

test("nothing to act on changes nothing and adds no step", () => {
  for (const [objects, select, code] of [
    [[{ id: "l", ...box(0, 0), locked: true }], ["l"], "deleteSelectedObject()"],
    [[{ id: "a", ...box(0, 0) }, { id: "b", ...box(50, 0) }], ["a", "b"], "distributeSelected('horizontal')"],
    [[{ id: "a", ...box(0, 0) }], ["a"], "groupSelected()"],
    [[{ id: "a", ...box(0, 0) }, { id: "b", ...box(0, 0), locked: true }], ["a", "b"], "applyMultiSelectionInputs('multiOpacityInput', { opacity: '50' })"],
  ]) {
    fresh(objects, select);
    assert.equal(run(code), false, code);
    assert.equal(steps(), 0, code);
  }
});

test("duplicate, move the copy 50 right, duplicate: the third sits 50 right of the second", () => {
  fresh([{ id: "a", ...box(100, 100) }], ["a"]);
  run("duplicateSelectedObject()");
  const second = run("selectedObject()");
  assert.deepEqual([second.x, second.y], [118, 118]);
  run("selectedObject().x += 50");
  run("duplicateSelectedObject()");
  const third = run("selectedObject()");
  assert.deepEqual([third.x, third.y], [second.x + 50 + 50, second.y]);
  run("duplicateSelectedObject()");
  assert.equal(run("selectedObject()").x, third.x + 50, "an unmoved copy repeats the last offset");
  run("duplicateSelectedInPlace()");
  assert.equal(run("selectedObject()").x, third.x + 50);
  assert.equal(run("duplicateRepeatState"), null);
  assert.deepEqual(run("currentSlide().objects.map((entry) => entry.z)"), [1, 2, 3, 4, 5]);
  assert.equal(steps(), 4);
});

test("select same type keeps the primary and takes every object of its type", () => {
  fresh([{ id: "a", type: "shape" }, { id: "t", type: "text" }, { id: "b", type: "shape" }], ["b"]);
  run("selectSameType()");
  assert.deepEqual([run("[...selectedObjectIds].sort()"), run("selectedObjectId")], [["a", "b"], "b"]);
});

// A system clipboard that keeps what was written and an office module that embeds the envelope.
function installFakeClipboards() {
  run(`(() => {
    const store = { payload: null };
    window.__clipboardStore = store;
    window.TarvoPlatform = { clipboard: {
      async write(payload) { store.payload = payload; return true; },
      async read() { return store.payload || { text: "", html: "" }; },
    } };
    window.TarvoClipboard = {
      createEnvelope: ({ sourceApp, sourceVersion, items, metadata }) => ({ kind: "office", version: 1,
        createdAt: new Date().toISOString() + Math.random(), source: { app: sourceApp, version: sourceVersion }, items, metadata }),
      shapeItemFromPresentationObject: (object) => (object.type === "shape" ? { type: "shape", id: object.id, native: JSON.parse(JSON.stringify(object)) } : null),
      clipboardPayloadAsync: async (envelope) => ({ text: "", html: "", envelope }),
      envelopeFromClipboard: (payload) => (payload && payload.envelope) || null,
    };
  })()`);
}

test("paste, paste again: 18 then 36 px from the original, through either clipboard", async () => {
  installFakeClipboards();
  for (const type of ["text", "shape"]) {
    fresh([{ id: "o", type, ...box(100, 100, 120, 60), name: "Original" }], ["o"]);
    run("copySelectedObjects()");
    await new Promise((resolve) => setTimeout(resolve, 0));
    const written = run("window.__clipboardStore.payload");
    if (type === "text") assert.deepEqual([written.text, written.html], ["Original", ""], "a text frame puts its name on the clipboard");
    else assert.equal(written.envelope.source.app, "slides");
    const first = await run("pasteObjects()");
    const second = await run("pasteObjects()");
    assert.deepEqual([first[0].x, second[0].x, second[0].y], [118, 136, 136], type);
    assert.notEqual(first[0].id, second[0].id);
    assert.equal(app.toasts.at(-1).message, "Objects pasted.");
  }
  run("delete window.TarvoPlatform; delete window.TarvoClipboard");
});

test("a forged slides envelope pastes a sanitised object within the page limits", async () => {
  installFakeClipboards();
  fresh([]);
  run(`window.__clipboardStore.payload = { envelope: { kind: "office", createdAt: "x", source: { app: "slides" }, items: [{ type: "text", id: "f",
    native: { id: "f", type: "text", x: 5, y: 5, width: 1e9, height: 40, content: { html: '<p>hi<img src=x onerror="alert(1)"></p>' } } }] } }`);
  const [pasted] = await run("pasteObjects()");
  assert.equal(pasted.content.html, "<p>hi</p>");
  assert.equal(pasted.width, 7680);
  assert.deepEqual([pasted.x, pasted.y], [23, 23]);
  run("delete window.TarvoPlatform; delete window.TarvoClipboard");
});

test("an empty editor clipboard pastes nothing; pasting in place keeps the position", async () => {
  fresh([{ id: "o", ...box(40, 40) }], ["o"]);
  run("objectClipboard = []");
  assert.equal(await run("pasteObjects()"), false);
  run("copySelectedObjects()");
  const [copy] = await run("pasteObjectsInPlace()");
  assert.deepEqual([copy.x, copy.y, copy.z], [40, 40, 2]);
  assert.equal(steps(), 1);
});
