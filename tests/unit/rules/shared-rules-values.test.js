"use strict";
// Links, font names, value normalisers and object defaults of the editor's document rules.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");

const FRAGMENTS = ["10-rich-text.js", "11-rule-support.js", "12-formulas.js", "13-mathml-sanitizer.js", "14-tables.js", "18-links.js", "20-fonts.js",
  "22-values.js", "24-object-defaults.js"];
const NAMES = ["normalizeWebUrl", "normalizeEmailLink", "normalizeFileLinkTarget", "normalizeActionLink", "normalizeEmbedUrl",
  "normalizeFontFamilyName", "cssFontFamilyValue", "normalizeHexColor", "normalizePaintColor", "normalizeBlendMode", "animationType",
  "gradientTypeValue", "normalizeProjectPalette", "typographyDefaults", "gradientStops", "syncGradientStops",
  "fitSimpleLineObjectToStroke", "defaultObject", "applyFlowchartKind", "installRuleContext"];
// The rules read the session through their context, which the session is not loaded here to install.
const load = (context, beforeScripts, scripts = []) => {
  const loaded = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES, { beforeScripts, scripts });
  loaded.installRuleContext(context);
  return loaded;
};
const rules = load({
  fontCatalog: () => [{ family: "Arial" }, { family: "Open Sans" }, { family: "Inter" }, { family: "Archivo Black" }, { family: "Archivo" }],
});
const json = (value) => JSON.stringify(value);

test("web, e-mail, file and embed addresses", () => {
  const web = [["example.org/a b", {}, "https://example.org/a%20b"], ["HTTP://Example.org", {}, "http://example.org/"],
    ["ftp://example.org", {}, ""], ["ftp://example.org", { placeholder: true }, "https://"], ["", { placeholder: true }, "https://"],
    ["HTTP:/", { placeholder: true }, "http://"], ["https://", {}, ""], ["javascript:alert(1)", {}, ""], ["  ", {}, ""]];
  for (const [input, options, expected] of web) assert.equal(rules.normalizeWebUrl(input, options), expected, input);
  const mail = [["a@b.c", "mailto:a@b.c"], ["MAILTO:a@b.c", "MAILTO:a@b.c"], ["mailto:nobody", ""], ["mailto:a%0A@b.c", ""], ["", ""]];
  for (const [input, expected] of mail) assert.equal(rules.normalizeEmailLink(input), expected, input);
  const file = [[" /home/a.pdf ", "/home/a.pdf"], ["FILE:///a.pdf", "FILE:///a.pdf"], ["https://a.b/c", ""], ["C:\\docs\\a.pdf", "C:\\docs\\a.pdf"]];
  for (const [input, expected] of file) assert.equal(rules.normalizeFileLinkTarget(input), expected, input);
  const embed = [["https://www.youtube.com/watch?v=abc 1", "https://www.youtube.com/embed/abc%201"], ["https://www.youtube.com/watch?v=a%26b", "https://www.youtube.com/embed/a%26b"],
    ["https://m.youtube.com/watch?x=1", ""], ["https://youtu.be/xyz?t=3", "https://www.youtube.com/embed/xyz"],
    ["https://vimeo.com/123", "https://player.vimeo.com/video/123"], ["https://vimeo.com/", ""],
    ["http://example.org/v.mp4", "http://example.org/v.mp4"], ["ftp://example.org/v", ""], ["not a url", ""]];
  for (const [input, expected] of embed) {
    assert.equal(rules.normalizeEmbedUrl(input), expected, input);
    assert.equal(rules.normalizeEmbedUrl(expected), expected, `a player address stays one: ${expected}`);
  }
});

