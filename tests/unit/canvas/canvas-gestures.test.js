"use strict";
// Canvas gestures and snapping on the editor page's fragments in jsdom: the pure rules (second press,
// move clamp, resize variants, snapping) as tables, and whole gestures through the three handlers.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

// The editors a second press opens are stand-ins that record what they were asked to open.
const app = loadEditorApp({ extra: `
  const openedEditors = [];
  function openFormulaEditor(object) { openedEditors.push("formula:" + object.id); }
  function beginInlineTextEdit(objectId) { openedEditors.push("text:" + objectId); }` });
// Answers from the page's realm as plain values (DOM nodes pass through), so deepEqual compares them.
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};
const doc = app.window.document;

// A fresh one-slide document at zoom 1 with the given objects ({id, type, ...fields}) and editor settings.
function fresh(objects = [], editor = {}, settings = {}) {
  run("loadProjectData(createBlankProject())");
  run("zoom = 1");
  run(`(() => {
    Object.assign(project.editor, value.editor);
    Object.assign(project.settings, value.settings);
    currentSlide().objects = value.objects.map((entry) => Object.assign(defaultObject(entry.type), entry));
    resetHistory();
    clearSelection();
    renderAll();
  })()`, { objects, editor, settings });
}

const object = (objectId) => run("currentSlide().objects.find((entry) => entry.id === value)", objectId);
const view = (objectId) => run("canvasViewOf(value, 'slide')", objectId);
const pointer = (x, y, extra = {}) => ({ pointerId: 1, button: 0, clientX: x, clientY: y, target: null, preventDefault() {}, stopPropagation() {}, ...extra });

// Press at (x, y) on a target, move through the points, release at the last one; keys apply throughout.
function gesture(target, points, keys = {}) {
  const [first, ...rest] = points;
  run("handleCanvasPointerDown(value)", pointer(first[0], first[1], { target, ...keys }));
  for (const [x, y] of rest) run("handleCanvasPointerMove(value)", pointer(x, y, keys));
  const last = points[points.length - 1];
  run("handleCanvasPointerUp(value)", pointer(last[0], last[1], keys));
}

const box = (entry) => [entry.x, entry.y, entry.width, entry.height].map((value) => Math.round(value * 100) / 100);

test("a second press counts within its kind's window and 10 client pixels", () => {
  const memory = { objectId: "a", kind: "text", time: 1000, clientX: 10, clientY: 10 };
  const cases = [
    [{ group: "text", time: 1500 }, true],
    [{ group: "text", time: 1510 }, false],
    [{ group: "text", time: 1200, clientX: 17, clientY: 18 }, false],
    [{ group: "text", time: 1200, clientX: 16, clientY: 18 }, true],
    [{ group: "flowchart", kind: "flowchart", time: 1500 }, true, { kind: "flowchart" }],
    [{ group: "dialog", kind: "formula", time: 1520 }, true, { kind: "formula" }],
    [{ group: "dialog", kind: "formula", time: 1510 }, false, { kind: "chart" }],
    [{ group: "path", kind: "path", time: 1520 }, true, { kind: "path" }],
    [{ group: "text", time: 1200, objectId: "b" }, false],
  ];
  for (const [press, expected, memoryPatch = {}] of cases) {
    const full = { objectId: "a", kind: "text", clientX: 10, clientY: 10, ...press };
    assert.equal(run("secondPressMatches(value.memory, value.press)", { memory: { ...memory, ...memoryPatch }, press: full }), expected, JSON.stringify(press));
  }
});

test("a moved object keeps 10 pixels on the page, or stays inside the bleed box", () => {
  fresh();
  assert.deepEqual(run("clampMovedPosition(-500, 900, 100, 50)"), { x: -90, y: 710 });
  assert.deepEqual(run("clampMovedPosition(2000, -500, 100, 50)"), { x: 1270, y: -40 });
  run("project.settings.bleed = { top: 9, right: 9, bottom: 9, left: 9 }");
  assert.deepEqual(run("clampMovedPosition(-500, 900, 100, 50)"), { x: -9, y: 679 });
});

