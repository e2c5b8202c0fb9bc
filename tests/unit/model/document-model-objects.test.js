"use strict";
// The object normaliser: valid objects of all fourteen types keep every field, hostile ones get the
// documented defaults and ranges, and normalising twice equals normalising once.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadModel, fullObjects, json, copy } = require("../support/document-model");

const model = loadModel();
const normalize = (raw, z = 1) => JSON.parse(json(model.normalizeObject(raw, z)));

// Every key of `expected` is in `actual` with the same value (extra keys in `actual` are allowed).
function assertSubset(actual, expected, where) {
  if (expected === null || typeof expected !== "object") {
    assert.deepEqual(actual, expected, where);
    return;
  }
  assert.ok(actual !== null && typeof actual === "object", `${where} is no object`);
  for (const key of Object.keys(expected)) assertSubset(actual[key], expected[key], `${where}.${key}`);
}

test("objects of all fourteen types with every field set keep their values", () => {
  const objects = fullObjects();
  assert.equal(new Set(objects.map((object) => object.type)).size, 14);
  for (const raw of objects) {
    const result = normalize(raw, 99);
    const expected = copy(raw);
    if (raw.type === "text") expected.content.text = "Hello world";
    if (raw.type === "connector") expected.rotation = 0;
    if (raw.type === "chart") expected.content = { chartType: "line", title: "Sales", categories: ["A", "B"] };
    assertSubset(result, expected, raw.type);
    assert.equal(json(model.normalizeObject(result, 99)), json(result), `${raw.type} twice`);
  }
});

