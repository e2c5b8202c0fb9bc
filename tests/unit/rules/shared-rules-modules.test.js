"use strict";
// The shared office modules of the document rules: the chart model (TarvoCharts), the graphics
// normalisers (TarvoGraphics) and the gradient, title and protection members of TarvoUI.
const test = require("node:test");
const assert = require("node:assert/strict");
const { webcrypto } = require("node:crypto");
const { loadScripts } = require("../support/page-loader");

const json = (value) => JSON.stringify(value);
const { TarvoCharts: charts } = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js"]);
const { TarvoGraphics: graphics } = loadScripts(["editor/assets/js/tarvo-office/tarvo-graphics.js"]);
const uiWindow = loadScripts(["editor/assets/js/tarvo-office/tarvo-ui.js"], {
  // jsdom has neither WebCrypto digests nor TextEncoder; the web view has both.
  beforeScripts(window) {
    Object.defineProperty(window, "crypto", { value: webcrypto });
    window.TextEncoder = TextEncoder;
  },
});
const ui = uiWindow.TarvoUI;

test("an empty chart normalises to the documented defaults and normalising is stable", () => {
  const chart = charts.normalizeEmbeddedChart({});
  assert.equal(json([chart.chartType, chart.title, chart.chartStyleId, chart.legendPosition, chart.dataLabelMode, chart.chartBackground,
    chart.chartBorderColor, chart.chartBorderWidth, chart.chartBorderRadius, chart.chartPadding]),
  json(["column", "Chart", 10, "bottom", "none", "#ffffff", "#cfd8d3", 1, 8, 20]));
  assert.equal(json(chart.categories), json(["Category 1", "Category 2", "Category 3", "Category 4"]));
  assert.equal(json(chart.series.map((s) => [s.name, s.values])), json([["Series 1", [12, 19, 14, 24]], ["Series 2", [8, 13, 18, 16]]]));
  assert.equal(json(charts.normalizeEmbeddedChart(chart)), json(chart));
  assert.ok(Object.isFrozen(charts) && Object.isFrozen(charts.DEFAULT_PALETTE));
});

test("chart style palettes", () => {
  assert.equal(charts.chartStylePalette(10).join(), "#5a93c4,#e19c50,#d1717c,#967dd0,#50acb9,#a28c6c,#8491a2,#429f7b");
  assert.equal(charts.chartStylePalette(1).join(), charts.DEFAULT_PALETTE.join());
  assert.equal(charts.chartStylePalette(41).join(), [...charts.DEFAULT_PALETTE].reverse().join());
  assert.equal(charts.chartStylePalette(25).join(), "#13875a,#2d946c,#47a17e,#61af90,#7bbca3,#95c9b5,#afd6c7,#bdddd1");
  assert.equal(charts.mixColor("#000000", "#ffffff", 0.5), "#808080");
  assert.equal(charts.mixColor("red", "#ffffff", 0.5), "#ffffff");
});

