"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadRuntime } = require("../support/runtime-loader");

const { runtime } = loadRuntime();
const plain = (value) => JSON.parse(JSON.stringify(value));
const normalize = (document) => plain(runtime.normalizeProject(document));
const firstObject = (object, settings) => normalize({ settings, slides: [{ objects: [object] }] }).slides[0].objects[0];

test("an empty or missing document plays as one white slide on the default master", () => {
  for (const input of [null, undefined, {}, { slides: [] }, "text"]) {
    const project = normalize(input);
    assert.equal(project.schema, "tarvo.slidora.presentation");
    assert.equal(project.settings.width, 1280);
    assert.equal(project.settings.height, 720);
    assert.equal(project.master.id, "master-page-a");
    assert.equal(project.slides.length, 1);
    assert.deepEqual(project.slides[0], {
      id: "slide-1", name: "Slide 1", background: { color: "#ffffff", image: "", fit: "cover", fillType: "color" },
      objects: [], masterPageId: "master-page-a", transition: { type: "none", duration: 0.35 }, autoAdvance: 0,
      animationSequence: [],
    });
    assert.equal(project.settings.startSlideId, "slide-1");
  }
});

test("settings are clamped, defaulted and forced where the player needs them", () => {
  const cases = [
    [{ width: 20, height: 10000 }, (s) => [s.width, s.height], [72, 7680]],
    [{ width: 1280.6, height: "abc" }, (s) => [s.width, s.height], [1281, 720]],
    [{ navigation: { keyboard: false, clickAdvance: false, show: false, cursorIdleSeconds: 9 } }, (s) => s.navigation,
      { show: false, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 }],
    [{ startup: { endBehavior: "restart", restartBehavior: "oops", startButtonText: "  " } },
      (s) => [s.startup.endBehavior, s.startup.restartBehavior, s.startup.startButtonText], ["restart", "beginning", "Start"]],
    [{ accessibility: { language: " hr ", announcePageChanges: false } }, (s) => s.accessibility,
      { language: "hr", respectReducedMotion: true, announcePageChanges: false }],
    [{ typographyDefaults: { fontSize: 500, fontWeight: 351.2, lineHeight: 0 } },
      (s) => [s.typographyDefaults.fontSize, s.typographyDefaults.fontWeight, s.typographyDefaults.lineHeight], [240, 351, 0.7]],
    [{ objectDefaults: { shape: { borderWidth: 99, lineStyle: "wavy" }, text: {} } }, (s) => s.objectDefaults,
      { shape: { fill: "#e8eef2", borderColor: "#667085", borderWidth: 30, lineStyle: "solid", radius: 0 } }],
    [{ viewerDoNotScale: "true", loop: 1, pageNumberOffset: 4 }, (s) => [s.viewerDoNotScale, s.loop, s.pageNumberOffset], [false, false, 4]],
  ];
  for (const [settings, pick, expected] of cases) {
    assert.deepEqual(pick(normalize({ settings }).settings), expected, JSON.stringify(settings));
  }
});

test("slides keep only the played fields and fall back to a known master and start slide", () => {
  const project = normalize({
    settings: { startSlideId: "gone" },
    master: { id: "m", name: "Main", objects: [], extra: 1 },
    masterPages: [null, { name: "Second", objects: [{ type: "shape" }], layout: "x" }, "junk", { id: "m3" }],
    slides: [
      { id: "s1", layoutName: "title", notesText: "n", masterPageId: "deleted", transition: { type: "fade", duration: 0.01 }, autoAdvance: -3 },
      { masterPageId: "none" },
      { masterPageId: "m3", name: "Named" },
      null,
    ],
  });
  assert.equal(project.master.extra, 1);
  assert.deepEqual(project.masterPages.map((page) => Object.keys(page)), [["id", "name", "objects", "topObjects"], ["id", "name", "objects", "topObjects"]]);
  assert.deepEqual(project.masterPages.map((page) => [page.id, page.name]), [["master-page-2", "Second"], ["m3", "Master 3"]]);
  assert.deepEqual(Object.keys(project.slides[0]).sort(),
    ["animationSequence", "autoAdvance", "background", "id", "masterPageId", "name", "objects", "transition"]);
  assert.deepEqual(project.slides.map((slide) => [slide.id, slide.name, slide.masterPageId]),
    [["s1", "Slide 1", "m"], ["slide-2", "Slide 2", "none"], ["slide-3", "Named", "m3"], ["slide-4", "Slide 4", "m"]]);
  assert.deepEqual(project.slides[0].transition, { type: "fade", duration: 0.05 });
  assert.equal(project.slides[0].autoAdvance, 0);
  assert.equal(project.settings.startSlideId, "s1");
});

