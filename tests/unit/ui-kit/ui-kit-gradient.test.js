"use strict";
// The gradient editor over the kit's gradient model: keys on the handles, the legacy three-colour form,
// saved gradients, the meta kinds handed to the owner, and destroy.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";
const json = (value) => JSON.parse(JSON.stringify(value));

function editorOn(initial, extra = {}) {
  const window = loadScripts([KIT], { html: "<!doctype html><html lang=\"en\"><body><div id=host></div></body></html>" });
  const ui = window.TarvoUI;
  let style = { ...initial };
  const applied = [];
  const editor = ui.createGradientEditor({
    host: window.document.getElementById("host"),
    getStyle: () => style,
    applyStyle: (next, meta) => { style = next; applied.push(json(meta)); },
    types: ["linear", "radial", "diamond"],
    ...extra,
  });
  const key = (target, name) => target.dispatchEvent(new window.KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }));
  return { window, ui, editor, applied, key, host: window.document.getElementById("host"), style: () => style };
}

const three = { gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ff0000", offset: 50 }, { color: "#ffffff", offset: 100 }] };

test("keys on an inner handle: End stops 1 short of the next stop, Home 1 after the previous; ends ignore them", () => {
  const { editor, applied, key, host, style } = editorOn({ gradientStops: [{ color: "#000000", offset: 0 }, { color: "#111111", offset: 20 }, { color: "#ff0000", offset: 50 }, { color: "#ffffff", offset: 80 }, { color: "#eeeeee", offset: 100 }] });
  editor.setSelectedIndex(2);
  const handle = () => host.querySelectorAll(".tarvo-gradient-handle")[2];
  const cases = [["End", 79], ["Home", 21], ["PageUp", 26], ["ArrowDown", 25], ["ArrowRight", 26]];
  for (const [name, offset] of cases) {
    key(handle(), name);
    assert.equal(style().gradientStops[2].offset, offset, name);
  }
  assert.equal(handle().getAttribute("aria-valuemin"), "21");
  assert.equal(handle().getAttribute("aria-valuemax"), "79");
  assert.equal(handle().getAttribute("aria-valuetext"), "26% #ff0000");
  key(host.querySelector(".tarvo-gradient-handle"), "End");
  assert.equal(style().gradientStops[0].offset, 0);
  key(handle(), "Delete");
  assert.equal(style().gradientStops.length, 4);
  assert.equal(editor.selectedIndex, 1);
  assert.deepEqual(applied.map((meta) => meta.kind), ["offset-keyboard", "offset-keyboard", "offset-keyboard", "offset-keyboard", "offset-keyboard", "remove-stop-keyboard"]);
});

test("the model keeps a stop between close neighbours, and an old three-colour style keeps its middle colour", () => {
  const { ui } = editorOn({});
  const close = [{ color: "#000000", offset: 0 }, { color: "#ff0000", offset: 50 }, { color: "#00ff00", offset: 50.5 }, { color: "#0000ff", offset: 51 }, { color: "#ffffff", offset: 100 }];
  assert.equal(ui.gradient.moveStop(close, 2, 90)[2].offset, 50.5, "no room: it stays");
  const legacy = ui.gradient.ensureStyle({ fillColor1: "#112233", fillColor2: "#445566", gradientUseMid: true, gradientColorMid: "#ABCDEF", gradientMidpoint: 30 });
  assert.deepEqual(json(legacy.gradientStops), [{ color: "#112233", offset: 0 }, { color: "#abcdef", offset: 30 }, { color: "#445566", offset: 100 }]);
  const withoutMid = ui.gradient.ensureStyle({ fillColor1: "#112233", fillColor2: "#445566", gradientStops: [{ color: "#000000", offset: 0 }] });
  assert.equal(withoutMid.gradientStops.length, 2);
  assert.equal(ui.gradient.ensureStyle({ ...three, gradientUseMid: true, gradientColorMid: "#00ff00" }).gradientStops[1].color, "#ff0000", "a real stop list wins");
});

test("saved gradients: angle -90 saved as 270, the same gradient once, the 25th pushes out the oldest, swatches apply", () => {
  const { window, editor, applied, host, style } = editorOn({ ...three, gradientAngle: -90 });
  const first = editor.savePreset();
  assert.equal(first.data.gradientAngle, 270);
  assert.match(first.id, /^gradient-\d+-[0-9a-z]{5}$/);
  editor.savePreset();
  assert.equal(editor.readPresets().length, 1);
  for (let angle = 1; angle <= 24; angle += 1) {
    style().gradientAngle = angle;
    editor.savePreset();
  }
  const saved = editor.readPresets();
  assert.equal(saved.length, 24);
  assert.equal(saved[0].data.gradientAngle, 24);
  assert.equal(saved.some((entry) => entry.data.gradientAngle === 270), false, "the oldest went");
  assert.equal(JSON.parse(window.localStorage.getItem("tarvo.office.gradient-presets.v1")).length, 24);
  assert.equal(host.querySelectorAll(".tarvo-gradient-saved-swatch").length, 24);
  editor.setSelectedIndex(1);
  host.querySelectorAll(".tarvo-gradient-saved-swatch")[23].click();
  assert.equal(style().gradientAngle, 1);
  assert.equal(editor.selectedIndex, 0);
  assert.equal(applied.at(-1).kind, "preset");
  host.querySelector(".tarvo-gradient-saved-delete").click();
  assert.equal(editor.readPresets().length, 23);
  window.localStorage.setItem("tarvo.office.gradient-presets.v1", "{nope");
  assert.deepEqual(json(editor.readPresets()), []);
});

test("layout by type, geometry and reverse with their meta kinds, and destroy", () => {
  const { window, editor, applied, host, style } = editorOn(three);
  const fields = () => [...host.querySelectorAll("[data-tarvo-gradient-field]")].map((field) => field.getAttribute("data-tarvo-gradient-field"));
  assert.deepEqual(fields(), ["gradientType", "color", "position", "gradientAngle"]);
  assert.ok(host.querySelector(".tarvo-gradient-angle-guide"));
  const type = host.querySelector("[data-tarvo-gradient-field=gradientType]");
  type.value = "radial";
  type.dispatchEvent(new window.Event("change", { bubbles: true }));
  assert.deepEqual(fields(), ["gradientType", "color", "position", "gradientShape", "gradientCenterX", "gradientCenterY", "gradientRadiusX"]);
  const centre = host.querySelector("[data-tarvo-gradient-field=gradientCenterX]");
  centre.value = "30";
  centre.dispatchEvent(new window.Event("input", { bubbles: true }));
  assert.equal(style().gradientCenterX, 30);
  host.querySelector("[data-tarvo-gradient-action=reverse]").click();
  assert.deepEqual(json(style().gradientStops.map((stop) => stop.color)), ["#ffffff", "#ff0000", "#000000"]);
  assert.deepEqual(applied, [{ kind: "geometry", key: "gradientType" }, { kind: "geometry", key: "gradientCenterX" }, { kind: "reverse" }]);
  editor.destroy();
  assert.equal(host.children.length, 0);
  editor.render();
  assert.equal(host.children.length, 0, "nothing renders after destroy");
  assert.throws(() => editorOn({}, { host: null }), { message: "TarvoUI.createGradientEditor requires a DOM host." });
});
