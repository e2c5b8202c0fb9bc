"use strict";
// The editor's model and the player normalise an object by the object kinds' one rule: an object the
// editor has read (every kind, with every field set and with none) plays with every field as the editor
// holds it, so what the editor writes plays as written.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadModel, fullObjects, copy } = require("../support/document-model");
const { loadRuntime } = require("../support/runtime-loader");

const model = loadModel();
const { runtime } = loadRuntime();
const KINDS = model.window.TarvoObjectKinds.KINDS;

test("every kind the editor has read plays with the fields the editor holds", () => {
  const bare = KINDS.map((type, index) => ({ id: `bare-${type}`, type, z: index + 1 }));
  const read = [...fullObjects(), ...bare].map((raw) => copy(model.normalizeObject(raw, 1)));
  assert.deepEqual([...new Set(read.map((object) => object.type))].sort(), [...KINDS].sort());
  const played = copy(runtime.normalizeProject({ slides: [{ objects: read }] }).slides[0].objects);
  assert.equal(played.length, read.length);
  read.forEach((object, index) => assert.deepEqual(played[index], object, object.id));
});