test("slide backgrounds infer their fill type and carry a complete gradient", () => {
  const backgrounds = normalize({ slides: [
    { background: { image: "a.png", fit: "tile" } },
    { background: { gradientColor1: "#000000", gradientType: "radial", gradientRadiusX: 500 } },
    { background: { fillType: "pattern", color: "" } },
  ] }).slides.map((slide) => slide.background);
  assert.deepEqual([backgrounds[0].fillType, backgrounds[0].fit], ["image", "cover"]);
  assert.equal(backgrounds[1].fillType, "gradient");
  assert.deepEqual([backgrounds[1].gradientAngle, backgrounds[1].gradientShape, backgrounds[1].gradientRadiusX, backgrounds[1].gradientRadiusY],
    [0, "circle", 300, 300]);
  assert.deepEqual(backgrounds[1].gradientStops, [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }]);
  assert.deepEqual([backgrounds[2].fillType, backgrounds[2].color], ["color", "#ffffff"]);
});

test("object lists drop unknown entries but count them for default ids and stacking", () => {
  const objects = normalize({ slides: [{ objects: [
    { type: "shape" }, { type: "sticker" }, { type: "text" }, "junk", { type: "Shape" }, { type: "comment", id: "c" },
  ] }] }).slides[0].objects;
  assert.deepEqual(objects.map((object) => [object.id, object.z, object.name]),
    [["object-1", 1, "shape"], ["object-3", 3, "text"], ["c", 6, "comment"]]);
});

test("common object fields are defaulted and clamped", () => {
  const object = firstObject({
    type: "image", width: 0, opacity: 4, visible: 0, locked: "yes", parentId: "group-1", events: [1], states: {}, tooltip: "Hi",
    style: { blendMode: "plus", flipX: 1, effectShadow: "huge", shadowColor: "red", shadowAngle: -90, shadowBlur: 500, blur: 99 },
    accessibility: { label: "L", decorative: "true", captionsDefault: 0, extra: true },
  }, { accessibility: { language: "sl" } });
  assert.deepEqual([object.width, object.height, object.opacity, object.visible, object.locked, object.parentId, object.tooltip],
    [10, 100, 1, true, false, "", "Hi"]);
  assert.equal("events" in object || "states" in object, false);
  const style = object.style;
  assert.deepEqual([style.blendMode, style.flipX, style.effectShadow, style.shadowColor, style.shadowAngle, style.shadowBlur, style.blur],
    ["normal", false, "none", "#101828", 270, 100, 40]);
  assert.deepEqual(object.accessibility, { label: "L", description: "", transcript: "", captionsVtt: "", captionsFileName: "",
    decorative: false, role: "auto", captionsLanguage: "sl", captionsLabel: "Captions", captionsDefault: true, extra: true });
});

test("simple animations and motion paths are normalised", () => {
  const animation = firstObject({ type: "shape", animation: {
    enter: { type: "wobble", duration: -1 }, exit: { type: "fade" }, custom: 7,
    motionPath: { points: "10,20; 30\n x , 5 \n\n40, 50, 60", curve: "bezier", duration: 100, delay: -2 },
  } }).animation;
  assert.deepEqual(animation.enter, { type: "none", duration: 0, delay: 0 });
  assert.deepEqual(animation.exit, { type: "fade", duration: 0.35, delay: 0 });
  assert.deepEqual(animation.motionPath, { points: "10, 20\n0, 5\n40, 50", curve: "smooth", duration: 20, delay: 0 });
  assert.equal(animation.custom, 7);
});

test("animation sequences keep steps of the slide's own objects only", () => {
  const slide = normalize({
    master: { objects: [{ id: "m1", type: "shape" }] },
    slides: [{ objects: [{ id: "a", type: "shape" }], animationSequence: [
      { objectId: "a", type: "none" },
      { objectId: "m1" },
      { objectId: "a", phase: "exit", trigger: "later", repeat: 40.4, autoReverse: 1 },
      { id: "mp", objectId: "a", phase: "motionPath", type: "zoom", duration: 0, delay: 99 },
    ] }],
  }).slides[0];
  assert.deepEqual(slide.animationSequence, [
    { id: "animation-step-1", objectId: "a", phase: "enter", type: "fade", trigger: "on-click", duration: 1, delay: 0, repeat: 1, autoReverse: false },
    { id: "animation-step-3", objectId: "a", phase: "exit", type: "fade", trigger: "on-click", duration: 0.35, delay: 0, repeat: 20, autoReverse: false },
    { id: "mp", objectId: "a", phase: "motionPath", type: "motionPath", trigger: "on-click", duration: 0.05, delay: 60, repeat: 1, autoReverse: false },
  ]);
});