test("chart fields follow their value rules", () => {
  const chart = charts.normalizeEmbeddedChart({
    type: "pie", series: [{ values: [3, "abc", null, "7"], pointColors: ["#FF0000", "red", "#00ff00"] }, {}, {}, {}],
    categories: ["a", null, "c", "d", "e"], titleFontSize: "", chartBackground: " Transparent ", chartStyleId: 9.6,
    secondaryAxisSeries: [3, "1", 3, 40, -1, 1.5], stackMode: "stacked", titleFontStyle: "bold-italic", borderColor: "#ABCDEF",
    pointLabelOverrides: { "0:0": "a", "31:9999": "b", "01:2": "c", "32:0": "d", "0:10000": "e", "a:b": "f", "1:1": 5 },
    yAxisMinimum: null, valueAxisMin: "-5", valueAxisMajor: 0, trendlineOrder: 3.6, unknown: 1,
  });
  assert.equal(chart.chartType, "pie");
  assert.equal(chart.series.length, 1);
  assert.equal(json(chart.series[0].values), json([3, 0, 0, 7, 0]));
  assert.equal(json(chart.series[0].pointColors), json(["#ff0000", "#00ff00"]));
  assert.equal(json(chart.categories), json(["a", "", "c", "d", "e"]));
  assert.equal(json([chart.titleFontSize, chart.chartBackground, chart.chartStyleId, chart.stackMode, chart.titleFontStyle, chart.chartBorderColor]),
    json([8, "transparent", 10, "none", "boldItalic", "#abcdef"]));
  assert.equal(json(chart.secondaryAxisSeries), json([1, 3]));
  assert.equal(json(chart.pointLabelOverrides), json({ "0:0": "a", "31:9999": "b" }));
  assert.equal(json([chart.yAxisMinimum, chart.valueAxisMin, chart.yAxisMajorUnit, chart.trendlineOrder]), json([-5, -5, null, 4]));
  assert.equal("unknown" in chart || "type" in chart, false);
  const cases = [[{ titleFontSize: null }, 18], [{ titleFontSize: 100 }, 72], [{ chartStyleId: 0 }, 1], [{ chartStyleId: "x" }, 10]];
  for (const [input, expected] of cases) {
    const key = Object.keys(input)[0];
    assert.equal(charts.normalizeEmbeddedChart(input)[key], expected, json(input));
  }
  assert.equal(charts.normalizeEmbeddedChart({ chartType: "area", stackMode: "stacked" }).stackMode, "stacked");
  assert.equal(charts.normalizeEmbeddedChart({ chartBackground: "#FFF" }).chartBackground, "#ffffff");
  assert.equal(charts.normalizeEmbeddedChart({ chartType: "radar" }, { allowedTypes: ["line", "bar"] }).chartType, "line");
  const limited = charts.normalizeEmbeddedChart({ categories: Array(80).fill("c"), series: Array(20).fill({}) }, { maxCategories: 50, maxSeries: 12 });
  assert.equal(json([limited.categories.length, limited.series.length, limited.series[0].values.length]), json([50, 12, 50]));
});

test("graphics normalisers", () => {
  assert.equal(graphics.normalizeShapeType("Ellipse"), "oval");
  assert.equal(graphics.normalizeShapeType("cloud"), "rectangle");
  const picture = graphics.normalizeObject({ type: "picture", dataUrl: "data:x", crop: { left: 150 } });
  assert.equal(json([picture.type, picture.lockAspectRatio, picture.content.src, picture.content.crop.left]), json(["image", true, "data:x", 100]));
  assert.equal(graphics.normalizeObject({ type: "chart" }), null);
  const connector = graphics.normalizeObject({ type: "connector", rotation: 45, parentId: "g", style: { endMarker: "circle" },
    content: { fromAnchor: { side: "left", offset: 130 }, toAnchor: { side: "middle" } } });
  assert.equal(json([connector.rotation, connector.parentId, connector.style.endMarker, connector.style.startMarker]), json([0, "", "arrow", "none"]));
  assert.equal(json([connector.content.fromAnchor, connector.content.toAnchor]), json([{ side: "left", t: 100 }, null]));
  const shape = graphics.normalizeObject({ shape: "Ellipse", fillColor: "#111111", lineStyle: "dash", verticalAlign: "bottom", text: "" }, { defaultFontFamily: "Georgia" });
  assert.equal(json([shape.type, shape.content.shapeType, shape.style.fill, shape.style.lineStyle, shape.style.verticalAlign, shape.style.fontFamily, shape.content.text]),
    json(["shape", "oval", "#111111", "dashed", "flex-end", "Georgia", ""]));
  const arrow = graphics.normalizeObject({ type: "arrow", style: { lineWidth: 6 } });
  assert.equal(json([arrow.style.endMarker, arrow.height, arrow.width]), json(["arrow", 6, 220]));
  const text = graphics.normalizeObject({ type: "textbox", bold: true, italic: true });
  assert.equal(json([text.type, text.content.text, text.style.fontWeight, text.style.fontStyle, text.style.padding]), json(["text", "Text", "700", "italic", 7]));
  const effects = graphics.normalizeAdvancedEffects({ effectGlow: "glossy", glowColor: "#ABCDEF", reflectionSize: 1, softEdges: 99, effectReflection: "full" });
  assert.equal(json(effects), json({ effectGlow: "custom", glowColor: "#abcdef", glowRadius: 8, glowOpacity: 38, softEdges: 50,
    effectReflection: "full", reflectionDistance: 6, reflectionOpacity: 20, reflectionBlur: 2, reflectionSize: 5 }));
  assert.equal(json(graphics.normalizeShadowStyle({ effectShadow: "glossy", shadowAngle: -90 })), json({ effectShadow: "custom",
    shadowColor: "#101828", shadowAngle: 270, shadowDistance: 7, shadowBlur: 12, shadowOpacity: 24 }));
  assert.equal(graphics.normalizeConnectorAnchor({ side: "top" }).t, 50);
});