test("single-object resize: free edges, aspect lock, formulas and grid rounding", () => {
  fresh([{ id: "f", type: "formula", x: 100, y: 100, width: 200, height: 100, style: { fontSize: 40 } }]);
  const resize = (fields, handle, dx, dy, keys = {}) => run(`(() => {
    const object = Object.assign(defaultObject(value.fields.type || "line"), value.fields);
    const initial = { x: object.x, y: object.y, width: object.width, height: object.height, rotation: 0, fontSize: formulaFontSize(object) };
    return resizedObjectBox(object, initial, value.handle, value.dx, value.dy, value.keys, null);
  })()`, { fields, handle, dx, dy, keys });
  const plain = { x: 0, y: 0, width: 100, height: 100 };
  assert.deepEqual(box(resize(plain, "nw", 300, 300)), [80, 80, 20, 20], "the south-east corner stays");
  assert.deepEqual(box(resize(plain, "e", 50, 40)), [0, 0, 150, 100]);
  assert.deepEqual(box(resize({ ...plain, width: 200 }, "se", 100, 0, { shiftKey: true })), [0, 0, 300, 150], "Shift locks the corner's aspect");
  const formula = resize({ type: "formula", x: 0, y: 0, width: 200, height: 100, style: { fontSize: 40 } }, "e", 100, 0);
  assert.deepEqual(box(formula), [0, -25, 300, 150]);
  assert.equal(formula.fontSize, 60);
  run("project.editor.snapToGrid = true; project.editor.gridSize = 20");
  assert.deepEqual(box(resize(plain, "se", 33, 7)), [0, 0, 140, 100]);
  assert.deepEqual(box(resize(plain, "se", 33, 7, { altKey: true })), [0, 0, 133, 107], "Alt switches the grid off");
});

test("snapped moves: grid, guides, objects, labels, spacing and the Shift axis", () => {
  const cases = [
    { name: "grid pulls the left edge onto 20", editor: { snapToGrid: true, gridSize: 20, snapToObjects: false }, move: [1, 0], expect: { x: 7, y: 0 } },
    { name: "Alt switches snapping off, Shift still locks", editor: { snapToGrid: true, gridSize: 20 }, move: [1, 4], keys: { altKey: true, shiftKey: true }, expect: { x: 0, y: 4 } },
    { name: "guide within 3.5 page px at zoom 2", zoom: 2, guides: [{ id: "g", axis: "x", position: 16.4 }], move: [0, 0], expect: { x: 3.4, y: 0 } },
    { name: "guide beyond 3.5 page px at zoom 2", zoom: 2, guides: [{ id: "g", axis: "x", position: 16.6 }], move: [0, 0], expect: { x: 0, y: 0 } },
    { name: "object within 3 page px at zoom 2 shows Left", zoom: 2, others: [{ id: "o", x: 16, y: 300 }], move: [0, 0], expect: { x: 3, y: 0 }, label: "Left" },
    { name: "object beyond 3 page px at zoom 2", zoom: 2, others: [{ id: "o", x: 16.2, y: 300 }], move: [0, 0], expect: { x: 0, y: 0 } },
    { name: "a centre on a left edge shows Aligned", others: [{ id: "o", x: 65, y: 300 }], move: [0, 0], expect: { x: 2, y: 0 }, label: "Aligned" },
    { name: "a hidden object attracts nothing", others: [{ id: "o", x: 65, y: 300, visible: false }], move: [0, 0], expect: { x: 0, y: 0 } },
    { name: "a locked object attracts", others: [{ id: "o", x: 65, y: 300, locked: true }], move: [0, 0], expect: { x: 2, y: 0 }, label: "Aligned" },
    { name: "Shift keeps y at 0 against a pull", guides: [{ id: "g", axis: "y", position: 22 }], move: [40, 3], keys: { shiftKey: true }, expect: { x: 40, y: 0 } },
  ];
  for (const entry of cases) {
    const others = (entry.others || []).map((other) => ({ type: "shape", width: 50, height: 50, ...other }));
    fresh([{ id: "m", type: "shape", x: 13, y: 20, width: 100, height: 100 }, ...others],
      { snapToGrid: false, snapToObjects: true, ...entry.editor, guides: { show: true, snap: true, items: entry.guides || [] } });
    run("zoom = value", entry.zoom || 1);
    run("setSelection(['m'], 'm'); interaction = { snapBounds: { left: 13, top: 20, width: 100, height: 100 } }");
    const offset = run("snappedMove(value.dx, value.dy, value.keys)", { dx: entry.move[0], dy: entry.move[1], keys: entry.keys || {} });
    run("interaction = null");
    assert.deepEqual({ x: Math.round(offset.x * 100) / 100, y: Math.round(offset.y * 100) / 100 }, entry.expect, entry.name);
    const align = run("smartGuides.labels.filter((label) => label.kind === 'align-x').map((label) => label.text)");
    assert.deepEqual(align, entry.label ? [entry.label] : [], entry.name);
  }
});

