"use strict";
// Boolean operations on the editor page's fragments in jsdom with the engine the web host API carries
// (the served tarvo-web-platform.js, which the build joins the polygon library into), and the
// refusals without it or with an engine that throws; text to curves with a fake text engine.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");
const { loadScripts } = require("../support/page-loader");

const app = loadEditorApp();
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer;
};
const host = loadScripts(["editor/assets/js/tarvo-office/tarvo-platform.js", "editor/assets/js/slidora-platform-config.js",
  "editor/assets/js/tarvo-web-platform.js"]);

function fresh(objects, bridge = { booleanPolygons: (operation, operands) => host.tarvoDesktop.booleanPolygons(operation, operands) }) {
  app.window.tarvoDesktop = bridge;
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    currentSlide().objects = value.map((entry, index) => Object.assign(defaultObject(entry.type || "shape"), { z: index + 1 }, entry));
    resetHistory();
    setSelection(value.map((entry) => entry.id));
    renderAll();
  })()`, objects);
  app.toasts.length = 0;
}

const square = (id, x, y, size, extra = {}) => ({ id, type: "shape", x, y, width: size, height: size, content: { shapeType: "rectangle" }, ...extra });
const objects = () => run("currentSlide().objects");
const lastToast = () => app.toasts.at(-1);

test("union of two overlapping rectangles is one compound path over the union's bounds; undo brings both back", () => {
  fresh([square("a", 100, 100, 100), square("b", 150, 150, 100, { style: { fill: "#ff0000", borderWidth: 99 } })]);
  assert.equal(run("applyBooleanPathOperation('union')"), true);
  const [path] = objects();
  assert.equal(objects().length, 1);
  assert.deepEqual([path.type, path.content.pathType, path.content.subpaths.length], ["path", "compound", 1]);
  assert.deepEqual([path.x, path.y, path.width, path.height].map(Math.round), [100, 100, 150, 150]);
  assert.deepEqual([path.style.fill, path.style.borderWidth, path.z], ["#ff0000", 40, 2]);
  assert.equal(lastToast().message, "Union path created");
  run("undo()");
  assert.deepEqual(objects().map((entry) => entry.id), ["a", "b"]);
});

test("subtract cuts a hole; exclude of nested squares keeps the even-odd hole", () => {
  for (const operation of ["subtract", "exclude"]) {
    fresh([square("outer", 100, 100, 300), square("inner", 200, 200, 100)]);
    assert.equal(run("applyBooleanPathOperation(value)", operation), true, operation);
    const parts = objects()[0].content.subpaths;
    assert.deepEqual(parts.map((part) => [part.hole, part.polygonIndex, part.nodes.length]), [[false, 0, 4], [true, 0, 4]], operation);
  }
});

test("refusals leave the document as it was", () => {
  const cases = [
    [[square("a", 0, 0, 50), { id: "p", type: "path", x: 0, y: 0, width: 50, height: 50,
      content: { pathType: "bezier", closed: false, nodes: [{ x: 0, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }] } }], undefined,
    "Select at least two unlocked closed Shapes or Paths."],
    [[square("a", 0, 0, 50), square("b", 25, 25, 50)], null,
      "Boolean geometry engine is unavailable. Restart the program so that its runtime dependencies can be installed."],
    [[square("a", 0, 0, 50), square("b", 25, 25, 50)], { booleanPolygons() { throw new Error("ring soup"); } }, "Boolean operation failed: ring soup"],
    [[square("a", 0, 0, 50), square("b", 25, 25, 50, { locked: true })], undefined, "Select at least two unlocked closed Shapes or Paths."],
  ];
  for (const [list, bridge, message] of cases) {
    fresh(list, bridge);
    assert.equal(run("applyBooleanPathOperation('union')"), false, message);
    assert.deepEqual([lastToast().message, lastToast().kind], [message, "error"]);
    assert.deepEqual(objects().map((entry) => entry.id), list.map((entry) => entry.id));
    assert.equal(run("history.length"), 1);
  }
});

test("result rings: simplification keeps at least 3 points, gentle turns become smooth nodes", () => {
  fresh([]);
  const triangle = run("simplifyResultRing([{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 5, y: 8 }])");
  assert.equal(triangle.length, 3);
  const square = run("simplifyResultRing([{ x: 0, y: 0 }, { x: 5, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }, { x: 0, y: 10 }])");
  assert.deepEqual(square.map((point) => [point.x, point.y]), [[0, 0], [10, 0], [10, 10], [0, 10]]);
  const circle = Array.from({ length: 36 }, (_, index) => ({ x: 50 * Math.cos(index / 36 * 2 * Math.PI), y: 50 * Math.sin(index / 36 * 2 * Math.PI) }));
  const nodes = run("ringToPathNodes(value)", circle);
  assert.ok(nodes.every((node) => node.smooth), "a 10 degree turn is smooth");
  const corners = run("ringToPathNodes(value)", [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }, { x: 0, y: 10 }]);
  assert.ok(corners.every((node) => !node.smooth && node.outX === 0));
});

test("text to curves: refusals leave the frame, an engine's layers replace it in place as compound paths", async (t) => {
  const frame = (extra = {}) => ({ id: "t", type: "text", name: "Title", x: 50, y: 60, width: 200, height: 80, ...extra });
  // jsdom lays nothing out: the frame's view stands at (100, 50) at zoom 2, each character 10 x 20 page
  // pixels wide, one after the other.
  const { HTMLElement, Range } = app.window;
  const boxOf = HTMLElement.prototype.getBoundingClientRect;
  HTMLElement.prototype.getBoundingClientRect = function () {
    return this.dataset.objectId === "t" ? { left: 100, top: 50, width: 400, height: 160 } : boxOf.call(this);
  };
  Range.prototype.getClientRects = function () {
    const left = 100 + 20 * this.startOffset;
    return [{ left, right: left + 20, top: 60, width: 20, height: 40 }];
  };
  t.after(() => {
    HTMLElement.prototype.getBoundingClientRect = boxOf;
    delete Range.prototype.getClientRects;
  });
  const layer = (fill) => ({ fill, subpaths: [{ closed: true, nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }] }] });
  const unlink = "Unlink linked text frames before converting text to curves.";
  const failed = "Text could not be converted to curves.";
  const refusals = [
    ["two objects selected", [frame(), square("s", 0, 0, 10)], {}, null],
    ["a locked frame", [frame({ locked: true })], {}, null],
    ["a linked frame", [frame({ content: { nextFrameId: "u", storyRootId: "t" } })], {}, unlink],
    ["no text engine", [frame()], {}, failed],
    ["an answer without layers", [frame()], { convertTextToCurves: async () => ({ layers: [] }) }, failed],
    ["an engine refusing linked text", [frame()], { convertTextToCurves: async () => { throw new Error("Cannot convert LINKED TEXT FRAMES"); } }, unlink],
  ];
  for (const [name, list, bridge, message] of refusals) {
    fresh(list, bridge);
    assert.equal(await app.run("convertSelectedTextToCurves()"), false, name);
    assert.deepEqual(objects().map((entry) => entry.type), list.map((entry) => entry.type || "shape"), name);
    assert.deepEqual(app.toasts.map((toast) => [toast.message, toast.kind]), message ? [[message, "error"]] : [], name);
  }

  const calls = [];
  fresh([square("below", 0, 0, 10), frame({ style: { color: "#336699" }, content: { html: "<p>Hi you</p>" } }), square("above", 0, 0, 10)], {
    convertTextToCurves: async (...args) => {
      calls.push(args.slice(1));
      return { layers: [layer("#ff0000"), layer("")], geometry: { x: 10, y: 20, width: 300, height: 100, rotation: 5 } };
    },
  });
  run("setSelection(['t'], 't')");
  assert.equal(await app.run("convertSelectedTextToCurves()"), true);
  assert.deepEqual(calls.map((call) => call.slice(0, 3)), [[run("currentSlideId"), "slide", "t"]]);
  const layout = JSON.parse(JSON.stringify(calls[0][3]));
  assert.deepEqual([layout.width, layout.height], [200, 80]);
  assert.deepEqual(layout.runs.map(({ text, x, top, height }) => [text, x, top, height]), [["Hi", 0, 5, 20], ["you", 30, 5, 20]],
    "the words where the canvas drew them, in page pixels of the frame");
  const list = objects();
  assert.deepEqual(list.map((entry) => entry.id.split("-")[0]), ["below", "path", "path", "above"], "the paths take the frame's place");
  const [first, second] = list.slice(1, 3);
  assert.deepEqual([first.name, second.name], ["Title — 1", "Title — 2"]);
  assert.deepEqual([first.content.pathType, first.style.fill, second.style.fill, first.style.borderWidth], ["compound", "#ff0000", "#336699", 0]);
  assert.ok(first.groupId && first.groupId === second.groupId, "several layers share a new group");
  assert.deepEqual([first.x, first.y, first.width, first.height, first.rotation], [10, 20, 300, 100, 5]);
  assert.deepEqual(list.map((entry) => entry.z), [1, 2, 3, 4]);
  assert.deepEqual([run("selectedObjectIds.size"), run("selectedObjectId")], [2, second.id]);
  assert.deepEqual([run("history.length - 1"), lastToast().message], [1, "Text converted to curves."]);
});