test("action links keep command targets and drop links without a target", () => {
  assert.equal(json(rules.normalizeActionLink({ type: "slide", action: " Next-Page ", target: "" })), json({ type: "slide", action: "next-page", target: "" }));
  assert.equal(json(rules.normalizeActionLink({ type: "odd", target: "example.org" })), json({ type: "web", target: "https://example.org/", name: "" }));
  assert.equal(json(rules.normalizeActionLink({ type: "email", target: "x@y.z", action: "" })), json({ type: "email", target: "mailto:x@y.z", name: "" }));
  assert.equal(rules.normalizeActionLink({ type: "web", target: "ftp://x.y" }), null);
  assert.equal(rules.normalizeActionLink({ type: "slide", target: "  " }), null);
  assert.equal(rules.normalizeActionLink("https://x.y"), null);
});

test("font names reduce to catalogue families", () => {
  const cases = [["Arial Bold Italic", "Arial"], ["'Open Sans', sans-serif", "Open Sans"], ["\"arial\"", "Arial"], ["opensans", "Open Sans"],
    ["Archivo Black Italic", "Archivo Black"], ["Arial-BoldItalic", "Arial"], ["Unknown  Font   Bold", "Unknown Font Bold"], ["", "Inter"],
    [null, "Inter"], ["Extra-Light", "Extra-Light"]];
  for (const [input, expected] of cases) assert.equal(rules.normalizeFontFamilyName(input), expected, String(input));
  assert.equal(rules.cssFontFamilyValue("arial bold"), "\"Arial\", \"Inter\"");
  assert.equal(rules.cssFontFamilyValue("inter"), "\"Inter\"");
});

test("colour, blend, animation and gradient type values", () => {
  const hex = [["#ABC", "#aabbcc"], [" #A1B2C3 ", "#a1b2c3"], ["abc", "#f5840b"], ["#abcd", "#f5840b"], [12, "#f5840b"]];
  for (const [input, expected] of hex) assert.equal(rules.normalizeHexColor(input), expected, String(input));
  assert.equal(rules.normalizeHexColor("bad", "#000000"), "#000000");
  assert.equal(rules.normalizePaintColor(" Transparent "), "transparent");
  assert.equal(rules.normalizeBlendMode("plus-lighter"), "normal");
  assert.equal(rules.normalizeBlendMode("color-dodge"), "color-dodge");
  assert.equal(rules.animationType("wobble"), "none");
  assert.equal(rules.animationType("bounce"), "bounce");
  assert.equal(rules.gradientTypeValue("conic"), "linear");
});

test("project palette: 24 entries at most, unique ids, names and colours filled", () => {
  const long = rules.normalizeProjectPalette(Array.from({ length: 30 }, (_, i) => ({ id: `c${i}`, color: "#000000" })), "#123456");
  assert.equal(long.length, 24);
  const palette = rules.normalizeProjectPalette([{ id: "a", name: "A", color: "#FFF" }, { id: "a", color: "nope" }, "junk"], "#123456");
  assert.equal(palette[0].color, "#ffffff");
  assert.notEqual(palette[1].id, "a");
  assert.match(palette[1].id, /^palette-/);
  assert.equal(palette[1].name, "Color 2");
  assert.equal(palette[1].color, "#123456");
  assert.equal(palette[2].id, "palette-3");
  assert.equal(json(rules.normalizeProjectPalette([], "bad").map((entry) => entry.id)),
    json(["palette-primary", "palette-text", "palette-surface", "palette-muted", "palette-accent"]));
  assert.equal(rules.normalizeProjectPalette(null, "#00ff00")[0].color, "#00ff00");
});

test("gradient stops come from the legacy fields and mirror back", () => {
  const style = { gradientColor1: "#000000", gradientColor2: "#ffffff", gradientUseMid: true, gradientColorMid: "#ff0000", gradientMidpoint: 0 };
  assert.equal(json(rules.gradientStops(style)), json([{ color: "#000000", offset: 0 }, { color: "#ff0000", offset: 1 }, { color: "#ffffff", offset: 100 }]));
  const four = { gradientStops: [{ color: "#111111", offset: 0 }, { color: "#222222", offset: 30 }, { color: "#333333", offset: 60 }, { color: "#444444", offset: 100 }] };
  rules.syncGradientStops(four);
  assert.equal(four.gradientUseMid, false);
  assert.equal(four.gradientMidpoint, 50);
  assert.equal(four.gradientColorMid, "#111111");
  assert.equal(four.gradientColor2, "#444444");
  const three = { gradientStops: [{ color: "#111111", offset: 0 }, { color: "#222222", offset: 30 }, { color: "#333333", offset: 100 }] };
  rules.syncGradientStops(three);
  assert.equal(json([three.gradientUseMid, three.gradientColorMid, three.gradientMidpoint]), json([true, "#222222", 30]));
});

