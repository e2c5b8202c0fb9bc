// The editor page's wiring and object commands on the real fragments and markup: turning, view aids,
// replacing media, the slide list's drag rules, asset drops, the double-click chain and the image
// sliders' read-outs. Operations other parts bring are stood in for where the wiring only calls them.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const STAND_INS = `
const standInCalls = [];
function insertAsset(...args) { standInCalls.push(["insertAsset", ...args]); }
function editQrCodeObject(object) { standInCalls.push(["editQrCodeObject", object.id]); }
function beginImageCropEdit(id) { standInCalls.push(["beginImageCropEdit", id]); }
function openChartEditor(object) { standInCalls.push(["openChartEditor", object.id]); }
function pickMedia(kind) { standInCalls.push(["pickMedia", kind]); return Promise.resolve({ dataUrl: "data:image/png;base64,AAAA", name: "new.png", size: 3 }); }
`;

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "wiring", title: "Wiring" },
  settings: { width: 1280, height: 720 },
  slides: [
    { id: "s1", name: "One", objects: [
      { id: "turn", type: "shape", name: "Turn", x: 10, y: 10, width: 100, height: 100, rotation: 170, content: { shapeType: "rectangle" } },
      { id: "back", type: "shape", name: "Back", x: 10, y: 200, width: 100, height: 100, rotation: -170, content: { shapeType: "rectangle" } },
      { id: "qr", type: "image", name: "QR", x: 300, y: 10, width: 200, height: 200, content: { src: "data:image/png;base64,AAAA", generatedCode: { kind: "qr", text: "hi" } } },
      { id: "photo", type: "image", name: "Photo", x: 600, y: 10, width: 200, height: 100, locked: true, content: { src: "data:image/png;base64,AAAA" },
        style: { cropManual: true, cropImageWidth: 50 } },
      { id: "number", type: "text", name: "Number", x: 10, y: 400, width: 200, height: 60, content: { html: "<p>1</p>", pageNumberField: true } },
      { id: "graph", type: "chart", name: "Graph", x: 700, y: 300, width: 300, height: 200 },
    ] },
    { id: "s2", name: "Two", objects: [] },
    { id: "s3", name: "Three", objects: [] },
  ],
});

function editor() {
  const app = loadEditorApp({ document: deck(), extra: STAND_INS });
  app.run("objectByIdInScope('photo').locked = true; resetHistory(); installStartupSeams(); installEditorSeams(value); bindEvents(); renderAll()", {
    showToast: (message, kind) => app.toasts.push({ message, kind }),
  });
  app.select = (...ids) => app.run("clearSelection(); selectedObjectIds = new Set(value); selectedObjectId = value[0] || ''", ids);
  app.calls = () => JSON.parse(JSON.stringify(app.run("standInCalls.splice(0)")));
  app.view = (objectId) => app.window.document.querySelector(`#canvas .canvas-object[data-object-id="${objectId}"]`);
  return app;
}

test("object commands: turning stays within (-180, 180], view aids are steps, a locked picture's medium can be replaced", async () => {
  const app = editor();
  app.select("turn");
  app.run("rotateSelected(90)");
  assert.equal(app.run("objectByIdInScope('turn').rotation"), -100);
  app.select("back");
  app.run("rotateSelected(-90)");
  assert.equal(app.run("objectByIdInScope('back').rotation"), 100);
  const steps = app.run("historyIndex");
  app.run("toggleEditorAid('grid'); toggleEditorAid('grid')");
  assert.equal(app.run("historyIndex"), steps + 2);
  assert.equal(app.run("dirty"), true);
  assert.equal(app.window.document.getElementById("showGridInput").checked, false, "the settings box follows");
  app.select("photo");
  // jsdom loads no pictures: the replacement reports a 100 x 50 picture at once.
  app.window.Image = class {
    set src(value) {
      Object.assign(this, { naturalWidth: 100, naturalHeight: 50 });
      setTimeout(() => this.onload());
    }
  };
  assert.equal(await app.run("replaceSelectedMedia()"), true, "allowed on a locked picture");
  const photo = JSON.parse(JSON.stringify(app.run("objectByIdInScope('photo')")));
  assert.equal(photo.content.fileName, "new.png");
  assert.deepEqual([photo.style.cropManual, photo.style.cropImageWidth], [false, 0], "the manual crop is reset");
  assert.deepEqual([photo.width, photo.height], [200, 100], "the width is kept, the height follows the picture");
  app.select("turn");
  app.run("flipSelected('x'); resetSelectedTransform()");
  const turned = JSON.parse(JSON.stringify(app.run("objectByIdInScope('turn')")));
  assert.deepEqual([turned.rotation, turned.style.flipX, turned.opacity], [0, false, 1]);
});

