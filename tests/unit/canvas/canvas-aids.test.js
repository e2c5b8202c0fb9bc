"use strict";
// The aids around the canvas on the editor page's fragments in jsdom: the ruler scale and its cached
// content, guides dragged out of the rulers and kept in the settings rows (with the limit a saved file
// keeps), and the quick toolbar's buttons and size.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const doc = app.window.document;

function fresh(editor = {}) {
  run("loadProjectData(createBlankProject()); Object.assign(project.editor, value); zoom = 1; resetHistory(); renderAll()", editor);
}

const guides = () => run("project.editor.guides ? project.editor.guides.items.map((guide) => [guide.axis, Math.round(guide.position * 1000) / 1000]) : []");
const pointer = (type, fields) => new app.window.MouseEvent(type, { bubbles: true, cancelable: true, button: 0, ...fields });
function rulerDrag(id, from, to) {
  const ruler = doc.getElementById(id);
  for (const [type, point] of [["pointerdown", from], ["pointermove", to], ["pointerup", to]]) {
    const event = pointer(type, { clientX: point.x, clientY: point.y });
    Object.defineProperty(event, "pointerId", { value: 7 });
    ruler.dispatchEvent(event);
  }
}

test("the ruler's major step suits the zoom", () => {
  fresh();
  for (const [scale, major, minor] of [[1, 100, 20], [0.25, 500, 100], [5, 20, 4], [0.01, 1000, 200]]) {
    assert.deepEqual(run("zoom = value; rulerMajorStep()", scale), { majorPx: major, minorPx: minor }, `zoom ${scale}`);
  }
});

test("a 1280 px ruler has 65 ticks and labels 0 to 1200, and is rebuilt only when its key changes", () => {
  fresh();
  run("renderRulers()");
  const ruler = doc.getElementById("horizontalRuler");
  const ticks = () => [...ruler.querySelectorAll(".ruler-tick")];
  assert.equal(ticks().length, 65);
  assert.equal(ticks().filter((tick) => tick.classList.contains("major")).length, 13);
  assert.deepEqual([...ruler.querySelectorAll(".ruler-label")].map((label) => label.textContent),
    ["0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1100", "1200"]);
  assert.equal(doc.getElementById("rulerCorner").textContent, "px");
  assert.equal(doc.getElementById("verticalRuler").querySelectorAll(".ruler-tick").length, 37);

  const first = ticks()[1];
  run("renderRulers()");
  assert.equal(ticks()[1], first, "the same content is kept");
  run("const shape = defaultObject('shape'); currentSlide().objects.push(shape); setSelection([shape.id], shape.id); renderRulers()");
  const range = () => ruler.querySelector(".ruler-content > .ruler-selection-range:first-child");
  const band = run("const bounds = visualSelectionBounds(selectedObjects()); [bounds.left * zoom, bounds.width * zoom]");
  assert.deepEqual([range().style.left, range().style.width], band.map((value) => `${value}px`), "the selection's band, under the ticks");
  run("currentSlide().objects.at(-1).x += 40; renderRulers()");
  assert.equal(range().style.left, `${band[0] + 40 * run("zoom")}px`, "the band follows the moved selection");
  assert.equal(ticks()[1], first, "the ticks are kept while the selection moves");
  run("setSelection([], null); renderRulers()");
  assert.equal(range(), null);

  run("project.editor.rulers = { show: false }; renderRulers()");
  assert.equal(ruler.childElementCount, 0);
  assert.ok(doc.getElementById("canvasViewport").classList.contains("rulers-hidden"));
});

test("dragging out of a ruler makes the crossing guide in one step; the limit holds everywhere", () => {
  fresh({ guides: { show: false, snap: true, items: [] } });
  const steps = run("history.length");
  rulerDrag("horizontalRuler", { x: 300, y: 5 }, { x: 420, y: 300 });
  rulerDrag("verticalRuler", { x: 5, y: 100 }, { x: 400, y: 9000 });
  assert.deepEqual(guides(), [["x", 420], ["y", 720]], "vertical from the top ruler, horizontal from the side one, kept on the page");
  assert.equal(run("history.length"), steps + 2);
  assert.equal(run("project.editor.guides.show"), true, "a ruler drag shows hidden guides");
  assert.equal(doc.querySelectorAll("#canvas .project-guide.vertical").length, 1);
  assert.equal(doc.querySelector("#canvas .project-guide.vertical").title, "Guide: 420 px");

  run("project.editor.guides.show = false");
  doc.getElementById("addHorizontalGuideButton").click();
  assert.deepEqual(guides()[2], ["y", 360]);
  assert.equal(run("project.editor.guides.show"), false, "the add buttons leave hidden guides hidden");

  run("project.editor.guides.items = Array.from({ length: 100 }, (_, index) => ({ id: `g${index}`, axis: 'x', position: index }))");
  const full = run("history.length");
  rulerDrag("horizontalRuler", { x: 300, y: 5 }, { x: 320, y: 300 });
  doc.getElementById("addVerticalGuideButton").click();
  assert.equal(guides().length, 100, "no 101st guide");
  assert.equal(run("history.length"), full);
});

