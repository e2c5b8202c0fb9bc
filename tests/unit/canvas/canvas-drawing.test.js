"use strict";
// The drawing tools on the editor page's fragments in jsdom: the node rules as tables (simplifying,
// smoothing, flattening, the minimum drag) and whole draws through the canvas pointer handlers.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));

function fresh(objects = []) {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    zoom = 1;
    activeTool = "select";
    pathDraft = null;
    interaction = null;
    currentSlide().objects = value.map((entry, index) => Object.assign(defaultObject(entry.type || "shape"), { z: index + 1 }, entry));
    resetHistory();
    clearSelection();
    renderAll();
  })()`, objects);
}

const objects = () => run("currentSlide().objects");
const steps = () => run("history.length - 1");
const pointer = (x, y, extra = {}) => ({ pointerId: 1, button: 0, clientX: x, clientY: y, target: null, detail: 1, preventDefault() {}, ...extra });

// Press at the first point, move through the rest, release at the last; keys apply throughout.
function draw(points, keys = {}) {
  const [first, ...rest] = points;
  run("handleCanvasPointerDown(value)", pointer(first[0], first[1], keys));
  for (const [x, y] of rest) run("handleCanvasPointerMove(value)", pointer(x, y, keys));
  const last = points[points.length - 1];
  run("handleCanvasPointerUp(value)", pointer(last[0], last[1], { ...keys, type: "pointerup" }));
}

test("simplifyPolyline keeps the ends and the first of equally far points", () => {
  const cases = [
    [[[0, 0], [5, 5]], 2, [[0, 0], [5, 5]]],
    [[[0, 0], [1, 0], [2, 0], [10, 0]], 2, [[0, 0], [10, 0]]],
    [[[0, 0], [5, 3], [10, 0]], 2, [[0, 0], [5, 3], [10, 0]]],
    [[[0, 0], [3, 5], [7, 5], [10, 0]], 2, [[0, 0], [3, 5], [7, 5], [10, 0]]],
    [[[0, 0], [3, 5], [7, 5], [10, 0]], 6, [[0, 0], [10, 0]]],
  ];
  for (const [points, tolerance, expected] of cases) {
    const answer = run("simplifyPolyline(value.points.map(([x, y]) => ({ x, y })), value.tolerance)", { points, tolerance });
    assert.deepEqual(answer.map((point) => [point.x, point.y]), expected, JSON.stringify(points));
  }
});

test("freehand smoothing gives handles of (next - previous) / 6, none outside the ends", () => {
  fresh();
  const nodes = run("smoothFreehandNodes([{ x: 0, y: 0 }, { x: 30, y: 30 }, { x: 60, y: 0 }])");
  assert.deepEqual(nodes.map((node) => [node.inX, node.inY, node.outX, node.outY, node.smooth]),
    [[0, 0, 5, 5, false], [-10, 0, 10, 0, true], [-5, 5, 0, 0, false]]);
});

test("flattening: a straight segment adds its end only, a quarter circle stays within 0.18 px", () => {
  fresh();
  assert.deepEqual(run("flattenSubpath({ nodes: [cornerNode(0, 0), cornerNode(100, 0)], closed: false })"), [{ x: 0, y: 0 }, { x: 100, y: 0 }]);
  const k = 0.5523 * 100;
  const points = run(`flattenSubpath({ closed: false, nodes: [
    { x: 100, y: 0, inX: 0, inY: 0, outX: 0, outY: ${k} }, { x: 0, y: 100, inX: ${k}, inY: 0, outX: 0, outY: 0 }] })`);
  assert.ok(points.length > 8);
  for (const point of points) assert.ok(Math.abs(Math.hypot(point.x, point.y) - 100) < 0.18 + 0.03, JSON.stringify(point));
});

test("the minimum drag is 12 page px at zoom 0.25 and 2 at zoom 2", () => {
  for (const [level, expected] of [[0.25, 12], [1, 3], [2, 2], [5, 2]]) {
    assert.equal(run(`zoom = ${level}; primitiveMinimumDrag()`), expected);
  }
});

test("shape tool: a click makes nothing and returns to select, a drag makes one shape", () => {
  fresh();
  assert.equal(run("activatePrimitiveDrawingTool('shape', { shapeType: 'star' })"), true);
  draw([[100, 100], [101, 101]]);
  assert.deepEqual([objects().length, run("activeTool"), steps()], [0, "select", 0]);
  run("activatePrimitiveDrawingTool('shape')");
  draw([[100, 100], [150, 120], [300, 200]], { shiftKey: true });
  const [shape] = objects();
  assert.deepEqual([shape.content.shapeType, shape.x, shape.y, shape.width, shape.height], ["star", 100, 100, 200, 200]);
  assert.deepEqual([run("activeTool"), run("selectedObjectId"), steps()], ["select", shape.id, 1]);
  assert.equal(run("document.querySelectorAll('[data-tarvo-shape-draw-preview]').length"), 0);
});

test("text, line and flowchart tools: a click leaves nothing and keeps the tool; Shift lines snap to 45 degrees", () => {
  fresh();
  run("activatePrimitiveDrawingTool('text')");
  draw([[200, 200], [201, 200]]);
  assert.deepEqual([objects().length, run("activeTool"), steps()], [0, "text", 0]);
  for (const [angle, expected] of [[30, 45], [20, 0]]) {
    fresh();
    run("activatePrimitiveDrawingTool('line')");
    const radians = (angle * Math.PI) / 180;
    draw([[100, 100], [100 + 200 * Math.cos(radians), 100 + 200 * Math.sin(radians)]], { shiftKey: true });
    assert.equal(Math.round(objects()[0].rotation), expected, `${angle} degrees`);
  }
  fresh();
  run("activatePrimitiveDrawingTool('flowchart', { flowType: 'decision' })");
  draw([[100, 100], [180, 140]]);
  assert.deepEqual([objects()[0].content.flowType, objects()[0].width, objects()[0].height, run("activeTool")], ["decision", 80, 40, "select"]);
});

test("a connector glues both ends between two shapes, only its start within one shape", () => {
  for (const [end, expected] of [[[550, 150], ["a", "b"]], [[180, 150], ["a", ""]]]) {
    fresh([{ id: "a", type: "shape", x: 100, y: 100, width: 100, height: 100 }, { id: "b", type: "shape", x: 500, y: 100, width: 100, height: 100 }]);
    run("activatePrimitiveDrawingTool('connector')");
    draw([[150, 150], [300, 150], end]);
    const connector = objects().find((entry) => entry.type === "connector");
    assert.deepEqual([connector.content.fromId, connector.content.toId], expected);
    assert.equal(steps(), 1);
  }
});

test("ink: a click leaves a 4 px dot named Pen, strokes follow one another, a protected document refuses", () => {
  fresh();
  assert.equal(run("activateInkTool('pen')"), true);
  draw([[300, 300]]);
  const [dot] = objects();
  assert.deepEqual([dot.type, dot.name, dot.style.borderWidth, dot.opacity, dot.content.pathType], ["path", "Pen", 4, 1, "freehand"]);
  assert.ok(Math.abs(dot.width - 4.02) < 1e-9 && dot.height === 4);
  assert.equal(run("activeTool"), "ink-pen");
  run("activateInkTool('marker')");
  draw([[100, 100], [150, 120], [200, 100]]);
  assert.deepEqual([objects()[1].name, objects()[1].opacity, objects()[1].style.borderWidth], ["Highlighter", 0.32, 20]);
  run("project.settings.protection.enabled = true");
  assert.equal(run("activateInkTool('pen')"), false);
});

test("a 5,000-sample stroke is thinned to at most 2048 nodes and keeps its course", () => {
  fresh();
  run("activatePrimitiveDrawingTool('shape'); activeTool = 'freehand'");
  run("handleCanvasPointerDown(value)", pointer(0, 300));
  let most = 0;
  for (let index = 1; index <= 5000; index += 1) {
    app.run("handleCanvasPointerMove(value)", pointer(index * 0.25, 300 + (index % 2)));
    if (index % 250 === 0) most = Math.max(most, run("pathDraft.nodes.length"));
  }
  const nodes = run("pathDraft.nodes");
  assert.ok(most <= 2048 && nodes.length <= 2048);
  assert.deepEqual([nodes[0].x, Math.round(nodes.at(-1).x)], [0, 1250]);
});

test("the pen: three nodes closed near the first make a closed Bézier path, selected", () => {
  fresh();
  run("activeTool = 'pen'");
  for (const [x, y, time] of [[100, 100, 0], [300, 100, 1], [200, 300, 2]]) {
    run("handleCanvasPointerDown(value)", pointer(x, y));
    run("handleCanvasPointerUp(value)", pointer(x, y));
    run("pathDraft.lastClick.time -= 1000");
    assert.equal(run("pathDraft.nodes.length"), time + 1);
  }
  run("handleCanvasPointerDown(value)", pointer(104, 103));
  const [path] = objects();
  assert.deepEqual([path.content.pathType, path.content.closed, path.content.nodes.length], ["bezier", true, 3]);
  assert.deepEqual([run("selectedObjectId"), run("activeTool"), run("pathDraft")], [path.id, "select", null]);
});

test("the eraser takes a stroke pressed on and leaves one pressed 10 px beside", () => {
  fresh();
  run("activeTool = 'freehand'");
  draw([[300, 0], [300, 200], [300, 400], [300, 600]]);
  run("activeTool = 'ink-eraser'");
  const strokeX = run("objectPathCanvasSubpaths(currentSlide().objects[0])[0].nodes[0].x");
  draw([[strokeX + 10, 300]]);
  assert.equal(objects().length, 1);
  draw([[strokeX + 1, 300]]);
  assert.deepEqual([objects().length, steps()], [0, 2]);
});

test("node editing: a shape is promoted once, nodes drag, deleting keeps a closed subpath at 3, a marquee over nothing ends", () => {
  fresh([{ id: "r", type: "shape", x: 100, y: 100, width: 200, height: 100, content: { shapeType: "rectangle" } }]);
  run("lastPathPointerDown = null");
  draw([[150, 150]]);
  run("interaction = null");
  draw([[150, 150]]);
  assert.equal(run("pathEditId"), "", "a double press on a shape does not edit nodes");
  assert.equal(run("beginPathEdit('r')"), true);
  const promoted = objects()[0];
  assert.deepEqual([promoted.type, promoted.content.sourceShapeType, promoted.content.closed, promoted.content.nodes.length, steps()],
    ["path", "rectangle", true, 4, 1]);
  run("renderAll()");
  const anchors = run("[...document.querySelectorAll('#canvas .path-anchor')].map((node) => node.dataset.pathNode)");
  assert.deepEqual(anchors, ["0:0", "0:1", "0:2", "0:3"]);
  const target = app.run("document.querySelector('#canvas .path-anchor[data-path-node=\"0:2\"]')");
  run("handleCanvasPointerDown(value)", pointer(300, 200, { target }));
  run("handleCanvasPointerMove(value)", pointer(340, 220));
  run("handleCanvasPointerUp(value)", pointer(340, 220));
  const moved = objects()[0];
  const border = run("currentSlide().objects[0].style.borderWidth");
  assert.deepEqual([moved.width, moved.height, steps()].map(Math.round), [240 + border, 120 + border, 2], "the box is refitted around the moved corner");
  run("pathSelectedNodes = new Set(['0:1', '0:2'])");
  run("deleteSelectedPathNode()");
  assert.deepEqual([objects()[0].content.nodes.length, steps()], [3, 3]);
  run("deleteSelectedPathNode()");
  assert.equal(app.toasts.at(-1).message, "This path needs more nodes.");
  draw([[900, 600], [950, 650]]);
  assert.equal(run("pathEditId"), "");
});
