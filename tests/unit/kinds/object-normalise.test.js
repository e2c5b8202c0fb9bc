"use strict";
// The object kinds' one normalising rule, which the editor's model and the player both run: each kind's
// fields with none set, with every one set, and with bad values, against a table; the fields every kind
// shares; and a normalised object that normalises to itself, so what the editor writes plays as written.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js",
  "editor/assets/js/presentation-core.js"]);
const kinds = window.TarvoObjectKinds;
const plain = (value) => JSON.parse(JSON.stringify(value));

// The services a caller gives, here as plain as the player's, recording what the rule asks of them.
function services(calls = []) {
  return {
    typography: { fontFamily: "Lora", fontWeight: 500, fontSize: 14, color: "#000000" },
    projectColor: "#123abc",
    language: "hr",
    fallbackZ: 7,
    newId: () => "new-id",
    fontFamily: (name) => { calls.push(["fontFamily", name]); return String(name); },
    richText: (source) => {
      const html = source.html === undefined ? String(source.text).replace(/</g, "&lt;") : source.html.replace(/<script>.*?<\/script>/g, "");
      return { html, text: html.replace(/<[^>]*>/g, "").replace(/&lt;/g, "<") };
    },
    typesetFormula: (object) => { calls.push(["typesetFormula", object.content.latex]); },
    mediaSource: (address) => address,
    actionLink: (link) => (link && typeof link === "object" && link.target ? link : null),
    advancedEffects: () => ({ effectGlow: "none" }),
    gradientStops: (style) => { calls.push(["gradientStops", style.gradientColor1]); },
  };
}

function normalise(object, calls) {
  return plain(kinds.normaliseObject(plain(object), services(calls)));
}

