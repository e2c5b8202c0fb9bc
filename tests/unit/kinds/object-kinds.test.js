"use strict";
// The object kinds' registry: every kind with its default box, capabilities and ribbon tab, the lists
// of names the editor's model, the player and the pictures' pipeline all read from it, and a registry
// that answers nothing for what is no kind.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const kinds = loadScripts(["editor/assets/js/object-kinds.js"]).TarvoObjectKinds;

// kind: [default size, contextual tab, capabilities it has]
const KINDS = {
  text: [[520, 120], "object", ["holdsText", "editsOnCanvas"]],
  formula: [[520, 160], "", []],
  chart: [[640, 380], "object", []],
  image: [[420, 280], "image", ["canCrop", "keepsRatio", "isMedium"]],
  shape: [[300, 180], "object", ["holdsText", "editsOnCanvas"]],
  path: [[300, 180], "object", ["editsOnCanvas"]],
  line: [[320, 3], "object", ["isLineLike"]],
  flowchart: [[300, 160], "object", ["holdsText", "editsOnCanvas"]],
  connector: [[360, 50], "object", ["isLineLike"]],
  table: [[620, 300], "", ["holdsText", "editsOnCanvas"]],
  video: [null, "media", ["isMedium", "playsMedia"]],
  audio: [null, "media", ["isMedium", "playsMedia"]],
  web: [[640, 360], "", []],
  comment: [[32, 32], "", []],
};
// The kinds every surface draws through the registry's one view.
const SHARED_VIEWS = ["formula", "chart", "line", "web"];
const CAPABILITIES = ["canCrop", "holdsText", "editsOnCanvas", "keepsRatio", "isMedium", "playsMedia", "isLineLike"];

test("every kind, in the pickers' order, with its default box, tab and capabilities", () => {
  assert.deepEqual([...kinds.KINDS], Object.keys(KINDS));
  for (const [name, [size, tab, capabilities]] of Object.entries(KINDS)) {
    const entry = kinds.kindOf(name);
    assert.deepEqual(entry.defaultSize && [...entry.defaultSize], size, name);
    assert.equal(entry.contextualTab, tab, name);
    for (const capability of CAPABILITIES) {
      assert.equal(kinds.kindCan({ type: name }, capability), capabilities.includes(capability), `${name} ${capability}`);
    }
    assert.equal(kinds.kindView(name) !== null, SHARED_VIEWS.includes(name), `${name} has a shared view`);
  }
  for (const stranger of ["arrow", "", null, undefined, "toString", { type: "constructor" }]) {
    assert.equal(kinds.kindOf(stranger), null);
    assert.equal(kinds.isKind(stranger), false);
    assert.equal(kinds.kindCan(stranger, "holdsText"), false);
    assert.equal(kinds.kindView(stranger), null);
  }
  assert.ok(Object.isFrozen(kinds) && Object.isFrozen(kinds.KINDS) && Object.isFrozen(kinds.kindOf("image").capabilities));
});

test("the lists of names and the pictures' adjustment ranges", () => {
  assert.equal(kinds.BLEND_MODES.length, 16);
  assert.equal(kinds.BLEND_MODES[0], "normal");
  assert.deepEqual([...kinds.FLOWCHART_KINDS], ["process", "decision", "terminator", "data", "document", "database"]);
  assert.equal(kinds.ANIMATION_TYPES[0], "none");
  const ranges = kinds.IMAGE_ADJUSTMENT_RANGES;
  assert.deepEqual([...ranges.imageBrightness], [0, 200, 100, false]);
  assert.deepEqual([...ranges.imagePosterize], [0, 16, 0, true]);
  assert.deepEqual([...ranges.imageHslRedHue], [-180, 180, 0, false]);
  assert.deepEqual([...ranges.imageColorBalanceShadowsCyanRed], [-100, 100, 0, false]);
  assert.equal(kinds.IMAGE_HSL_KEYS.length, 18);
  // A preset names every ranged key, each once.
  const presetKeys = new Set(kinds.IMAGE_PRESET_KEYS);
  assert.equal(presetKeys.size, kinds.IMAGE_PRESET_KEYS.length);
  assert.deepEqual(Object.keys(ranges).filter((key) => !presetKeys.has(key)), []);
});