// Each kind is played by the object kinds' one rule, as the editor's model reads it (the registry's own
// tests hold the kinds' tables); these are the player's part: the document's font for a text that names
// none, fonts and formulas kept as written (the player has no font catalogue and no typesetter).
test("per-kind rules fill the fields the player reads, as the editor's model does", () => {
  const typography = { fontFamily: "Lora", fontSize: 30, color: "#123456" };
  const text = firstObject({ type: "text", content: { text: "a < b" } }, { typographyDefaults: typography });
  assert.equal(text.content.html, "a &lt; b");
  assert.deepEqual([text.style.fontFamily, text.style.fontSize, text.style.color, text.style.fontWeight], ["Lora", 18, "#17202a", "400"]);
  assert.equal(firstObject({ type: "text", content: { html: "<p onclick='x()'>Hi<script>bad()</script></p>" } }).content.html,
    "<p>Hibad()</p>");
  assert.equal(firstObject({ type: "text", style: { fontFamily: "Comic Sans" } }).style.fontFamily, "Comic Sans");
  const formula = firstObject({ type: "formula", content: { latex: "x^2", mathml: "<math><script>1</script><mi>x</mi></math>" } });
  assert.deepEqual([formula.content.latex, formula.content.mathml.includes("script")], ["x^2", false]);
  assert.equal(firstObject({ type: "formula", content: { latex: "x^2" } }).content.mathml, "");

  const shape = firstObject({ type: "shape", content: { shapeType: "Ellipse" }, style: { borderWidth: 90 } },
    { objectDefaults: { shape: { fill: "#ff0000", radius: 12 } } });
  assert.deepEqual([shape.content.shapeType, shape.style.fill, shape.style.borderWidth, shape.style.radius], ["oval", "#e8eef2", 40, 0]);

  const connector = firstObject({ type: "connector", rotation: 45, content: { fromAnchor: { side: "top", t: 150 }, toAnchor: { side: "middle" }, startX: -5 },
    style: { startMarker: "circle", endMarker: "square" } });
  assert.deepEqual([connector.rotation, connector.content.fromAnchor, connector.content.toAnchor, connector.content.startX, connector.content.routing],
    [0, { side: "top", t: 100 }, null, 0, "straight"]);
  assert.deepEqual([connector.style.startMarker, connector.style.endMarker], ["none", "arrow"]);

  const line = firstObject({ type: "line", style: { lineWidth: 0, endMarker: "diamond" } });
  assert.deepEqual([line.style.lineWidth, line.style.endMarker, line.style.color], [1, "none", "#667085"]);

  const flow = firstObject({ type: "flowchart", content: { flowType: "cloud" } });
  assert.deepEqual([flow.content.flowType, flow.content.text, flow.style.fontWeight], ["process", "Process", "600"]);

  const path = firstObject({ type: "path", content: { pathType: "odd", nodes: [{ x: 5000 }] } });
  assert.deepEqual([path.content.pathType, path.content.nodes[0].x, path.style.borderWidth], ["bezier", 1100, 3]);
});

test("table merges are clamped to the table and overlapping merges keep the first", () => {
  const table = firstObject({ type: "table", content: { rows: 3, columns: 50.2, mergedCells: [
    { row: 0, column: 0, rowSpan: 2, columnSpan: 2 },
    { row: 1, column: 1, rowSpan: 2, columnSpan: 2 },
    { row: 2, column: 2, rowSpan: 1, columnSpan: 1 },
    { row: 9, column: -4, rowSpan: 5, columnSpan: 2 },
    "junk",
  ] } });
  assert.deepEqual([table.content.rows, table.content.columns], [3, 12]);
  assert.deepEqual(table.content.mergedCells, [
    { row: 0, column: 0, rowSpan: 2, columnSpan: 2 },
    { row: 2, column: 0, rowSpan: 1, columnSpan: 2 },
  ]);
  assert.equal(table.style.headerColor, table.style.color);
});

test("rich text keeps formatting and drops what could run or leak", () => {
  const html = runtime.normalizeProject({ slides: [{ objects: [{ type: "text", content: { html:
    "<!-- c --><div class='x' data-tarvo-paragraph-style='p1'><a href='javascript:alert(1)' target='_top'>x</a>"
    + "<a href='HTTPS://ok.example' target='_blank' rel='opener'>y</a><img src=x onerror=1>"
    + "<span style='color: red; position: fixed; font-size: 12px; background-color: <b>'>z</span><font color='red' size='3' onclick='1'>f</font></div>",
  } }] }] }).slides[0].objects[0].content.html;
  assert.equal(html, "<div data-tarvo-paragraph-style=\"p1\"><a>x</a><a href=\"HTTPS://ok.example\" target=\"_blank\" rel=\"noopener noreferrer\">y</a>"
    + "<span style=\"color:red;font-size:12px\">z</span><font color=\"red\" size=\"3\">f</font></div>");
});

test("the caller's document is never changed and never shared with the played copy", () => {
  const source = { settings: { width: 5 }, slides: [{ objects: [{ type: "text", content: { text: "<" }, events: [] }, { type: "nope" }] }] };
  const before = JSON.stringify(source);
  const project = runtime.normalizeProject(source);
  assert.equal(JSON.stringify(source), before);
  project.slides[0].objects[0].content.text = "changed";
  assert.equal(source.slides[0].objects[0].content.text, "<");
});