// kind: [what an object with no fields gets, an object with every field set (kept as it is), bad values
// and what they become]
const TABLE = {
  text: [
    { content: { html: "Text", text: "Text", storyRootId: "new-id" }, style: { fontFamily: "Lora", fontSize: 18, fontWeight: "400", color: "#17202a", textAlign: "left", verticalAlign: "flex-start", padding: 7, columns: 1 } },
    { content: { html: "<p>Hi</p>", text: "Hi", storyRootId: "t0", prevFrameId: "t9", nextFrameId: "", textPathTargetId: "", pageNumberField: true },
      style: { fontFamily: "Mono", fontSize: 6, fontWeight: "700", fontStyle: "italic", color: "#aabbcc", textAlign: "justify", verticalAlign: "flex-end",
        padding: 0, paddingLeft: 500, letterSpacing: -20, textTransform: "uppercase", textDecoration: "line-through", wrapAroundObjects: true,
        wrapMargin: 100, columns: 8, columnGap: 200, textPathStartOffset: 100, textPathBaseline: -300, textPathAlign: "end" } },
    [{ content: { html: "<p>a<script>x</script></p>", pageNumberField: "yes" }, style: { fontSize: 5, color: "red", textAlign: "middle", columns: 8.6, padding: -1 } },
      { content: { html: "<p>a</p>", text: "a" }, style: { fontSize: 6, color: "#17202a", textAlign: "left", columns: 8, padding: 0 } }],
  ],
  formula: [
    { content: { latex: "", mathml: "", mathError: "" }, style: { color: "#17202a", fontSize: 40, textAlign: "center", verticalAlign: "center" } },
    { content: { latex: "x", mathml: "<math><mi>x</mi></math>", mathError: "" }, style: { color: "#000000", fontSize: 200, textAlign: "left", verticalAlign: "flex-end" } },
    [{ content: { latex: 3, mathml: "<math><script>1</script></math>", displayMode: true }, style: { fontSize: 1, textAlign: "justify" } },
      { content: { latex: "3", mathError: "" }, style: { fontSize: 10, textAlign: "center" } }],
  ],
  chart: [
    { style: { background: "#ffffff", borderColor: "#cfd8d3", borderWidth: 1, gridColor: "#d9dee5", fontFamily: "Lora", fontSize: 16, radius: 8, radiusTL: 8 } },
    { style: { background: "transparent", borderColor: "#000000", borderWidth: 20, color: "#111111", gridColor: "#222222", fontFamily: "Mono",
      fontSize: 72, lineStyle: "dotted", radius: 4, radiusTL: 0, radiusTR: 1000, radiusBR: 4, radiusBL: 4 } },
    [{ style: { borderWidth: 99, fontSize: "big", radius: -5 } }, { style: { borderWidth: 20, fontSize: 16, radius: 0, radiusBL: 0 } }],
  ],
  image: [
    { content: { src: "", fileName: "", alt: "", naturalWidth: 0 }, style: { objectFit: "contain", cropZoom: 100, imageMask: "none", borderWidth: 0,
      imageBrightness: 100, imageLevelsMid: 1, imagePosterize: 0, imageRemoveColorTarget: "#00ff00", imageRemoveColorEnabled: false } },
    { content: { src: "data:image/png;base64,AA==", fileName: "a.png", alt: "A", naturalWidth: 4, naturalHeight: 2, aspectRatio: 2,
      generatedCode: { kind: "barcode", text: "123", format: "ean13" } },
      style: { objectFit: "cover", cropZoom: 500, cropX: 0, cropY: 100, cropManual: true, cropImageX: -4, cropImageWidth: 8, imageMask: "rounded",
        maskRadius: 12, borderColor: "#101010", borderWidth: 40, lineStyle: "dashed", radius: 12, imageBrightness: 200, imageHue: -180,
        imagePosterize: 16, imageReplaceColorEnabled: true, imageReplaceColorWith: "#abcdef" } },
    [{ content: { dataUrl: "x", naturalWidth: -3, generatedCode: "qr" }, style: { cropZoom: 1, imageMask: "blob", imagePosterize: 3.6, imageGamma: 9, imageRemoveColorEnabled: "true" } },
      { content: { naturalWidth: 0 }, style: { cropZoom: 10, imageMask: "none", imagePosterize: 4, imageGamma: 3, imageRemoveColorEnabled: false } }],
  ],
  shape: [
    { content: { shapeType: "rectangle", text: "" }, style: { fill: "#e8eef2", fillType: "color", borderColor: "#667085", borderWidth: 1, fontFamily: "Lora",
      fontSize: 18, fontWeight: "500", textAlign: "center", verticalAlign: "center" } },
    { content: { shapeType: "heart", text: "Label" }, style: { fill: "transparent", fillType: "none", borderColor: "#000000", borderWidth: 40, lineStyle: "dotted",
      radius: 300, color: "#ffffff", fontFamily: "Mono", fontSize: 240, fontWeight: "300", textAlign: "justify", verticalAlign: "flex-start" } },
    [{ content: { shapeType: "Ellipse", text: null }, style: { fill: "#ABC", fillType: "pattern", borderWidth: -1, fontSize: 999, verticalAlign: "top" } },
      { content: { shapeType: "oval", text: "" }, style: { fill: "#aabbcc", fillType: "color", borderWidth: 0, fontSize: 240, verticalAlign: "center" } }],
  ],
  path: [
    { content: { pathType: "bezier", closed: false }, style: { fill: "#e8eef2", borderWidth: 3, lineCap: "round", lineJoin: "round", fillType: "color" } },
    { content: { pathType: "freehand", closed: true, nodes: [{ x: 1, y: 2, inX: 0, inY: 0, outX: 0, outY: 0, smooth: true }] },
      style: { fill: "#010203", borderColor: "#040506", borderWidth: 0, lineStyle: "dashed", lineCap: "butt", lineJoin: "miter", fillType: "image",
        fillImageSrc: "s", fillImageFileName: "f", fillImageFit: "stretch" } },
    [{ content: { pathType: "odd" }, style: { borderWidth: 41, lineJoin: "square", fillType: "image", fillImageFit: "tile" } },
      { content: { pathType: "bezier" }, style: { borderWidth: 40, lineJoin: "round", fillType: "image", fillImageSrc: "", fillImageFit: "cover" } }],
  ],
  line: [
    { y: 100, height: 3, style: { color: "#667085", lineWidth: 3, lineStyle: "solid", lineCap: "round", startMarker: "none", endMarker: "none" } },
    { y: 40, height: 40, style: { color: "#000000", lineWidth: 40, lineStyle: "dotted", lineCap: "square", startMarker: "circle", endMarker: "arrow" } },
    // A box taller than the stroke shrinks to it about its centre.
    [{ y: 10, height: 21, style: { lineWidth: 0, endMarker: "diamond" } }, { y: 20, height: 1, style: { lineWidth: 1, endMarker: "none" } }],
  ],
  flowchart: [
    { content: { flowType: "process", text: "Process" }, style: { fill: "#ffffff", borderWidth: 2, fontFamily: "Lora", fontSize: 22, fontWeight: "600", textAlign: "center" } },
    { content: { flowType: "database", text: "" }, style: { fill: "#111111", fillType: "gradient", gradientType: "radial", gradientShape: "circle",
      gradientColor1: "#222222", gradientColor2: "#333333", gradientUseMid: true, gradientColorMid: "#444444", gradientMidpoint: 99, gradientAngle: 45,
      gradientCenterX: 0, gradientCenterY: 100, gradientCustomSize: true, gradientRadiusX: 2, gradientRadiusY: 300, borderWidth: 30, fontSize: 120, textAlign: "right" } },
    // A flowchart symbol is never filled with a picture.
    [{ content: { flowType: "cloud" }, style: { fillType: "image", fontSize: 2, textAlign: "justify" } },
      { content: { flowType: "process" }, style: { fillType: "color", fontSize: 8, textAlign: "center" } }],
  ],
  connector: [
    { rotation: 0, content: { fromId: "", toId: "", routing: "straight", startX: 3, startY: 50, endX: 97, endY: 50, fromAnchor: null, toAnchor: null },
      style: { color: "#667085", lineWidth: 3, lineStyle: "solid", startMarker: "none", endMarker: "arrow" } },
    { content: { fromId: "a", toId: "b", routing: "elbow", startX: 0, startY: 100, endX: 10, endY: 0, fromAnchor: { side: "top", t: 0 }, toAnchor: { side: "left", t: 100 } },
      style: { color: "#000000", lineWidth: 40, lineStyle: "dashed", startMarker: "arrow", endMarker: "none" } },
    [{ rotation: 45, content: { fromAnchor: { side: "top", t: 150 }, toAnchor: { side: "middle" }, startX: -5 }, style: { startMarker: "circle", endMarker: "square" } },
      { rotation: 0, content: { fromAnchor: { side: "top", t: 100 }, toAnchor: null, startX: 0 }, style: { startMarker: "none", endMarker: "arrow" } }],
  ],
  table: [
    { content: { rows: 4, columns: 4, headerRow: true, columnWidths: [25, 25, 25, 25], mergedCells: [] }, style: { background: "#ffffff", headerBackground: "#eef4f1", headerColor: "#17202a", borderWidth: 1, fontSize: 18, cellPadding: 10, radius: 6, radiusTL: 6 } },
    { content: { rows: 2, columns: 1, headerRow: false, cells: [["a"], ["b"]], cellStyles: [[{ fontSize: 20, borderTopStyle: "none" }], [{}]],
      columnWidths: [100], rowHeights: [40, 60], mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 1 }] }, style: { background: "transparent", headerBackground: "#000000", color: "#111111", headerColor: "#222222", borderColor: "#333333",
      borderWidth: 12, fontFamily: "Mono", fontSize: 80, fontWeight: "700", textAlign: "right", cellPadding: 40, lineStyle: "dotted", radius: 0 } },
    // The header's text takes the body's colour where it names none; tracks share out 100 %.
    [{ content: { rows: 2, columns: 0, headerRow: "no", cells: [[1, null]], cellStyles: [[{ fontSize: 999, verticalAlign: "top", padding: 4 }]],
      rowHeights: [1, 3], mergedCells: [{ row: 1, column: 0, rowSpan: 2, columnSpan: 2 }, "junk"] }, style: { color: "#ABCDEF", borderWidth: 13, fontSize: 7, radius: 2000 } },
      { content: { rows: 2, columns: 1, headerRow: true, cells: [["1"], [""]], cellStyles: [[{ fontSize: 240, verticalAlign: "top" }], [{}]],
        rowHeights: [25, 75], mergedCells: [] }, style: { color: "#abcdef", headerColor: "#abcdef", borderWidth: 12, fontSize: 8, radius: 1000, radiusBR: 1000 } }],
  ],
  video: [
    { content: { src: "", controls: true, autoplay: false, volume: 100, playbackRate: 1, preload: "metadata", embedUrl: "", muted: false },
      style: { background: "#111820", color: "#ffffff", fill: "#123abc", trackColor: "#65716d", borderColor: "#2f3a40", borderWidth: 0, radius: 8 } },
    { content: { src: "v.mp4", fileName: "v.mp4", videoUrl: "u", embedUrl: "https://e.test/", posterSrc: "p", posterFileName: "p.png", muted: true,
      controls: false, showSeek: false, showDuration: false, showVolume: false, autoplay: true, loop: true, volume: 0, startTime: 1, endTime: 2,
      durationHint: 3, playbackRate: 4, preload: "none" },
      style: { background: "#000000", color: "#111111", fill: "#222222", trackColor: "#333333", controlColor: "#444444", borderColor: "#555555", borderWidth: 20, radius: 100 } },
    [{ content: { volume: 150, playbackRate: 0.1, startTime: -2, preload: "all", embedUrl: "javascript:1" }, style: { borderWidth: 21 } },
      { content: { volume: 100, playbackRate: 0.25, startTime: 0, preload: "metadata", embedUrl: "" }, style: { borderWidth: 20 } }],
  ],
  audio: [
    { content: { src: "", controls: true, volume: 100 }, style: { background: "#ffffff", color: "#344054", trackColor: "#dbe7e2", borderColor: "#c8d0d8", borderWidth: 1 } },
    { content: { src: "a.mp3", fileName: "a.mp3", controls: true, showSeek: true, showDuration: true, showVolume: true, autoplay: false, loop: false,
      volume: 50, startTime: 0, endTime: 0, durationHint: 0, playbackRate: 1, preload: "auto" }, style: { background: "#000000", radius: 0 } },
    // Only a film has a poster or an embedded address.
    [{ content: { posterSrc: "p", muted: true }, style: { radius: 101 } }, { content: { posterSrc: "p", muted: true }, style: { radius: 100 } }],
  ],
  web: [
    { content: { url: "https://", title: "" }, style: { borderWidth: 1, borderColor: "#cfd8d3", radius: 6 } },
    { content: { url: "https://example.test/", title: "Example" }, style: { borderWidth: 0, borderColor: "#000000", radius: 0 } },
    [{ content: { url: "javascript:alert(1)" }, style: { borderWidth: -4, radius: -1 } }, { content: { url: "https://" }, style: { borderWidth: 0, radius: 0 } }],
  ],
  comment: [
    { width: 32, height: 32, content: { text: "" }, style: { background: "#f5840b", color: "#ffffff", borderColor: "#d97706", borderWidth: 1, radius: 16 } },
    { width: 32, height: 32, content: { text: "Note" }, style: { background: "#000000", color: "#ffffff", borderColor: "#111111", borderWidth: 8, radius: 16 } },
    // A comment keeps only its text, and its icon one size and text colour.
    [{ width: 300, content: { text: "n", extra: 1, actionLink: { target: "x" } }, style: { color: "#000000", radius: 3, borderWidth: 9 } },
      { width: 32, content: { text: "n" }, style: { color: "#ffffff", radius: 16, borderWidth: 8 } }],
  ],
};