test("guide rows change orientation and position in the document's unit, and delete", () => {
  fresh({ guides: { show: true, snap: true, items: [{ id: "g1", axis: "x", position: 100 }] } });
  run("project.settings.measurementUnit = 'mm'; renderAll()");
  const row = () => doc.querySelector("#guidesList .guide-row");
  assert.equal(row().querySelector(".guide-unit").textContent, "mm");
  assert.equal(row().querySelector("[data-guide-position]").step, "0.1");
  const input = row().querySelector("[data-guide-position]");
  input.value = "50";
  input.dispatchEvent(new app.window.Event("change", { bubbles: true }));
  assert.deepEqual(guides(), [["x", 188.976]], "50 mm");
  const select = row().querySelector("select");
  assert.equal(select.getAttribute("aria-label"), "Guide orientation");
  select.value = "y";
  select.dispatchEvent(new app.window.Event("change", { bubbles: true }));
  assert.deepEqual(guides(), [["y", 188.976]]);
  input.value = "5000";
  row().querySelector("[data-guide-position]").value = "5000";
  row().querySelector("[data-guide-position]").dispatchEvent(new app.window.Event("change", { bubbles: true }));
  assert.deepEqual(guides(), [["y", 720]], "clamped to the page height");
  run("selectedGuideId = 'g1'; renderCanvas()");
  assert.equal(doc.querySelector("#canvas .project-guide.selected .guide-canvas-delete").getAttribute("aria-label"), "Delete guide");
  row().querySelector("[data-delete-guide]").click();
  assert.deepEqual(guides(), []);
  assert.equal(run("selectedGuideId"), "");
  assert.equal(doc.querySelector("#guidesList .settings-empty").textContent, "No project guides.");
  assert.equal(run("updateProjectGuide('nope', { position: 3 })"), false);
});

test("the quick toolbar offers what suits the object and is sized by its buttons", () => {
  fresh();
  const toolbar = (setup) => {
    run(`currentSlide().objects.length = 0; const object = ${setup}; currentSlide().objects.push(object);
      setSelection([object.id], object.id); interaction = null; renderCanvas();`);
    const node = doc.querySelector("#canvas .selection-quick-toolbar");
    return node ? [...node.querySelectorAll("button")].map((button) => button.title) : null;
  };
  const width = (count) => run("quickToolbarPlacement({ left: 100, top: 100, width: 100, height: 100 }, value, false).screenWidth", count);
  assert.deepEqual(toolbar("Object.assign(defaultObject('image'), { content: { src: 'data:image/png;base64,AA' } })"),
    ["Crop Image", "Image Adjustments", "Duplicate", "Style presets", "Lock object", "More..."]);
  assert.equal(width(6), 214);
  assert.deepEqual(toolbar("Object.assign(defaultObject('shape'), { locked: true })"), ["Duplicate", "Style presets", "Unlock object", "More..."]);
  assert.equal(width(4), 146);
  assert.deepEqual(toolbar("Object.assign(defaultObject('image'), { content: { src: 'data:,', generatedCode: { kind: 'qr', text: 'x' } } })")[0], "Edit QR Code");
  assert.deepEqual(toolbar("defaultObject('text')")[0], "Edit text");

  // Without buttons to offer it stays on the canvas hidden, so nothing under it is repainted.
  const parked = doc.querySelector("#canvas .selection-quick-toolbar");
  run("interaction = { mode: 'move', pointerId: 1 }; renderCanvas()");
  assert.equal(doc.querySelector("#canvas .selection-quick-toolbar:not([data-parked])"), null, "none during a drag");
  assert.equal(doc.querySelector("#canvas .selection-quick-toolbar"), parked);
  assert.deepEqual([parked.style.visibility, parked.getAttribute("aria-hidden")], ["hidden", "true"]);
  run("interaction = null; inlineTextEditId = currentSlide().objects[0].id; renderCanvas()");
  assert.equal(doc.querySelector("#canvas .selection-quick-toolbar:not([data-parked])"), null, "none while text is typed");
  run("inlineTextEditId = ''");

  toolbar("Object.assign(defaultObject('shape'), { locked: true })");
  const steps = run("history.length");
  doc.querySelector("#canvas .selection-quick-toolbar [data-tarvo-object-quick='lock']").click();
  assert.equal(run("currentSlide().objects[0].locked"), false);
  assert.equal(run("history.length"), steps + 1);

  // A redraw that changes nothing the toolbar shows keeps it (a move only places it anew), and its buttons still act.
  const shown = () => doc.querySelector("#canvas .selection-quick-toolbar:not([data-parked])");
  const unlocked = shown();
  assert.ok(unlocked.querySelector("[title='Lock object']"), "built again for the unlocked object");
  run("renderCanvas()");
  assert.equal(shown(), unlocked);
  run("currentSlide().objects[0].x += 40; renderCanvas()");
  assert.equal(shown(), unlocked, "the same toolbar moves to where the moved object is");
  assert.equal(shown().style.left, `${run("quickToolbarPlacement(objectVisualBounds(currentSlide().objects[0]), 4, true).left")}px`);
  const moved = shown();
  run("renderCanvas()");
  assert.equal(shown(), moved);
  moved.querySelector("[data-tarvo-object-quick='lock']").click();
  assert.equal(run("currentSlide().objects[0].locked"), true);

  const low = run("quickToolbarPlacement({ left: 600, top: 650, width: 100, height: 60 }, 4, true)");
  assert.equal(low.above, true, "above an object at the page bottom");
  assert.equal(low.top, 650 - 8 - 34 - 40);
  const high = run("quickToolbarPlacement({ left: 1250, top: 10, width: 100, height: 60 }, 4, true)");
  assert.deepEqual([high.above, high.top, high.left], [false, 78, 1280 - 146]);
});