test("spacing labels need an overlap on the other axis", () => {
  const measure = (other) => {
    fresh([{ id: "m", type: "shape", x: 200, y: 100, width: 100, height: 100 }, { id: "o", type: "shape", width: 50, height: 50, ...other }]);
    run("setSelection(['m'], 'm'); interaction = { snapBounds: { left: 200, top: 100, width: 100, height: 100 } }");
    run("snappedMove(0, 0, {})");
    run("interaction = null");
    return run("smartGuides.labels.filter((label) => label.kind.startsWith('distance')).map((label) => [label.kind, label.text])");
  };
  assert.deepEqual(measure({ x: 120, y: 120 }), [["distance-x", "30 px"]]);
  assert.deepEqual(measure({ x: 120, y: 400 }), []);
});

test("gestures through the canvas handlers commit at most one history step each", () => {
  fresh([
    { id: "a", type: "shape", x: 100, y: 100, width: 100, height: 100 },
    { id: "g1", type: "shape", x: 400, y: 100, width: 50, height: 50, groupId: "grp" },
    { id: "g2", type: "shape", x: 500, y: 100, width: 50, height: 50, groupId: "grp" },
  ], { snapToObjects: false });
  const steps = () => run("history.length");

  gesture(view("a"), [[150, 150], [152, 151], [151, 152]]);
  assert.deepEqual(box(object("a")), [100, 100, 100, 100], "a 2 px wobble moves nothing");
  assert.equal(steps(), 1);

  gesture(view("a"), [[150, 150], [200, 180], [250, 170]]);
  assert.deepEqual(box(object("a")), [200, 120, 100, 100]);
  assert.equal(steps(), 2, "one step for the whole drag");
  run("undo()");
  assert.deepEqual(box(object("a")), [100, 100, 100, 100], "undo takes the drag back");
  run("redo()");

  gesture(view("a"), [[250, 170], [-5000, 170]]);
  assert.equal(object("a").x, -90, "dragged far left, 10 pixels stay on the page");

  run("clearSelection(); renderAll()");
  gesture(view("a"), [[-50, 170]]);
  gesture(view("g1"), [[410, 110]], { shiftKey: true });
  assert.deepEqual(run("[...selectedObjectIds].sort()"), ["a", "g1", "g2"], "Shift adds the whole group");
  gesture(view("a"), [[-50, 170], [-40, 170]], { shiftKey: true });
  assert.deepEqual([object("a").x, object("g1").x, object("g2").x], [-80, 410, 510], "Shift on a selected object drags the selection");
  gesture(view("g2"), [[510, 110]], { ctrlKey: true });
  assert.deepEqual(run("[...selectedObjectIds]"), ["a"], "Ctrl removes the pressed object with its group");
  run("clearSelection(); renderAll()");
  gesture(view("g2"), [[510, 110]], { altKey: true });
  assert.deepEqual(run("[...selectedObjectIds]"), ["g2"], "Alt selects one member");
});