test("slide list: a drag starts only in the whole list with one slide chosen, and drops by the card's half", () => {
  const app = editor();
  const doc = app.window.document;
  const card = (slideId) => doc.querySelector(`#slidesList [data-slide-id="${slideId}"]`);
  const drag = (type, target, init = {}) => {
    const event = new app.window.Event(type, { bubbles: true, cancelable: true });
    Object.assign(event, { dataTransfer: { setData() {}, types: [], effectAllowed: "", dropEffect: "" }, clientY: 0, ...init });
    target.dispatchEvent(event);
    return event;
  };
  app.run("pageFilter = 'One'");
  assert.equal(drag("dragstart", card("s1")).defaultPrevented, true, "no drag while filtered");
  app.run("pageFilter = ''; selectedSlideIds = new Set(['s1', 's2'])");
  assert.equal(drag("dragstart", card("s1")).defaultPrevented, true, "no drag with two slides chosen");
  app.run("selectedSlideIds = new Set(['s1'])");
  assert.equal(drag("dragstart", card("s1")).defaultPrevented, false);
  drag("drop", doc.getElementById("slidesList"));
  assert.deepEqual([...app.run("project.slides.map((slide) => slide.id)")], ["s2", "s3", "s1"], "the empty area moves it to the end");
  drag("dragstart", card("s1"));
  card("s2").getBoundingClientRect = () => ({ top: 0, height: 40, left: 0, width: 100, bottom: 40, right: 100 });
  drag("dragover", card("s2"), { clientY: 10 });
  assert.ok(card("s2").classList.contains("drop-before"));
  drag("drop", card("s2"), { clientY: 10 });
  assert.deepEqual([...app.run("project.slides.map((slide) => slide.id)")], ["s1", "s2", "s3"]);
  assert.equal(doc.querySelectorAll("#slidesList .drop-before, #slidesList .drop-after, #slidesList .dragging").length, 0);
});

test("an asset dropped on the canvas is inserted at the drop point; other data does nothing", () => {
  const app = editor();
  const canvas = app.window.document.getElementById("canvas");
  canvas.getBoundingClientRect = () => ({ left: 100, top: 50, width: 960, height: 540 });
  app.run("zoom = 0.5");
  const drop = (payload) => {
    const event = new app.window.Event("drop", { bubbles: true, cancelable: true });
    Object.assign(event, { clientX: 300, clientY: 250, dataTransfer: { types: Object.keys(payload), getData: (type) => payload[type] || "" } });
    canvas.dispatchEvent(event);
  };
  drop({ "application/x-tarvo-asset": JSON.stringify({ id: "asset-1" }) });
  assert.deepEqual(app.calls(), [["insertAsset", "asset-1", "project", { point: { x: 400, y: 400 } }]]);
  drop({ "text/plain": "asset-1" });
  drop({ "application/x-tarvo-asset": "{not json" });
  assert.deepEqual(app.calls(), []);
});

test("the double-click chain opens the editor of what lies under the pointer", () => {
  const app = editor();
  const dblclick = (objectId) => {
    const event = new app.window.MouseEvent("dblclick", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 });
    app.view(objectId).dispatchEvent(event);
    return event;
  };
  assert.equal(dblclick("qr").defaultPrevented, true);
  assert.deepEqual(app.calls(), [["editQrCodeObject", "qr"]], "a QR code opens its dialog, not the crop");
  assert.deepEqual([...app.run("selectedObjectIds")], ["qr"]);
  dblclick("photo");
  assert.deepEqual(app.calls(), [["beginImageCropEdit", "photo"]]);
  dblclick("graph");
  assert.deepEqual(app.calls(), [["openChartEditor", "graph"]]);
  dblclick("number");
  assert.equal(app.toasts.at(-1).message,
    "Dynamic slide number: formatting is editable; the displayed number is generated automatically.");
});

test("image slider read-outs and the screen-colour buttons", () => {
  const app = editor();
  const doc = app.window.document;
  const cases = [["imagePosterize", 1, "Off"], ["imagePosterize", 2, "2 levels"], ["imageExposure", 1.25, "+1.3 EV"],
    ["imageExposure", -0.5, "-0.5 EV"], ["imageExposure", 9, "+3.0 EV"], ["imagePixelate", 5, "5 px"], ["imageHighlights", 12, "+12"],
    ["imageLevelsMid", 1, "1.00"], ["imageBlur", 2.6, "3 px"], ["imageUnsharpRadius", 2, "2.0 px"]];
  for (const [name, value, shown] of cases) {
    const slider = doc.getElementById(`${name}Range`);
    slider.value = String(value);
    slider.dispatchEvent(new app.window.Event("input"));
    assert.equal(doc.getElementById(`${name}Value`).textContent, shown, `${name} ${value}`);
  }
  const range = doc.getElementById("imageExposureRange");
  assert.equal(range.title, "Double-click to reset");
  range.value = "2";
  range.dispatchEvent(new app.window.Event("input"));
  assert.equal(doc.getElementById("imageExposureValue").textContent, "+2.0 EV");
  doc.getElementById("imageRemoveColorPickButton").click();
  assert.deepEqual(app.toasts.at(-1), { message: "Eyedropper is not available on this system.", kind: "error" });
});
