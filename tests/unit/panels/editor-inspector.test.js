"use strict";
// The inspector on the editor page's fragments in jsdom, driven through its fields as a user types: the
// fixed fields with their limits and the aspect lock, the type-specific groups, the gradient stop editor,
// text put on a path, captions and the remembered open or closed state of the property groups.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const win = app.window;
const doc = win.document;

function fresh(objects, select) {
  run(`(() => {
    loadProjectData(createBlankProject());
    currentSlide().objects = value.objects.map((entry, index) => {
      const base = defaultObject(entry.type || "shape");
      return Object.assign(base, { x: 0, y: 0, width: 100, height: 50, z: index + 1 }, entry,
        { content: Object.assign(base.content, entry.content || {}), style: Object.assign(base.style, entry.style || {}) });
    });
    resetHistory();
    setSelection([value.select], value.select);
    renderAll();
    // The page builds the tab once the frame is drawn.
    renderObjectProperties();
    if (!window.__inspectorBound) { bindObjectProperties(); window.__inspectorBound = true; }
  })()`, { objects, select });
  app.toasts.length = 0;
}

const type = (id, value, kind = "change") => {
  const field = doc.getElementById(id) || doc.querySelector(`#dynamicObjectProperties [data-prop="${id}"]`);
  assert.ok(field, id);
  if (field.type === "checkbox") field.checked = value;
  else if (field.type === "color" && value === "transparent") field.dataset.colorValue = value;
  else field.value = value;
  field.dispatchEvent(new win.Event(kind, { bubbles: true }));
};
const stored = (path) => run("readObjectPath(currentSlide().objects[0], value)", path);

test("fixed and typed fields store what the inspector promises, each change one step", () => {
  const cases = [
    { object: {}, field: "objectWidthInput", value: "5", path: "width", expected: 10 },
    { object: { lockAspectRatio: true }, field: "objectWidthInput", value: "300", path: "height", expected: 150 },
    { object: { lockAspectRatio: true }, field: "objectHeightInput", value: "4", path: "width", expected: 20 },
    { object: {}, field: "objectWidthInput", value: "", path: "width", expected: 100, steps: 0 },
    { object: {}, field: "objectOpacityInput", value: "0.25", path: "opacity", expected: 0.25 },
    { object: { type: "text" }, field: "tabOrder", value: "12000.4", path: "tabOrder", expected: 9999 },
    { object: { type: "text" }, field: "style.fontSize", value: "500", path: "style.fontSize", expected: 240 },
    { object: { type: "line" }, field: "style.lineWidth", value: "9", path: "height", expected: 9 },
    { object: {}, field: "style.borderWidth", value: "", path: "style.borderWidth", expected: 1, steps: 0 },
    { object: { type: "web" }, field: "content.url", value: "example.org/a b", path: "content.url", expected: "https://example.org/a%20b" },
    { object: { type: "shape", style: { fill: "#123456" } }, field: "style.fill", value: "transparent", path: "style.fill", expected: "transparent" },
  ];
  for (const entry of cases) {
    fresh([{ id: "o", ...entry.object }], "o");
    const steps = run("history.length");
    type(entry.field, entry.value);
    assert.deepEqual(stored(entry.path), entry.expected, `${entry.field} ${JSON.stringify(entry.value)}`);
    assert.equal(run("history.length") - steps, entry.steps ?? 1, `${entry.field}: steps`);
  }
  fresh([{ id: "o" }], "o");
  type("objectWidthInput", "40", "input");
  assert.deepEqual([stored("width"), run("history.length")], [40, 1], "input applies live without a step");
});

test("groups: an empty group is not shown, the order is fixed, a collapsed group stays collapsed", () => {
  fresh([{ id: "s" }, { id: "l", type: "line" }], "s");
  const keys = () => [...doc.querySelectorAll("#dynamicObjectProperties details")].filter((group) => !group.classList.contains("hidden"))
    .map((group) => `${group.dataset.propertyGroupKey}:${group.open}`);
  assert.deepEqual(keys(), ["object.content:true", "object.appearance:true", "object.effects:false", "object.interaction:false", "object.accessibility:false"]);
  const effects = doc.querySelector("#dynamicObjectProperties [data-property-group-key='object.effects']");
  effects.open = true;
  effects.dispatchEvent(new win.Event("toggle"));
  effects.open = false;
  effects.dispatchEvent(new win.Event("toggle"));
  assert.deepEqual(JSON.parse(win.localStorage.getItem("tarvoSlides.propertyGroups.v1"))["object.effects"], false);
  win.localStorage.setItem("tarvoSlides.propertyGroups.v1", JSON.stringify({ "object.effects": true, "object.line.v2": false }));
  run("setSelection(['l'], 'l'); renderAll(); renderObjectProperties()");
  assert.deepEqual(keys(), ["object.line.v2:false", "object.effects:true", "object.interaction:false", "object.accessibility:false"],
    "a line has no Content or Appearance; stored states win for every object");
  win.localStorage.setItem("tarvoSlides.propertyGroups.v1", "[1,2]");
  run("renderAll(); renderObjectProperties()");
  assert.deepEqual(keys()[0], "object.line.v2:true", "a stored list counts as nothing stored");
});