// Whether `actual` holds every field of `expected` (deeply, for records) with the same value.
function assertHolds(actual, expected, label) {
  for (const [key, value] of Object.entries(expected)) {
    if (value && typeof value === "object" && !Array.isArray(value)) assertHolds(actual[key], value, `${label}.${key}`);
    else assert.deepEqual(actual[key], value, `${label}.${key}`);
  }
}

test("every kind's fields: none set, every one set, and bad values, against the table", () => {
  assert.deepEqual(Object.keys(TABLE), [...kinds.KINDS]);
  for (const [type, [none, full, [bad, corrected]]] of Object.entries(TABLE)) {
    assertHolds(normalise({ type }), none, `${type} with none`);
    assertHolds(normalise({ type, ...full }), full, `${type} with every field`);
    assertHolds(normalise({ type, ...bad }), corrected, `${type} with bad values`);
  }
});

test("a normalised object of every kind normalises to itself, key for key", () => {
  for (const [type, [, full, [bad]]] of Object.entries(TABLE)) {
    for (const object of [{ type }, { type, ...full }, { type, ...bad }]) {
      const once = normalise(object);
      assert.equal(JSON.stringify(normalise(once)), JSON.stringify(once), type);
    }
  }
});

test("the fields every kind shares are defaulted and clamped", () => {
  const none = normalise({ type: "shape" });
  assert.deepEqual([none.id, none.name, none.x, none.y, none.width, none.height, none.z, none.rotation, none.opacity, none.visible, none.locked],
    ["new-id", "shape", 100, 100, 200, 100, 7, 0, 1, true, false]);
  assert.deepEqual([none.cursor, none.tooltipPosition, none.tabOrder, none.parentId, none.masterOverrideScope, none.presentation.placeholderIndex],
    ["", "top", 0, "", "", -1]);
  assert.deepEqual(none.animation, { enter: { type: "none", duration: 0.5, delay: 0 }, exit: { type: "none", duration: 0.35, delay: 0 },
    motionPath: { points: "", curve: "smooth", duration: 1, delay: 0 } });
  assert.equal(none.accessibility.captionsLanguage, "hr");

  const bad = normalise({
    type: "image", id: 12, name: null, width: 0, height: "x", z: "top", opacity: 4, visible: 0, locked: "yes", lockAspectRatio: false,
    cursor: "wait", tabOrder: 10000.4, parentId: "g", events: [], states: {}, presentation: { placeholderIndex: -3, userTransformed: true },
    style: { blendMode: "plus", flipX: 1, effectShadow: "huge", shadowColor: "#ABC", shadowAngle: -90, shadowBlur: 500, blur: 99 },
    accessibility: { role: "banner", decorative: "true", captionsDefault: 0, captionsLanguage: "  ", extra: true },
    animation: { enter: { type: "wobble", duration: -1 }, custom: 7, motionPath: { points: "10,20.456; 30\n x , 5", curve: "bezier", duration: 100 } },
  });
  assert.deepEqual([bad.id, bad.name, bad.width, bad.height, bad.z, bad.opacity, bad.visible, bad.locked, bad.lockAspectRatio, bad.cursor, bad.tabOrder],
    ["12", "image", 10, 100, 7, 1, true, false, false, "", 9999]);
  assert.equal("events" in bad || "states" in bad || bad.parentId !== "", false);
  assert.deepEqual([bad.presentation.placeholderIndex, bad.presentation.userTransformed], [-1, "true"]);
  const style = bad.style;
  assert.deepEqual([style.blendMode, style.flipX, style.effectShadow, style.shadowColor, style.shadowAngle, style.shadowBlur, style.blur, style.effectGlow],
    ["normal", false, "none", "#aabbcc", 270, 100, 40, "none"]);
  assert.deepEqual([bad.accessibility.role, bad.accessibility.decorative, bad.accessibility.captionsDefault, bad.accessibility.captionsLanguage, bad.accessibility.extra],
    ["auto", false, true, "hr", true]);
  assert.deepEqual([bad.animation.enter, bad.animation.custom], [{ type: "none", duration: 0, delay: 0 }, 7]);
  assert.deepEqual(bad.animation.motionPath, { points: "10, 20.46\n0, 5", curve: "smooth", duration: 20, delay: 0 });
  // A picture keeps its ratio unless it says otherwise; other kinds only when they ask.
  assert.deepEqual([normalise({ type: "image" }).lockAspectRatio, normalise({ type: "text", lockAspectRatio: "yes" }).lockAspectRatio], [true, false]);
});

test("the rule asks the caller for fonts, typesetting, links and gradients, and only where a kind needs them", () => {
  const calls = [];
  normalise({ type: "formula", content: { latex: "x^2" } }, calls);
  normalise({ type: "formula", content: { latex: "x^2", mathError: "bad" } }, calls);
  normalise({ type: "shape", style: { fillType: "gradient", fill: "#ff0000" } }, calls);
  normalise({ type: "table", style: { fontFamily: "Mono" } }, calls);
  assert.deepEqual(calls.filter(([name]) => name !== "fontFamily"), [["typesetFormula", "x^2"], ["gradientStops", "#ff0000"]]);
  assert.deepEqual(calls.slice(-1), [["fontFamily", "Mono"]]);
  assert.deepEqual(normalise({ type: "shape", content: { actionLink: { target: "https://a.test" } } }).content.actionLink, { target: "https://a.test" });
  assert.equal("actionLink" in normalise({ type: "shape", content: { actionLink: { target: "" } } }).content, false);
  // A chart keeps its link through the chart engine's own normalising of its content.
  assert.deepEqual(normalise({ type: "chart", content: { actionLink: { target: "s2" } } }).content.actionLink, { target: "s2" });
});