test("handles: resize keeps the opposite corner, Shift turns in 15-degree steps, marquees both ways", () => {
  fresh([
    { id: "a", type: "shape", x: 100, y: 100, width: 100, height: 100 },
    { id: "b", type: "shape", x: 400, y: 300, width: 100, height: 100 },
  ], { snapToObjects: false });
  gesture(view("a"), [[150, 150]]);
  const handle = (name) => doc.querySelector(`.blend-selection-box [data-handle="${name}"]`);
  gesture(handle("nw"), [[100, 100], [400, 400]]);
  assert.deepEqual(box(object("a")), [180, 180, 20, 20]);
  assert.equal(run("history.length"), 2);

  gesture(view("b"), [[450, 350]]);
  const rotate = doc.querySelector(".blend-selection-box [data-rotate-handle]");
  const turn = (352.5 * Math.PI) / 180;
  gesture(rotate, [[450, 250], [450 + 100 * Math.sin(turn), 350 - 100 * Math.cos(turn)]], { shiftKey: true });
  assert.equal(((object("b").rotation % 360) + 360) % 360, 0, "352.5 snaps to 360");

  for (const points of [[[50, 50], [600, 600]], [[600, 600], [50, 50]]]) {
    run("clearSelection(); renderAll()");
    gesture(null, points);
    assert.deepEqual(run("[...selectedObjectIds].sort()"), ["a", "b"]);
  }
  run("clearSelection(); renderAll()");
  gesture(null, [[170, 170], [173, 173]]);
  assert.deepEqual(run("[...selectedObjectIds]"), [], "a 3 by 3 marquee selects nothing");
});

test("line ends: a line keeps length 10, a connector glues within 14 screen pixels unless Shift", () => {
  fresh([
    { id: "l", type: "line", x: 100, y: 100, width: 100, height: 4 },
    { id: "s", type: "shape", x: 400, y: 300, width: 100, height: 100 },
    { id: "c", type: "connector", x: 100, y: 500, width: 100, height: 20, content: { startX: 0, startY: 50, endX: 100, endY: 50 } },
  ], { snapToObjects: false });
  gesture(view("l"), [[150, 102]]);
  gesture(doc.querySelector('.blend-selection-box [data-line-endpoint="end"]'), [[200, 102], [100, 102]]);
  assert.equal(Math.round(object("l").width), 10);
  for (const [keys, glued] of [[{}, "s"], [{ shiftKey: true }, ""]]) {
    fresh([
      { id: "s", type: "shape", x: 400, y: 300, width: 100, height: 100 },
      { id: "c", type: "connector", x: 100, y: 500, width: 100, height: 20, content: { startX: 0, startY: 50, endX: 100, endY: 50 } },
    ], { snapToObjects: false });
    gesture(view("c"), [[150, 510]]);
    gesture(doc.querySelector('.blend-selection-box [data-line-endpoint="end"]'), [[200, 510], [390, 350]], keys);
    assert.equal(object("c").content.toId || "", glued, JSON.stringify(keys));
  }
});

test("presses 510 ms apart open a formula's editor but not a text frame's", () => {
  fresh([
    { id: "f", type: "formula", x: 100, y: 100, width: 200, height: 100 },
    { id: "t", type: "text", x: 400, y: 100, width: 200, height: 100 },
  ]);
  let now = 10000;
  run("Date.now = value", () => now);
  for (const objectId of ["f", "t"]) {
    gesture(view(objectId), [[objectId === "f" ? 150 : 450, 150]]);
    now += 510;
    gesture(view(objectId), [[objectId === "f" ? 150 : 450, 150]]);
    now += 2000;
  }
  assert.deepEqual(run("openedEditors"), ["formula:f"]);
});