test("gradient stops: a click adds or picks, ten is the limit, remove and reverse keep the ends", () => {
  fresh([{ id: "g", style: { fillType: "gradient", gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }] } }], "g");
  const stops = () => run("currentSlide().objects[0].style.gradientStops.map((stop) => stop.offset)");
  assert.equal(run("addGradientStopAt(currentSlide().objects[0], 40.2)"), true);
  assert.deepEqual(stops(), [0, 40, 100]);
  assert.match(run("currentSlide().objects[0].style.gradientStops[1].color"), /^#[0-9a-f]{6}$/);
  assert.equal(run("addGradientStopAt(currentSlide().objects[0], 40.4)"), false, "within half a per cent the stop is selected");
  assert.deepEqual([stops().length, run("gradientStopSelection.index")], [3, 1]);
  for (const offset of [10, 20, 30, 50, 60, 70, 80]) run("addGradientStopAt(currentSlide().objects[0], value)", offset);
  assert.equal(stops().length, 10);
  assert.equal(run("addGradientStopAt(currentSlide().objects[0], 90)"), false);
  assert.deepEqual(app.toasts.at(-1), { message: "A gradient can contain up to 10 stops.", kind: "error" });
  assert.equal(run("removeGradientStop(currentSlide().objects[0], 0)"), false, "the first stop stays");
  run("removeGradientStop(currentSlide().objects[0], 4); reverseGradientStops(currentSlide().objects[0])");
  assert.deepEqual(stops(), [0, 20, 30, 40, 50, 70, 80, 90, 100], "the 40 % stop went, then every offset mirrored");
  assert.equal(run("moveGradientStop(currentSlide().objects[0], 1, 95)"), true);
  assert.equal(stops()[1], 29, "a dragged stop stays one below its next neighbour");
});

test("a text put on a path leaves its story and its columns; captions over 2 MiB or not WebVTT are refused", async () => {
  fresh([
    { id: "a", type: "text", content: { storyRootId: "a", nextFrameId: "b" }, style: { columns: 3, wrapAroundObjects: true } },
    { id: "b", type: "text", content: { storyRootId: "a", prevFrameId: "a" } },
    { id: "p", type: "path", content: { nodes: [] } },
  ], "a");
  run("writeDynamicProperty(currentSlide().objects[0], 'content.textPathTargetId', 'p', true)");
  const [a, b] = run("currentSlide().objects.slice(0, 2)");
  assert.deepEqual([a.content.nextFrameId, a.content.prevFrameId, a.style.columns, a.style.wrapAroundObjects, b.content.prevFrameId],
    ["", "", 1, false, ""]);

  fresh([{ id: "v", type: "video" }], "v");
  const file = (size, text) => ({ size, name: "talk.vtt", text: async () => text });
  assert.equal(await app.run("importCaptionsFile(currentSlide().objects[0], value)", file(2 * 1024 * 1024 + 1, "WEBVTT\n\n00:00.000 --> 00:01.000\nHi")), false);
  assert.deepEqual(app.toasts, [], "too large is ignored without a word");
  assert.equal(await app.run("importCaptionsFile(currentSlide().objects[0], value)", file(10, "hello")), false);
  assert.equal(app.toasts.at(-1).kind, "error");
  assert.equal(await app.run("importCaptionsFile(currentSlide().objects[0], value)", file(60, "WEBVTT\n\n00:00.000 --> 00:01.000\nHi")), true);
  assert.deepEqual(run("[currentSlide().objects[0].accessibility.captionsFileName, currentSlide().objects[0].accessibility.captionsLanguage]"), ["talk.vtt", "en"]);
});

test("the hidden tab follows a selection once presses and keys have paused, not between the presses of a double-click", async () => {
  fresh([{ type: "shape", name: "First" }, { type: "shape", name: "Second" }], null);
  const [first, second] = run("currentSlide().objects.map((object) => object.id)");
  const shownName = () => doc.getElementById("objectNameInput").value;
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  run("setSelection([value], value); renderSelectionChange([])", first);
  await pause(150);
  win.dispatchEvent(new win.Event("pointerdown", { bubbles: true }));
  await pause(150);
  assert.notEqual(shownName(), "First", "built while the presses went on");
  await pause(200);
  assert.equal(shownName(), "First");
  run("setSelection([value], value); renderSelectionChange([])", second);
  win.dispatchEvent(new win.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
  await pause(400);
  assert.equal(shownName(), "Second");
});
