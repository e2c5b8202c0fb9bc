"use strict";
// Linked text frames and text on a path on the editor page's fragments in jsdom, with the text layout
// modules loaded: where a new linked frame goes, when it is refused, leaving a story for a path,
// releasing a text whose path is gone without dirtying the document, and a layout failure.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/text-wrap-geometry.js", "editor/assets/js/dtp-text-flow.js", "editor/assets/js/dtp-text-path.js"] });
app.run("translations = value", require("../../../assets/i18n/en.json"));
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};

// Two slides; `objects` go on the first, `last` on the second; a fresh, clean history.
function fresh(objects, last = []) {
  run(`(() => {
    loadProjectData(createBlankProject());
    const make = (spec) => Object.assign(defaultObject(spec.type || "text"), spec);
    project.slides.push(Object.assign(JSON.parse(JSON.stringify(project.slides[0])), { id: "s2", name: "Second", objects: [] }));
    project.slides[0].objects = value.objects.map(make);
    project.slides[1].objects = value.last.map(make);
    for (const object of [...project.slides[0].objects, ...project.slides[1].objects]) {
      if (object.type === "text") object.content = Object.assign(object.content, { storyRootId: object.content.storyRootId || object.id }, value.content[object.id] || {});
    }
    resetHistory();
    clearSelection();
    renderAll();
  })()`, { objects: objects.map(({ content, ...rest }) => rest), last: last.map(({ content, ...rest }) => rest),
    content: Object.fromEntries([...objects, ...last].filter((item) => item.content).map((item) => [item.id, item.content])) });
}
function objectById(id) {
  return run("project.slides.flatMap((slide) => slide.objects).find((item) => item.id === value)", id);
}

test("a new linked frame goes right, else below, else to the next slide, else down and right", () => {
  const cases = [
    { source: { id: "a", x: 40, y: 40, width: 300, height: 100 }, slide: 0, at: [376, 40], name: "beside" },
    { source: { id: "a", x: 900, y: 40, width: 300, height: 100 }, slide: 0, at: [900, 176], name: "below at the right edge" },
    { source: { id: "a", x: 1000, y: 560, width: 300, height: 120 }, slide: 1, at: [972, 560], name: "next slide, clamped inside" },
    { source: { id: "a", x: 1000, y: 560, width: 300, height: 120 }, onLast: true, slide: 1, at: [972, 584], name: "last slide: offset, clamped" },
  ];
  for (const entry of cases) {
    fresh(entry.onLast ? [] : [entry.source], entry.onLast ? [entry.source] : []);
    if (entry.onLast) run("showOnlySlide('s2')");
    assert.equal(run("createLinkedTextFrameAfter(activeObjects().find((item) => item.id === 'a'))"), true, entry.name);
    const created = run("project.slides[value].objects.find((item) => item.id !== 'a')", entry.slide);
    assert.deepEqual([created.x, created.y], entry.at, entry.name);
    assert.deepEqual([created.width, created.height, created.content.prevFrameId, created.content.storyRootId], [entry.source.width, entry.source.height, "a", "a"], entry.name);
    assert.equal(objectById("a").content.nextFrameId, created.id, entry.name);
    assert.equal(run("currentSlideId"), run("project.slides[value].id", entry.slide), `${entry.name}: its slide is current`);
    assert.deepEqual(run("[...selectedObjectIds]"), [created.id], entry.name);
    assert.equal(run("history.length"), 2, `${entry.name}: one step`);
  }
});

test("a locked frame, or one with a next frame, gets no new frame; breaking a story is one step", () => {
  fresh([{ id: "locked", x: 40, y: 40, width: 300, height: 100, locked: true },
    { id: "a", x: 40, y: 300, width: 300, height: 100, content: { html: "<p>one two three</p>", nextFrameId: "b" } },
    { id: "b", x: 400, y: 300, width: 300, height: 100, content: { prevFrameId: "a", storyRootId: "a" } }]);
  for (const id of ["locked", "a"]) assert.equal(run("createLinkedTextFrameAfter(activeObjects().find((item) => item.id === value))", id), false, id);
  assert.equal(run("breakTextFlowBefore(activeObjects().find((item) => item.id === 'a'))"), false, "the root has nothing before it");
  assert.deepEqual([run("history.length"), run("dirty")], [1, false]);
  assert.equal(run("breakTextFlowBefore(activeObjects().find((item) => item.id === 'b'))"), true);
  assert.deepEqual([objectById("a").content.nextFrameId, objectById("b").content.storyRootId, run("history.length")], ["", "b", 2]);
});

