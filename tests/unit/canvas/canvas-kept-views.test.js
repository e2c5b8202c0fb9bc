"use strict";
// The canvas keeps its object views and the aids around them from pass to pass: a change to one object
// leaves the others' nodes in place, a change of stacking moves nodes without making new ones, a pass
// that changes nothing touches no child of the canvas, and after any sequence of edits, selections,
// guides, margins, undos and redos the kept canvas is exactly the canvas drawn from nothing.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, fakeBridge } = require("../support/editor-session");

const s = loadSession({ withCanvas: true, beforeScripts(window) { window.tarvoDesktop = fakeBridge(); } });
const doc = s.window.document;
const TYPES = ["text", "comment", "formula", "chart", "shape", "path", "flowchart", "connector", "line", "image", "table", "audio"];

function load() {
  const data = s.createBlankProject();
  data.slides[0].objects = TYPES.map((type, index) => Object.assign(s.defaultObject(type),
    { id: `o${index}`, name: `o${index}`, x: 40 + index * 60, y: 30 + index * 25, z: index + 1 }));
  s.loadProjectData(data);
  s.set("els", {});
  s.set("zoom", 0.75);
  s.renderCanvas();
}

const canvas = () => doc.getElementById("canvas");
const views = () => [...canvas().querySelectorAll(":scope > .canvas-object")];
const slideObjects = () => s.get("project").slides[0].objects;
const find = (objectId) => slideObjects().find((entry) => entry.id === objectId);
const masterPage = () => s.get("project").master;
const masterShape = (x) => Object.assign(s.defaultObject("shape"), { id: "master-shape", x, y: 500, z: 1 });
const paragraphStyle = () => s.get("project").paragraphStyles[0];

// The canvas as the kept pass left it, and as a pass that keeps nothing draws it; the serial number that
// makes each drawing's marker ids unique on the page is left out, and so are the aids parked hidden.
function keptAndRebuilt({ drawn = false } = {}) {
  const markup = () => {
    const shown = canvas().cloneNode(true);
    for (const node of shown.querySelectorAll(":scope > [data-parked]")) node.remove();
    return shown.innerHTML.replace(/(connector-arrow-[a-z0-9-]+?)-\d+\b/g, "$1");
  };
  if (!drawn) s.renderCanvas();
  const kept = markup();
  s.run("canvasKeptViews.clear()");
  canvas().replaceChildren();
  s.renderCanvas();
  return [kept, markup()];
}

test("a change to one object rebuilds its view alone; a stacking change moves the same nodes", () => {
  load();
  const before = new Map(views().map((node) => [node.dataset.objectId, node]));
  find("o4").style.fill = "#123456";
  find("o0").x += 30;
  s.renderCanvas();
  const after = new Map(views().map((node) => [node.dataset.objectId, node]));
  assert.notEqual(after.get("o4"), before.get("o4"), "the shape whose fill changed is drawn again");
  assert.equal(after.get("o0"), before.get("o0"), "a moved object keeps its node");
  assert.equal(after.get("o0").style.left, `${find("o0").x}px`);
  for (const [objectId, node] of before) if (objectId !== "o4") assert.equal(after.get(objectId), node, `${objectId} keeps its node`);

  s.setSelection(["o2"], "o2");
  s.renderCanvas();
  assert.equal(views().find((node) => node.dataset.objectId === "o2"), after.get("o2"), "selecting writes classes on the same node");
  assert.ok(after.get("o2").classList.contains("selected"));

  [find("o1").z, find("o9").z] = [find("o9").z, find("o1").z];
  s.renderCanvas();
  const order = views().map((node) => node.dataset.objectId);
  assert.ok(order.indexOf("o9") < order.indexOf("o1"), "the new stacking order is the node order");
  assert.equal(views().find((node) => node.dataset.objectId === "o9"), after.get("o9"), "reordered, not rebuilt");
});