test("gradient handles: each handle's rule, and a dragged inner stop kept between its neighbours in one step", () => {
  const stops = [{ color: "#ff0000", offset: 0 }, { color: "#00ff00", offset: 50 }, { color: "#0000ff", offset: 100 }];
  const shape = (style) => ({ id: "g", type: "shape", x: 100, y: 100, width: 200, height: 100,
    style: { fillType: "gradient", gradientStops: stops, ...style } });
  const changes = (style, handle, norm) => run("gradientHandleChanges(value.object, value.handle, value.norm)", { object: shape(style), handle, norm });
  const cases = [
    [{ gradientType: "linear" }, "end", { x: 50, y: 0 }, { gradientAngle: 0 }],
    [{ gradientType: "linear" }, "end", { x: 100, y: 50 }, { gradientAngle: 90 }],
    [{ gradientType: "linear" }, "start", { x: 100, y: 50 }, { gradientAngle: 270 }],
    [{ gradientType: "radial" }, "center", { x: 30, y: 140 }, { gradientCenterX: 30, gradientCenterY: 100 }],
    [{ gradientType: "radial" }, "radius-x", { x: 100, y: 50 }, { gradientCustomSize: true, gradientRadiusX: 100, gradientRadiusY: 100 }],
    [{ gradientType: "radial", gradientShape: "ellipse" }, "radius-x", { x: 90, y: 10 }, { gradientCustomSize: true, gradientRadiusX: 40 }],
    [{ gradientType: "radial", gradientShape: "ellipse" }, "radius-x", { x: 50.5, y: 50 }, { gradientCustomSize: true, gradientRadiusX: 2 }],
    [{ gradientType: "radial", gradientShape: "ellipse" }, "radius-y", { x: 50, y: 0 }, { gradientCustomSize: true, gradientRadiusY: 50 }],
    [{ gradientType: "diamond" }, "angle", { x: 50, y: 100 }, { gradientAngle: 180 }],
    [{ gradientType: "diamond" }, "angle", { x: 50, y: 50 }, {}],
  ];
  for (const [style, handle, norm, expected] of cases) assert.deepEqual(changes(style, handle, norm), expected, `${style.gradientType} ${handle} ${JSON.stringify(norm)}`);
  const radialStop = run("gradientStopOffsetAt(value, 1, { x: 75, y: 50 })", shape({ gradientType: "radial" }));
  assert.equal(radialStop, Math.round((50 / Math.hypot(100, 50)) * 10000) / 100, "distance from the centre over the radius");
  assert.equal(run("gradientStopOffsetAt(value, 0, { x: 75, y: 50 })", shape({ gradientType: "linear" })), null, "end stops stay");

  fresh([shape({ gradientType: "linear", gradientAngle: 90 })]);
  run("setSelection(['g'], 'g'); renderAll()");
  const handle = () => doc.querySelector('.gradient-edit-overlay[data-gradient-object="g"] [data-gradient-stop-index="1"]');
  assert.ok(handle(), "the inner stop has a handle");
  gesture(handle(), [[200, 150], [250, 150]]);
  assert.equal(object("g").style.gradientStops[1].offset, 75);
  assert.equal(run("history.length"), 2, "one step for the drag");
  gesture(handle(), [[250, 150], [400, 150]]);
  assert.equal(object("g").style.gradientStops[1].offset, 99, "kept 1 below the last stop");
  assert.deepEqual(run("[...selectedObjectIds]"), ["g"], "the press did not start a move or change the selection");
  assert.deepEqual([object("g").x, object("g").y], [100, 100]);
  gesture(handle(), [[300, 150]]);
  assert.equal(run("history.length"), 3, "a press without a drag adds no step");

  // While a stop moves, the outline is drawn again in place and the label, which may be being typed in, stays.
  const label = view("g").querySelector(".shape-text");
  run("handleCanvasPointerDown(value)", pointer(298, 150, { target: handle() }));
  run("handleCanvasPointerMove(value)", pointer(200, 150));
  assert.deepEqual([...view("g").querySelectorAll("linearGradient stop")].map((stop) => stop.getAttribute("offset")), ["0%", "50%", "100%"]);
  assert.deepEqual([view("g").querySelectorAll("svg.shape-vector-svg").length, view("g").querySelector(".shape-text") === label], [1, true]);
  run("handleCanvasPointerUp(value)", pointer(200, 150));
});
