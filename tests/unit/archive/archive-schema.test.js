"use strict";
// The content schema registry: stamping, version detection and the refusals of foreign or newer content.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

function registry() {
  return loadScripts(["editor/assets/js/tarvo-office/tarvo-zunda-schema.js"], { html: "<!doctype html><html><body></body></html>" }).TarvoZundaSchema;
}

test("a presentation without stamps comes back stamped at the end; the input is never changed", () => {
  const schema = registry();
  const content = { metadata: { title: "T" }, slides: [] };
  const result = schema.migrate("SLIDORA", content);
  assert.equal(JSON.stringify(result.content), JSON.stringify({ metadata: { title: "T" }, slides: [], schema: "tarvo.slidora.presentation", projectType: "presentation", formatVersion: 1 }));
  assert.equal(JSON.stringify(Object.keys(content)), JSON.stringify(["metadata", "slides"]));
  assert.equal(result.fromVersion, 1);
  assert.equal(result.toVersion, 1);
  assert.equal(result.migrated, false);
  assert.equal(JSON.stringify(result.steps), "[]");
  assert.equal(result.descriptor, schema.DESCRIPTORS.slidora);
  assert.equal(Object.isFrozen(schema.DESCRIPTORS.slidora), true);

  const stamped = schema.normalize("slidora", { formatVersion: "1", schema: "tarvo.slidora.presentation", a: 1 });
  assert.equal(JSON.stringify(stamped), JSON.stringify({ formatVersion: 1, schema: "tarvo.slidora.presentation", a: 1, projectType: "presentation" }));
  assert.equal(JSON.stringify(schema.normalize("kalvinor", { sheets: [] })), JSON.stringify({ sheets: [], schema: "tarvo.kalvinor.workbook", formatVersion: 1 }));
  assert.equal(schema.normalize("feldo", { version: null }).version, 1);
});

test("foreign, invalid and newer content is refused with the registry's sentences", () => {
  const schema = registry();
  const cases = [
    ["slides", {}, "Unknown Tarvo Zunda schema: slides"],
    ["slidora", [], "Tarvo Slidora project content is invalid."],
    ["slidora", null, "Tarvo Slidora project content is invalid."],
    ["slidora", { schema: "tarvo.feldo.document" }, "Unsupported Tarvo Slidora content schema."],
    ["slidora", { projectType: "document" }, "Unsupported Tarvo Slidora project type."],
    ["slidora", { formatVersion: 0 }, "Invalid Tarvo Slidora project version."],
    ["slidora", { formatVersion: -1 }, "Invalid Tarvo Slidora project version."],
    ["slidora", { formatVersion: 1.5 }, "Invalid Tarvo Slidora project version."],
    ["slidora", { formatVersion: "one" }, "Invalid Tarvo Slidora project version."],
    ["slidora", { formatVersion: 2 }, "Tarvo Slidora project was created by a newer version of Tarvo Zunda (format 2; supported 1)."],
  ];
  for (const [app, content, message] of cases) {
    assert.throws(() => schema.migrate(app, content), { message }, JSON.stringify(content));
  }
});