test("after random edits, selections, undos and redos the kept canvas is the canvas drawn from nothing", () => {
  load();
  let seed = 7;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    // The high bits: the low bits of this generator repeat after a few steps.
    return Math.floor((seed / 2147483648) * n);
  };
  const pick = () => slideObjects()[random(slideObjects().length)];
  const steps = [
    () => { pick().x += 10 + random(40); s.commitHistory(); },
    () => { const object = pick(); object.style = { ...object.style, fill: `#${(100000 + random(800000)).toString(16)}` }; s.commitHistory(); },
    () => { const object = pick(); object.z = 1 + random(30); s.commitHistory(); },
    () => { const object = pick(); s.setSelection([object.id], object.id); },
    () => s.setSelection([], ""),
    () => { const [first, second] = [pick(), pick()]; s.setSelection([first.id, second.id], first.id); },
    () => { s.addProjectGuide(["x", "y"][random(2)]); },
    () => { const guide = s.projectGuideItems()[0]; if (guide) s.set("selectedGuideId", guide.id); },
    () => { s.get("project").settings.margins = random(2) ? { top: 20 + random(40), right: 30, bottom: 30, left: 30 } : {}; },
    () => { slideObjects().splice(random(slideObjects().length), 1); s.commitHistory(); },
    () => { slideObjects().push(Object.assign(s.defaultObject("shape"), { id: `n${random(1000)}`, z: 40 })); s.commitHistory(); },
    () => s.undo(),
    () => s.redo(),
    () => { s.set("zoom", [0.5, 0.75, 1][random(3)]); },
    // Steps that name the one object they wrote: a move, a fill.
    () => { const object = pick(); object.x += 1 + random(20); s.commitHistory(undefined, { touchedObjectIds: [object.id] }); },
    () => { const object = pick(); object.style = { ...object.style, fill: `#${(100000 + random(800000)).toString(16)}` }; s.commitHistory(undefined, { touchedObjectIds: [object.id] }); },
    // A named step that also chose another selection before the pass, as a paste selects what it made.
    () => {
      const [chosen, moved] = [pick(), pick()];
      s.run(`selectedObjectIds = new Set([${JSON.stringify(chosen.id)}]); selectedObjectId = ${JSON.stringify(chosen.id)}`);
      moved.x += 1 + random(20);
      s.commitHistory(undefined, { touchedObjectIds: [moved.id] });
    },
    // A master's object and a paragraph style, which the slide's views inherit.
    () => { masterPage().objects = random(2) ? [masterShape(random(300))] : []; s.commitHistory(); },
    () => { paragraphStyle().style = { ...paragraphStyle().style, fontSize: 12 + random(30) }; s.commitHistory(); },
  ];
  for (let step = 0; step < 60; step += 1) {
    if (!slideObjects().length) load();
    steps[random(steps.length)]();
    const [kept, rebuilt] = keptAndRebuilt();
    if (kept !== rebuilt) {
      let at = 0;
      while (kept[at] === rebuilt[at]) at += 1;
      assert.fail(`step ${step}: the kept canvas differs from a rebuild at\n${kept.slice(at - 300, at + 200)}\n---\n${rebuilt.slice(at - 300, at + 200)}`);
    }
  }
});

test("a gesture's step redraws the objects it changes and the connectors glued to them in their own elements, and nothing else", () => {
  load();
  const connector = find("o7");
  connector.content = { ...connector.content, fromId: "o4", toId: "o8" };
  s.commitHistory();
  s.renderCanvas();
  s.setSelection(["o8"], "o8");
  s.renderCanvas();
  const before = new Map(views().map((node) => [node.dataset.objectId, { node, content: node.firstElementChild }]));
  const line = find("o8");
  Object.assign(line, { width: line.width + 40, rotation: 12 });
  s.renderObjectViewsInPlace([line]);
  const after = new Map(views().map((node) => [node.dataset.objectId, { node, content: node.firstElementChild }]));
  for (const [objectId, { node, content }] of before) {
    assert.equal(after.get(objectId).node, node, `${objectId} keeps its element (and a selected one its layer)`);
    assert.equal(after.get(objectId).content === content, !["o7", "o8"].includes(objectId), `only the line and the connector glued to it are drawn again: ${objectId}`);
  }
  assert.ok(after.get("o8").node.classList.contains("selected"), "the refilled view keeps the classes its state gives it");
  const [kept, rebuilt] = keptAndRebuilt();
  assert.equal(kept, rebuilt);
});