test("attaching a story's frame to a path takes it out of the story and turns wrap and columns off", () => {
  fresh([{ id: "a", x: 40, y: 40, width: 300, height: 100, content: { html: "<p>one two three</p>", nextFrameId: "b" } },
    { id: "b", x: 400, y: 40, width: 300, height: 100, z: 2, style: { wrapAroundObjects: true, columns: 3 }, content: { prevFrameId: "a", storyRootId: "a", nextFrameId: "c" } },
    { id: "c", x: 800, y: 40, width: 300, height: 100, z: 3, content: { prevFrameId: "b", storyRootId: "a" } },
    { id: "ring", type: "shape", x: 100, y: 300, width: 200, height: 200, z: 9, groupId: "group-ring" }]);
  run("attachTextToPath(activeObjects().find((item) => item.id === 'b'), 'ring')");
  const b = objectById("b");
  assert.deepEqual([b.content.textPathTargetId, b.content.prevFrameId, b.content.nextFrameId, b.content.storyRootId], ["ring", "", "", "b"]);
  assert.deepEqual([b.style.wrapAroundObjects, b.style.columns, b.x, b.y, b.width, b.groupId], [false, 1, 100, 300, 200, "group-ring"]);
  assert.equal(objectById("a").content.nextFrameId, "");
  assert.equal(objectById("c").content.storyRootId, "c", "the rest starts its own story");
  assert.ok(objectById("ring").z < b.z, "the path sits below its text");
  run("attachTextToPath(activeObjects().find((item) => item.id === 'c'), 'nothing')");
  assert.equal(objectById("c").content.textPathTargetId, "", "an unknown target is cleared");
});

test("a text whose path was deleted is released when drawn, and the document stays clean", () => {
  fresh([{ id: "t", x: 0, y: 0, width: 10, height: 10, z: 2, content: { html: "<p>round</p>", textPathTargetId: "ring" } },
    { id: "ring", type: "shape", x: 100, y: 300, width: 200, height: 200, z: 1 }]);
  assert.deepEqual([objectById("t").x, objectById("t").width, run("dirty"), run("history.length")], [100, 200, false, 1], "opening syncs and stays clean");
  run("currentSlide().objects = currentSlide().objects.filter((item) => item.id !== 'ring'); commitHistory(); renderCanvas()");
  assert.equal(objectById("t").content.textPathTargetId, "");
  assert.equal(run("commitHistory()"), false, "the release joined the deletion's step");
});

test("a layout failure is logged and leaves an empty cache", () => {
  fresh([{ id: "a", x: 40, y: 40, width: 300, height: 100, content: { html: "<p>x</p>", nextFrameId: "b" } },
    { id: "b", x: 400, y: 40, width: 300, height: 100, content: { html: "", prevFrameId: "a", storyRootId: "a" } }]);
  assert.ok(run("dtpTextInfo(activeObjects()[0])"), "laid out");
  assert.equal(run("refreshDtpTextLayout().size"), 2, "a pass lays out both frames of a linked story");
  const warnings = [];
  app.window.console.warn = (...args) => warnings.push(args.map(String).join(" "));
  const flow = app.window.TarvoDtpTextFlow;
  const boom = () => { throw new Error("boom"); };
  app.window.TarvoDtpTextFlow = { ...flow, layoutAll: boom, storyFrames: boom, layoutChain: boom };
  try {
    assert.equal(run("refreshDtpTextLayout().size"), 0);
  } finally {
    app.window.TarvoDtpTextFlow = flow;
    app.window.console.warn = () => {};
  }
  assert.match(warnings[0], /^Tarvo Slidora: linked text layout failed/);
});