test("gradient stops normalise to 2-10 sorted stops from 0 to 100", () => {
  const g = ui.gradient;
  const stops = (list) => list.map((s) => `${s.color}@${s.offset}`).join(" ");
  assert.equal(stops(g.normalizeStops([], "#ff0000", "#0000ff")), "#ff0000@0 #0000ff@100");
  assert.equal(stops(g.normalizeStops([{ color: "#111", offset: 30 }, { color: "#222", offset: 60 }])), "#111111@0 #222222@100");
  assert.equal(stops(g.normalizeStops([0, 40, 40, 40, 100].map((offset) => ({ color: "#000000", offset })))).replace(/#000000@/g, ""), "0 40 40.1 40.2 100");
  const twelve = g.normalizeStops(Array.from({ length: 12 }, (_, i) => ({ color: "#000000", offset: 100 - i * 5 })));
  assert.equal(twelve.length, 10);
  assert.equal(json(twelve.map((s) => s.offset)), json([0, 50, 55, 60, 65, 70, 75, 80, 85, 100]));
  assert.equal(stops(g.normalizeStops([{ color: "Transparent" }, { color: "nope" }], "#ffffff", "#000000")), "transparent@0 #000000@100");
  assert.equal(g.colorAt([{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }], 50), "#808080");
  assert.equal(g.colorAt([{ color: "transparent", offset: 0 }, { color: "#ff0000", offset: 100 }], 50), "rgba(255,0,0,0.5)");
  assert.equal(g.stopsCss([{ color: "#FFF", offset: 0 }, { color: "#000", offset: 33.333 }, { color: "#000", offset: 100 }]), "#ffffff 0%, #000000 33.3%, #000000 100%");
  assert.equal(g.normalizeHex("abc"), "#aabbcc");
  assert.equal(g.type("diamond"), "linear");
  assert.equal(g.type("diamond", ["linear", "radial", "diamond"]), "diamond");
});

test("gradient stop editing", () => {
  const g = ui.gradient;
  const ten = Array.from({ length: 10 }, (_, i) => ({ color: "#000000", offset: i * 11 }));
  assert.equal(g.addStop(ten, 50).index, -1);
  const base = [{ color: "#000000", offset: 0 }, { color: "#808080", offset: 50 }, { color: "#ffffff", offset: 100 }];
  assert.equal(json(g.addStop(base, 50.3)), json({ stops: base, index: 1, added: false }));
  const added = g.addStop(base, 25);
  assert.equal(json([added.index, added.added, added.stops[1]]), json([1, true, { color: "#404040", offset: 25 }]));
  assert.equal(g.addStop(base, 0).stops[1].offset, 1);
  assert.equal(g.removeStop(base.slice(0, 2).concat([]), 1).removed, false);
  assert.equal(json(g.removeStop(base, 1)), json({ stops: [base[0], base[2]], index: 0, removed: true }));
  assert.equal(g.removeStop(base, 2).removed, false);
  const inner = [{ color: "#000000", offset: 0 }, { color: "#111111", offset: 20 }, { color: "#222222", offset: 50 }, { color: "#333333", offset: 80 }, { color: "#ffffff", offset: 100 }];
  assert.equal(g.moveStop(inner, 2, 100)[2].offset, 79);
  assert.equal(g.moveStop(inner, 0, 30)[0].offset, 0);
  assert.equal(json(g.reverseStops(base).map((s) => [s.color, s.offset])), json([["#ffffff", 0], ["#808080", 50], ["#000000", 100]]));
  assert.equal(g.bestGap([{ color: "#000000", offset: 0 }, { color: "#000000", offset: 20 }, { color: "#000000", offset: 100 }]), 60);
});

test("gradient styles and their preview", () => {
  const g = ui.gradient;
  const style = g.ensureStyle({ fill: "#FF0000", gradientColor2: "#0000ff", gradientAngle: "x", gradientCenterX: 150, gradientRadiusX: "bad", keep: 1 });
  assert.equal(json([style.fillType, style.gradientType, style.gradientAngle, style.gradientCenterX, style.gradientCenterY, style.gradientRadiusX,
    style.gradientRadiusY, style.fillColor1, style.fillColor2, style.keep]), json(["gradient", "linear", 0, 100, 50, 2, 2, "#ff0000", "#0000ff", 1]));
  assert.equal(g.ensureStyle({}).gradientAngle, 90);
  assert.equal(g.previewCss({ gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }] }), "linear-gradient(90deg, #000000 0%, #ffffff 100%)");
  assert.equal(g.previewCss({ gradientType: "radial", gradientShape: "ellipse", gradientRadiusX: 40, gradientRadiusY: 60, fill: "#000000" }),
    "radial-gradient(ellipse 40% 60% at 50% 50%, #000000 0%, #000000 100%)");
  assert.equal(g.previewCss({ gradientType: "diamond", gradientAngle: 45, fill: "#111111", gradientColor2: "#222222" }, "#ffffff", { types: ["linear", "radial", "diamond"] }),
    "conic-gradient(from 45deg at 50% 50%, #111111 0%, #222222 100%, #111111)");
});