test("a pass that changes nothing adds, removes and moves no child of the canvas, its aids included", () => {
  load();
  s.get("project").settings.margins = { top: 40, right: 40, bottom: 40, left: 40 };
  s.addProjectGuide("x");
  s.renderCanvas();
  s.setSelection(["o3"], "o3");
  s.renderCanvas();
  const [kept, rebuilt] = keptAndRebuilt();
  assert.equal(kept, rebuilt, "a selection box drawn after the guides takes its place before them");
  const before = [...canvas().children];
  assert.ok(before.some((node) => node.classList.contains("blend-selection-box")), "the selection box is drawn");
  assert.ok(before.some((node) => node.classList.contains("document-margin-guide")), "the margin guide is drawn");
  const changes = [];
  const observer = new s.window.MutationObserver((records) => changes.push(...records));
  observer.observe(canvas(), { childList: true });
  find("o3").x += 25;
  s.renderCanvas();
  s.renderCanvas();
  observer.disconnect();
  assert.deepEqual(changes.flatMap((record) => [...record.addedNodes, ...record.removedNodes]).map((node) => node.className), []);
  const box = [...canvas().children].find((node) => node.classList.contains("blend-selection-box"));
  assert.equal(box, before.find((node) => node.classList.contains("blend-selection-box")), "the selection box is the same element");
  assert.equal(box.style.left, `${find("o3").x}px`, "placed where the object now stands");
});

test("a step redraws the whole canvas only when a text follows what it changes", () => {
  const link = (from, to) => {
    Object.assign(find(from).content, { storyRootId: from, nextFrameId: to });
    Object.assign(find(to).content, { storyRootId: from, prevFrameId: from });
  };
  // [case, set-up on the loaded slide, the object the step changes, whether the whole canvas is drawn]
  const cases = [
    ["linked frames elsewhere", () => link("o0", "o2"), "o8", false],
    ["a linked frame itself", () => link("o0", "o2"), "o0", true],
    ["a text wrapping around objects", () => { find("o0").style = { ...find("o0").style, wrapAroundObjects: true }; }, "o8", true],
    ["a text on the changed path", () => { find("o0").content.textPathTargetId = "o5"; }, "o5", true],
    ["a text on another path", () => { find("o0").content.textPathTargetId = "o5"; }, "o8", false],
  ];
  s.run("{ const draw = renderCanvasViews; renderCanvasViews = () => { window.wholeCanvasPasses += 1; draw(); }; window.restoreCanvasPass = () => { renderCanvasViews = draw; }; }");
  try {
    for (const [name, setUp, changedId, whole] of cases) {
      load();
      setUp();
      s.commitHistory();
      s.renderCanvas();
      s.window.wholeCanvasPasses = 0;
      const changed = find(changedId);
      changed.width += 30;
      s.renderObjectViewsInPlace([changed]);
      assert.equal(s.window.wholeCanvasPasses > 0, whole, name);
      const [kept, rebuilt] = keptAndRebuilt();
      assert.equal(kept, rebuilt, name);
    }
  } finally {
    s.window.restoreCanvasPass();
  }
});

test("a step that names the objects it wrote reads those alone; any other step, a master's change and an undo read every object", () => {
  load();
  const connector = find("o7");
  connector.content = { ...connector.content, fromId: "o4", toId: "o8" };
  s.commitHistory();
  s.renderCanvas();
  s.run("{ const read = objectViewContentParts; window.objectsRead = []; objectViewContentParts = (object) => { window.objectsRead.push(object.id); return read(object); }; window.restoreRead = () => { objectViewContentParts = read; }; }");
  const readBy = (step) => {
    s.window.objectsRead = [];
    step();
    s.renderCanvas();
    return [...new Set(s.window.objectsRead)].sort();
  };
  try {
    // [case, the step, the objects the pass after it reads]
    const cases = [
      ["a move of one object", () => { find("o2").x += 5; s.commitHistory(undefined, { touchedObjectIds: ["o2"] }); }, ["o2"]],
      ["a fill of one object", () => { find("o3").style = { ...find("o3").style, fill: "#204060" }; s.commitHistory(undefined, { touchedObjectIds: ["o3"] }); }, ["o3"]],
      ["a move of an object a connector is glued to", () => { find("o4").y += 5; s.commitHistory(undefined, { touchedObjectIds: ["o4"] }); }, ["o4", "o7"]],
      ["a step that names nothing", () => { find("o5").x += 5; s.commitHistory(); }, slideObjects().map((object) => object.id).sort()],
      ["a master's change", () => { masterPage().objects = [masterShape(40)]; s.commitHistory(); }, ["master-shape", ...slideObjects().map((object) => object.id)].sort()],
      ["an undo", () => s.undo(), slideObjects().map((object) => object.id).sort()],
      ["a pass with no step", () => s.setSelection(["o1"], "o1"), slideObjects().map((object) => object.id).sort()],
    ];
    for (const [name, step, read] of cases) {
      assert.deepEqual(readBy(step), [...read], name);
      const [kept, rebuilt] = keptAndRebuilt({ drawn: true });
      assert.equal(kept, rebuilt, name);
    }
  } finally {
    s.window.restoreRead();
  }
});