test("a line keeps its centre when its box takes the stroke height", () => {
  const line = { type: "line", y: 100, height: 10, style: { lineWidth: 4 } };
  assert.equal(rules.fitSimpleLineObjectToStroke(line), true);
  assert.equal(json([line.y, line.height]), json([103, 4]));
  assert.equal(rules.fitSimpleLineObjectToStroke(line), false);
  assert.equal(rules.fitSimpleLineObjectToStroke({ type: "shape", height: 10, style: {} }), false);
});

test("default objects are centred, named by count and stacked above the layer", () => {
  const layer = [{ type: "text", z: 4 }, { type: "shape", z: 2 }];
  const documentData = { settings: { width: 1000, height: 600, typographyDefaults: { fontFamily: "Georgia", color: "#222222" },
    objectDefaults: { shape: { fill: "#abcdef" } }, mediaControllerDefaults: { video: { width: 400, height: 200, showSeek: false } } } };
  const withDocument = load({ openDocument: () => documentData, activeLayerObjects: () => layer }, (window) => {
    // A formula is fitted to its typeset size by the canvas, which these rules are loaded without.
    window.fitFormulaObjectToContent = () => {};
  }, ["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/vendor/katex/katex.js"]);
  const text = withDocument.defaultObject("text");
  assert.equal(json([text.name, text.x, text.y, text.width, text.height, text.z]), json(["Text 2", 240, 240, 520, 120, 5]));
  assert.equal(text.content.storyRootId, text.id);
  assert.equal(json([text.style.fontFamily, text.style.color, text.style.fontSize, text.style.fontWeight]), json(["Georgia", "#222222", 14, "400"]));
  const shape = withDocument.defaultObject("shape");
  assert.equal(json([shape.name, shape.style.fill, shape.style.borderColor]), json(["Shape 2", "#abcdef", "#667085"]));
  const chart = withDocument.defaultObject("chart");
  assert.equal(json(chart.content.categories), json(["Q1", "Q2", "Q3", "Q4"]));
  assert.equal(chart.content.series[1].values.join(), "8,13,18,16");
  assert.equal(chart.content.chartStyleId, 10);
  const video = withDocument.defaultObject("video");
  assert.equal(json([video.width, video.height, video.x, video.content.showSeek, video.content.controls, video.style.fill]),
    json([400, 200, 300, false, true, "#f5840b"]));
  const formula = withDocument.defaultObject("formula");
  assert.match(formula.content.mathml, /^<math /);
  assert.equal(formula.content.mathError, "");
  const table = withDocument.defaultObject("table");
  assert.equal(json(table.content.cells[0]), json(["Heading 1", "Heading 2", "Heading 3", "Heading 4"]));
  assert.equal(withDocument.defaultObject("comment").name, "Comment");
  const image = rules.defaultObject("image");
  assert.equal(json([image.x, image.y, image.z, image.lockAspectRatio, image.style.imageCurves.rgb]), json([430, 220, 1, true, [[0, 0], [1, 1]]]));
  const unknown = rules.defaultObject("hologram");
  assert.equal(json([unknown.width, unknown.height, unknown.style]), json([320, 100, { blendMode: "normal" }]));
  const flow = rules.applyFlowchartKind(rules.defaultObject("flowchart"), "terminator");
  assert.equal(json([flow.content.flowType, flow.content.text]), json(["terminator", "Start / End"]));
  assert.equal(rules.applyFlowchartKind(rules.defaultObject("flowchart"), "cloud").content.text, "Process");
});