test("a bare object of each type gets the documented geometry, stacking and defaults", () => {
  const cases = [
    ["text", 200, 100, 1], ["formula", 200, 80, 7], ["chart", 200, 80, 7], ["image", 200, 100, 1], ["shape", 200, 100, 1],
    ["path", 200, 80, 7], ["line", 220, 3, 1], ["flowchart", 200, 80, 7], ["connector", 220, 10, 1], ["table", 200, 80, 7],
    ["video", 200, 80, 7], ["audio", 200, 80, 7], ["web", 200, 80, 7], ["comment", 32, 32, 7],
  ];
  for (const [type, width, height, z] of cases) {
    const object = normalize({ type }, 7);
    assert.deepEqual([object.type, object.x, object.y, object.width, object.height, object.z], [type, 100, 100, width, height, z], type);
    assert.match(object.id, /^object-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(object.lockAspectRatio, type === "image", type);
    assert.deepEqual(object.presentation, { class: "", layoutName: "", placeholderIndex: -1 });
    assert.deepEqual(object.animation.enter, { type: "none", duration: 0.5, delay: 0 });
    assert.deepEqual(object.animation.exit, { type: "none", duration: 0.35, delay: 0 });
    assert.equal(object.accessibility.captionsLanguage, "en");
    assert.equal(object.style.blendMode, "normal");
    assert.deepEqual([object.style.shadowDistance, object.style.shadowBlur, object.style.shadowOpacity], [6, 12, 25]);
    assert.deepEqual([object.style.glowRadius, object.style.glowOpacity], [8, 38]);
  }
  const shape = normalize({ type: "shape" });
  assert.deepEqual([shape.content.shapeType, shape.style.fill, shape.style.borderWidth, shape.style.borderColor,
    shape.style.fontSize, shape.style.textAlign, shape.style.verticalAlign], ["rectangle", "#e8eef2", 1, "#667085", 18, "center", "center"]);
  assert.equal(normalize({ type: "text" }).content.text, "Text");
  assert.equal(normalize({ type: "flowchart" }).content.text, "Process");
  assert.equal(normalize({ type: "web" }).content.url, "https://");
});

test("type synonyms and unknown types", () => {
  const arrow = normalize({ type: "arrow" });
  assert.deepEqual([arrow.type, arrow.style.endMarker], ["line", "arrow"]);
  for (const synonym of ["text-frame", "textframe", "textbox", "text-box"]) assert.equal(normalize({ type: synonym }).type, "text");
  assert.equal(normalize({ type: "photo" }).type, "image");
  assert.equal(normalize({ type: "banana" }).type, "shape");
});

test("hostile fields take their documented values", () => {
  const cases = [
    [{ type: "line", style: { lineWidth: 10 }, height: 2, y: 100 }, (o) => [o.height, o.y], [10, 96]],
    [{ type: "connector", rotation: 45, parentId: "x" }, (o) => [o.rotation, o.parentId], [0, ""]],
    [{ type: "shape", tabOrder: 12000.7, opacity: 3, width: -5, cursor: "zoom-in", tooltipPosition: "middle" },
      (o) => [o.tabOrder, o.opacity, o.width, o.cursor, o.tooltipPosition], [9999, 1, 10, "", "top"]],
    [{ type: "shape", tabOrder: -3, events: [1], states: {}, parentId: "p" }, (o) => [o.tabOrder, "events" in o, "states" in o, o.parentId], [0, false, false, ""]],
    [{ type: "shape", style: { shadowAngle: -90, glowColor: "#abc", shadowColor: "red", blendMode: "plus", effectGlow: "weird", effectReflection: "tight" } },
      (o) => [o.style.shadowAngle, o.style.glowColor, o.style.shadowColor, o.style.blendMode, o.style.effectGlow, o.style.reflectionSize],
      [270, "#5b8def", "#101828", "normal", "custom", 42]],
    [{ type: "comment", width: 300, content: { text: "Hi", html: "<b>x</b>" }, style: { color: "#000000", radius: 2 } },
      (o) => [o.width, o.height, o.content, o.style.color, o.style.radius], [32, 32, { text: "Hi" }, "#ffffff", 16]],
    [{ type: "table", content: { rows: 40, columns: 20 } }, (o) => [o.content.rows, o.content.columns], [30, 12]],
    [{ type: "table", content: { columns: 4, columnWidths: [2, 2] } }, (o) => o.content.columnWidths, [25, 25, 25, 25]],
    [{ type: "image" }, (o) => [o.style.objectFit, o.style.radius], ["contain", 0]],
    [{ type: "image", style: { imageMask: "rounded", maskRadius: 30 } }, (o) => [o.style.radius, o.style.radiusBL], [30, 30]],
    [{ type: "image", content: { dataUrl: "data:image/png;base64,QQ" }, style: { imageBrightness: 900, imagePosterize: 3.6, imageCurves: "x" } },
      (o) => [o.content.src, o.style.imageBrightness, o.style.imagePosterize, o.style.imageCurves.rgb], ["data:image/png;base64,QQ", 200, 4, [[0, 0], [1, 1]]]],
    [{ type: "video", content: { startTime: -4, endTime: 0, volume: 300, playbackRate: 9, preload: "all", src: "data:video/webm;codecs=vp8,opus;base64,AAAA", embedUrl: "javascript:alert(1)" }, style: { trackColor: "grey" } },
      (o) => [o.content.startTime, o.content.endTime, o.content.volume, o.content.playbackRate, o.content.preload, o.content.src, o.content.embedUrl, o.style.fill, o.style.trackColor],
      [0, 0, 100, 4, "metadata", "data:video/webm;base64,AAAA", "", "#f5840b", "#65716d"]],
    [{ type: "audio", style: { background: "blue", borderWidth: 99 } }, (o) => [o.style.background, o.style.borderWidth, "muted" in o.content], ["#ffffff", 20, false]],
    [{ type: "web", content: { url: "example.org/x" } }, (o) => o.content.url, "https://example.org/x"],
    [{ type: "web", content: { url: "ftp://example.org" } }, (o) => o.content.url, "https://"],
    [{ type: "formula", content: { latex: "", mathml: "<math><mi onclick='x'>x</mi><script>1</script></math>", displayMode: true } },
      (o) => [o.content.mathml, "displayMode" in o.content], ['<math><mi>x</mi></math>', false]],
    [{ type: "shape", content: { shapeType: "ellipse" }, style: { fillType: "solid", fill: "#GGG" } }, (o) => [o.content.shapeType, o.style.fillType, o.style.fill], ["oval", "color", "#e8eef2"]],
    [{ type: "flowchart", style: { fillType: "image" } }, (o) => o.style.fillType, "color"],
    [{ type: "text", content: { html: "<p onclick='x'>A<script>b</script></p>" } }, (o) => [o.content.html, o.content.text, o.content.storyRootId === o.id], ["<p>Ab</p>", "Ab", true]],
    [{ type: "text", presentation: { placeholderIndex: -7, userTransformed: true } }, (o) => o.presentation, { class: "", layoutName: "", placeholderIndex: -1, userTransformed: "true" }],
    [{ type: "shape", accessibility: { role: "banner", captionsLanguage: "  de " } }, (o) => [o.accessibility.role, o.accessibility.captionsLanguage], ["auto", "de"]],
    [{ type: "shape", animation: { enter: { type: "wobble", duration: -1 }, motionPath: { points: "1.234,5\nbad\n3;x,y,z", duration: 99 } } },
      (o) => [o.animation.enter.type, o.animation.enter.duration, o.animation.motionPath.points, o.animation.motionPath.duration], ["none", 0, "1.23, 5\n0, 0", 20]],
  ];
  for (const [raw, pick, expected] of cases) {
    const result = normalize(raw);
    assert.deepEqual(pick(result), expected, json(raw));
    assert.equal(json(model.normalizeObject(result, 1)), json(result), `twice: ${json(raw)}`);
  }
});

test("action links are normalised by their type, and links without a target removed", () => {
  const link = (actionLink) => normalize({ type: "shape", content: { actionLink } }).content.actionLink;
  assert.equal(link({ type: "web", target: "not a url" }), undefined);
  assert.equal(link({ type: "email", target: "a@b.c" }).target, "mailto:a@b.c");
  assert.equal(link({ type: "web", action: "next-page", target: "::bad::" }).target, "::bad::");
  assert.equal(link("x"), undefined);
});

test("normalizeObject never changes its argument", () => {
  const raw = fullObjects()[3];
  raw.style.imageCurves = "bad";
  const before = json(raw);
  model.normalizeObject(raw, 1);
  assert.equal(json(raw), before);
});

test("style preset families and captured keys", () => {
  const families = { text: "text", formula: "formula", shape: "vector", path: "vector", flowchart: "flowchart", line: "line",
    connector: "line", table: "table", image: "media", video: "media", audio: "generic", chart: "generic", web: "generic" };
  for (const [type, family] of Object.entries(families)) assert.equal(model.stylePresetFamily(type), family, type);
  assert.deepEqual([...model.stylePresetKeysForType("video")].slice(0, 2), ["objectFit", "effectShadow"]);
  assert.ok(model.stylePresetKeysForType("image").includes("imageMask"));
  assert.ok(!model.stylePresetKeysForType("line").includes("fill"));
});