test("a click draws its selection in place and keeps the quick toolbar; a drag takes the toolbar away until the release", () => {
  fresh();
  run(`currentSlide().objects.push(...["a", "b"].map((id, index) => Object.assign(defaultObject("shape"), { id, x: 100 + index * 300, y: 100, width: 100, height: 100 })));
    resetHistory(); renderAll();
    window.wholePasses = 0;
    { const draw = renderCanvasViews; renderCanvasViews = () => { window.wholePasses += 1; draw(); }; }`);
  const view = (id) => app.run("canvasViewOf(value, 'slide')", id);
  const event = (x, target = null) => ({ pointerId: 1, button: 0, clientX: x, clientY: 150, target, preventDefault() {}, stopPropagation() {} });
  const press = (id, xs) => {
    run("handleCanvasPointerDown(value)", event(xs[0], view(id)));
    for (const x of xs.slice(1)) run("handleCanvasPointerMove(value)", event(x));
  };
  const release = (x) => run("handleCanvasPointerUp(value)", event(x));
  const shown = () => doc.querySelector("#canvas .selection-quick-toolbar:not([data-parked])");
  const selected = () => ["a", "b"].filter((id) => view(id).classList.contains("selected"));

  // [what, the object pressed, the pointer's x on the way, the views selected after, the view's left after,
  // whether the toolbar stays on the canvas throughout (taking it off and back repaints every view)]
  const clicks = [
    ["a first click", "a", [150], ["a"], "100px", false],
    ["a second click on the selection", "a", [150], ["a"], "100px", true],
    ["a click whose pointer wobbles within the threshold", "a", [150, 152, 151], ["a"], "100px", true],
    ["a click on another object", "b", [450], ["b"], "400px", true],
  ];
  for (const [what, id, xs, after, left, untouched] of clicks) {
    const changes = [];
    const observer = new app.window.MutationObserver((records) => changes.push(...records));
    observer.observe(doc.getElementById("canvas"), { childList: true });
    press(id, xs);
    release(xs.at(-1));
    changes.push(...observer.takeRecords());
    observer.disconnect();
    assert.deepEqual(selected(), after, what);
    assert.equal(view(id).style.left, left, `${what}: the view stands where its object does`);
    assert.ok(shown(), `${what}: the quick toolbar is shown`);
    assert.equal(doc.querySelector("#canvas .smart-guide, #canvas .smart-distance"), null, `${what}: no guide is left`);
    const toolbarMoves = changes.flatMap((record) => [...record.addedNodes, ...record.removedNodes]).filter((node) => node.classList.contains("selection-quick-toolbar"));
    if (untouched) assert.equal(toolbarMoves.length, 0, `${what}: the toolbar stays on the canvas`);
  }
  assert.equal(run("window.wholePasses"), 0, "no click drew the whole canvas");

  press("b", [450, 470, 490]);
  assert.equal(shown(), null, "none while the object is dragged");
  release(490);
  assert.equal(run("currentSlide().objects[1].x"), 440);
  assert.ok(shown(), "back after the release");
});
