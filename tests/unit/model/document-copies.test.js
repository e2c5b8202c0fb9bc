"use strict";
// Copies of documents share their texts (media) instead of copying them, and must still be exactly the
// copies the engine's own routes give: the presentation core's clone against the structured clone, the
// content schema's copy against a JSON round trip, for every kind of value a document can hold.
const test = require("node:test");
const assert = require("node:assert/strict");
const { isDeepStrictEqual } = require("node:util");
const { loadScripts } = require("../support/page-loader");
const { archivePage } = require("../support/archive-env");
const { mediaDeck } = require("../support/archive-fixtures");

// A page with the engine's structured clone, as every web view has.
const core = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"], {
  beforeScripts(window) {
    window.structuredClone = structuredClone;
  },
}).TarvoPresentationCore;
const schema = archivePage({ host: null }).window.TarvoZundaSchema;

function sharedAndRepeated() {
  const style = { fill: "#fff" };
  const looped = { name: "loop" };
  looped.self = looped;
  return { a: style, b: [style, style], looped };
}

const VALUES = [
  ["a deck with media", mediaDeck({ pictureBytes: 1024, filmBytes: 1024 })],
  ["scalars", [-0, NaN, Infinity, 1e21, "text", true, null, undefined]],
  ["members that are undefined", { a: undefined, b: [undefined] }],
  ["index keys and __proto__", JSON.parse('{"b": 1, "10": 2, "9": 3, "__proto__": {"x": [1]}}')],
  ["an object without a prototype", Object.assign(Object.create(null), { a: 1 })],
  ["shared and repeated references", sharedAndRepeated()],
  ["a list with a hole", [1, , 3]],
  ["a date and a map", { when: new Date(0), map: new Map([[1, 2]]) }],
  ["a function", { run() {}, text: "kept" }],
];

test("the core's clone gives what the structured clone (or, where it fails, JSON) gives, sharing texts", () => {
  for (const [name, value] of VALUES) {
    let expected;
    try {
      expected = structuredClone(value);
    } catch {
      expected = JSON.parse(JSON.stringify(value));
    }
    const copy = core.clone(value);
    // Compared in this realm: the page's objects have the page's prototypes.
    assert.ok(isDeepStrictEqual(structuredClone(copy), expected), name);
    assert.deepEqual(Object.keys(copy), Object.keys(expected), `${name}: member order`);
    if (name === "shared and repeated references") {
      assert.equal(copy.b[0], copy.b[1]);
      assert.equal(copy.looped.self, copy.looped);
      assert.notEqual(copy.a, value.a);
    }
  }
  assert.equal(core.clone(undefined), undefined);
});

test("the schema's copy of a document is its JSON round trip, member order included", () => {
  const stamped = (value) => ({ ...JSON.parse(JSON.stringify(value)), schema: "tarvo.slidora.presentation", projectType: "presentation", formatVersion: 1 });
  const documents = [
    ["a deck with media", mediaDeck({ pictureBytes: 1024, filmBytes: 1024 })],
    ["edges", { n: [-0, NaN, -Infinity, 0.1], gone: undefined, fn: () => 1, list: [undefined, () => 1, Symbol("s")], when: new Date(0),
      custom: { toJSON: (key) => `key ${key}` }, wrapped: [Object(1), Object("w"), Object(false)], ...JSON.parse('{"__proto__": {"x": 1}, "7": "index"}') }],
  ];
  for (const [name, value] of documents) {
    const copy = schema.normalize("slidora", value);
    assert.equal(JSON.stringify(copy), JSON.stringify(stamped(value)), name);
    assert.ok(isDeepStrictEqual(structuredClone(copy), JSON.parse(JSON.stringify(copy))), `${name}: nothing beyond JSON`);
  }
  const looped = { slides: [] };
  looped.slides.push(looped);
  assert.throws(() => schema.normalize("slidora", looped), { name: "TypeError" });
});