test("a click's new selection and a label's edit redraw the views they change in their own elements, as a whole pass would draw them", () => {
  load();
  s.run("{ const draw = renderCanvasViews; renderCanvasViews = () => { window.wholeCanvasPasses += 1; draw(); }; window.restoreCanvasPass = () => { renderCanvasViews = draw; }; }");
  const shapeId = TYPES.indexOf("shape");
  const tableId = TYPES.indexOf("table");
  // A story from the first text frame into the formula's place, selected before the change.
  const linkedFrameSelected = () => {
    Object.assign(find("o0").content, { storyRootId: "o0", nextFrameId: "o2" });
    Object.assign(find("o2").content, { storyRootId: "o0", prevFrameId: "o0" });
    s.commitHistory();
    s.selectObject("o0");
    s.renderCanvas();
  };
  // [case, the change, the views drawn again (their content new), whether the canvas keeps its children
  // (a selection box or a toolbar taken off the canvas repaints every view under it), a set-up]
  const cases = [
    ["a click on a shape", () => s.selectObject(`o${shapeId}`), [], false],
    ["a Shift-click adding a line", () => s.selectObject("o8", true), [], false],
    ["a click on a table, which shows its selectors", () => s.selectObject(`o${tableId}`), [`o${tableId}`], false],
    ["a click leaving the table for the shape", () => s.selectObject(`o${shapeId}`), [`o${tableId}`], true],
    ["a label's edit on the selected shape", () => s.beginShapeTextEdit(`o${shapeId}`), [`o${shapeId}`], true],
    ["a label's edit on a flowchart not selected", () => s.beginFlowchartTextEdit(`o${TYPES.indexOf("flowchart")}`), [`o${shapeId}`, `o${TYPES.indexOf("flowchart")}`], true],
    ["a click leaving a linked frame for the shape", () => s.selectObject(`o${shapeId}`), [], false, linkedFrameSelected],
  ];
  try {
    for (const [name, change, redrawn, steady, setUp] of cases) {
      if (setUp) setUp();
      const before = new Map(views().map((node) => [node.dataset.objectId, { node, content: node.firstElementChild }]));
      const children = new s.window.MutationObserver(() => {});
      children.observe(canvas(), { childList: true });
      s.window.wholeCanvasPasses = 0;
      change();
      assert.equal(s.window.wholeCanvasPasses, 0, `${name}: the whole canvas is not drawn`);
      if (steady) assert.deepEqual(children.takeRecords().flatMap((record) => [...record.addedNodes, ...record.removedNodes]), [], `${name}: no child added or removed`);
      children.disconnect();
      const after = new Map(views().map((node) => [node.dataset.objectId, { node, content: node.firstElementChild }]));
      for (const [objectId, { node, content }] of before) {
        assert.equal(after.get(objectId).node, node, `${name}: ${objectId} keeps its element`);
        assert.equal(after.get(objectId).content !== content, redrawn.includes(objectId), `${name}: ${objectId} drawn again`);
      }
      const [kept, rebuilt] = keptAndRebuilt({ drawn: true });
      assert.equal(kept, rebuilt, name);
    }
  } finally {
    s.window.restoreCanvasPass();
  }
});