test("document window title", () => {
  const cases = [[{}, "Untitled"], [{ title: "  Volcanoes ", appName: "Tarvo Slidora", dirty: true }, "\u2022 Volcanoes \u2014 Tarvo Slidora"],
    [{ title: "T", saving: true, readOnly: true, recovered: true }, "T \u2014 Saving\u2026 \u2014 Recovered \u2014 Read-only"],
    [{ title: "", appName: "  " }, "Untitled"]];
  for (const [state, expected] of cases) assert.equal(ui.documentWindowTitle(state), expected, json(state));
});

test("protection password hash and verification", async () => {
  const hash = await ui.protectionPasswordHash("secret");
  assert.equal(hash, "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b");
  assert.equal(await ui.protectionPasswordHash("secret"), hash);
  assert.notEqual(await ui.protectionPasswordHash("secret2"), hash);
  assert.equal(await ui.protectionPasswordHash(""), "");
  assert.equal(await ui.verifyProtectionPassword("", ""), true);
  assert.equal(await ui.verifyProtectionPassword("x", undefined), false);
  assert.equal(await ui.verifyProtectionPassword("secret", hash), true);
  assert.equal(await ui.verifyProtectionPassword("Secret", hash), false);
  const noCrypto = loadScripts(["editor/assets/js/tarvo-office/tarvo-ui.js"], {
    beforeScripts(window) { Object.defineProperty(window, "crypto", { value: {} }); },
  });
  const fallback = await noCrypto.TarvoUI.protectionPasswordHash("secret");
  assert.match(fallback, /^fallback-[0-9a-f]{8}$/);
  assert.equal(await noCrypto.TarvoUI.verifyProtectionPassword("secret", fallback), true);
  assert.equal(await noCrypto.TarvoUI.verifyProtectionPassword("secret", hash), false);
});
