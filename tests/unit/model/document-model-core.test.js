"use strict";
// The presentation core helpers shared by the editor and the runtime.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");
const { loadCore, json } = require("../support/document-model");

const core = loadCore();
const same = (actual, expected, message) => assert.equal(json(actual), json(expected), message);
const node = (x, y, handles = {}) => ({ x, y, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false, ...handles });

test("the module is frozen, needs the chart engine and lists the fourteen types", () => {
  assert.ok(Object.isFrozen(core) && Object.isFrozen(core.OBJECT_TYPES) && Object.isFrozen(core.IMAGE_ADJUSTMENT_SLIDER_DEFAULTS));
  assert.equal(core.OBJECT_TYPES.length, 14);
  assert.ok(core.isPresentationObjectType("comment") && !core.isPresentationObjectType("arrow"));
  assert.throws(() => loadScripts(["editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"]), /Tarvo Charts runtime is not loaded\./);
  const chart = core.normalizeChartContent({ categories: Array.from({ length: 60 }, (_, i) => `c${i}`), series: Array.from({ length: 20 }, () => ({ values: [1] })) });
  same([chart.categories.length, chart.series.length, chart.legendPosition, chart.title], [50, 12, "bottom", "Chart"]);
});

test("numbers, rounding, copies, stacking and roots", () => {
  assert.equal(core.round(1.23456, 20), 1.23456);
  assert.equal(core.round(1.0000000000004, 20), 1);
  assert.equal(core.round("x"), 0);
  assert.equal(core.round(2.345), 2.35);
  same([core.num("4"), core.num("x", 7), core.num(Infinity, 1)], [4, 7, 1]);
  same([core.clamp(5, 0, 3), core.clamp("x", 1, 3)], [3, 1]);
  const source = { a: [{ b: 1 }] };
  const copied = core.clone(source);
  copied.a[0].b = 2;
  assert.equal(source.a[0].b, 1);
  assert.equal(core.objectStackZ({ z: "3" }, 100), 103);
  assert.equal(core.objectStackZ({ z: "x" }), 0);
  const roots = core.rootObjects([{ id: "a" }, null, { id: "b", parentId: "a" }, { id: "c", parentId: "gone" }]);
  same(roots.map((object) => object.id), ["a", "c"]);
});

test("path content, subpaths and SVG path data", () => {
  const content = { pathType: "boolean", closed: false, booleanOperation: "xor", nodes: [{ x: 2000, y: "5", outX: -5000 }, "bad"],
    subpaths: [{ nodes: [node(0, 0)] }, { nodes: [node(0, 0), node(10, 10)], hole: true, polygonIndex: -2.6 }] };
  const result = core.normalizePathContent(content);
  assert.equal(result, content);
  same([result.closed, result.booleanOperation, result.nodes[0].x, result.nodes[0].y, result.nodes[0].outX, result.nodes.length],
    [true, "", 1100, 5, -1000, 2]);
  assert.equal(result.subpaths.length, 1);
  assert.equal(result.subpaths[0].polygonIndex, 0);
  const plain = { pathType: "bezier", nodes: [node(0, 0), node(10, 0)], closed: true };
  assert.equal(json(core.pathSubpaths(plain)), json([{ nodes: [node(0, 0), node(10, 0)], closed: true, hole: false, polygonIndex: 0 }]));
  assert.equal(core.pathSegmentD(node(0, 0, { outX: 0.0005 }), node(10, 10, { inY: -0.0005 })), "L 10 10");
  assert.equal(core.pathSegmentD(node(0, 0, { outX: 1.23456 }), node(10, 10, { inY: -2 })), "C 1.235 0 10 8 10 10");
  assert.equal(core.pathSubpathD({ nodes: [node(5, 5)], closed: true }), "M 5 5");
  assert.equal(core.pathSubpathD({ nodes: [node(0, 0), node(10, 0), node(10, 10)], closed: true }), "M 0 0 L 10 0 L 10 10 L 0 0 Z");
  assert.equal(core.pathSubpathD({ nodes: [] }), "");
});

test("image curves", () => {
  assert.equal(json(core.normalizeImageCurvePoints([[0.5, 0.7]])), json([[0, 0], [0.5, 0.7], [1, 1]]));
  const many = Array.from({ length: 15 }, (_, i) => [(15 - i) / 16, 0.5]);
  const kept = core.normalizeImageCurvePoints(many);
  same(kept.slice(1, 13).map((point) => point[0]), Array.from({ length: 12 }, (_, i) => (i + 1) / 16));
  assert.equal(json(core.normalizeImageCurvePoints([[0, 0], [0.5, 0.2], [0.501, 0.3], [1, 1]])), json([[0, 0], [0.501, 0.3], [1, 1]]));
  assert.equal(json(core.normalizeImageCurvePoints("x")), json([[0, 0], [1, 1]]));
  assert.equal(json(core.normalizeImageCurvePoints([[0.00005, 0.1], "bad", [1, 2, 3]])), json([[0, 0.1], [1, 1]]));
  const table = core.imageCurveTable(undefined, 33).split(" ");
  same([table.length, table[0], table[1], table[2], table[32]], [33, "0", "0.0313", "0.0625", "1"]);
  assert.equal(core.imageCurveTable([[0, 1], [1, 0]], 3), "1 0.5 0");
  assert.ok(!core.imageCurvePointsActive([[0, 0.0005], [1, 0.9995]]));
  assert.ok(core.imageCurvesActive({ imageCurves: { blue: [[0, 0], [0.5, 0.8], [1, 1]] } }));
  assert.ok(!core.imageCurvesActive({ imageCurves: "bad" }));
});

test("colour balance and colour mask tables", () => {
  const ramp = Array.from({ length: 17 }, (_, i) => core.round(i / 16, 4)).join(" ");
  same(core.imageColorBalanceTables({}), { R: ramp, G: ramp, B: ramp });
  assert.ok(!core.imageColorBalanceActive({ imageColorBalanceMidtonesYellowBlue: 0.0005 }));
  const shifted = core.imageColorBalanceTables({ imageColorBalanceShadowsCyanRed: 100 });
  assert.equal(shifted.R.split(" ")[0], "0.22");
  assert.equal(core.imageColorBalanceValues({ imageColorBalanceHighlightsMagentaGreen: -500 }).highlights.magentaGreen, -100);
  const mask = core.imageColorMaskTable(20, 0).split(" ");
  same([mask.length, mask[6], mask[7], mask[32]], [33, "1", "0", "0"]);
  const soft = core.imageColorMaskTable(0, 100, false).split(" ");
  same([soft[0], soft[16], soft[32]], ["0", "0.5", "1"]);
  same([core.normalizeImageHexColor(" #ABCDEF "), core.normalizeImageHexColor("#abc"), core.normalizeImageHexColor(1, "#111111")],
    ["#abcdef", "#00ff00", "#111111"]);
});

test("adjustment sections, bypasses and the render style", () => {
  assert.equal(json(core.normalizeImageAdjustmentSections({ curves: false, vignette: 0 })),
    json({ curves: false, unsharp: true, vignette: true, colorBalance: true, selectiveHsl: true, removeColor: true, replaceColor: true }));
  assert.equal(core.imageAdjustmentSectionEnabled({ imageAdjustmentSections: { unsharp: false } }, "unsharp"), false);
  same([core.imageAdjustmentDefaultValue("imageGamma"), core.imageAdjustmentDefaultValue("imageVignetteAmount")], [1, 0]);
  same(core.imageAdjustmentBypassMap({ imageAdjustmentBypass: [] }), {});
  const style = {
    imageBrightness: 150, imageVignetteAmount: 40, imageUnsharpAmount: 50, imageHslRedHue: 20, imageRemoveColorEnabled: true,
    imageCurves: { rgb: [[0, 0], [0.5, 0.9], [1, 1]] }, imageAdjustmentBypass: { imageBrightness: true, imageVignetteAmount: true },
    imageAdjustmentSections: { curves: false, unsharp: false, selectiveHsl: false, removeColor: false },
  };
  const before = json(style);
  const render = core.imageAdjustmentStyleForRender(style);
  assert.equal(json(style), before);
  same([render.imageBrightness, render.imageVignetteAmount, render.imageUnsharpAmount, render.imageUnsharpRadius,
    render.imageHslRedHue, render.imageRemoveColorEnabled], [100, 40, 0, 1, 0, false]);
  assert.equal(json(render.imageCurves.rgb), json([[0, 0], [1, 1]]));
  assert.equal(core.imageAdjustmentStyleForRender("x"), "x");
  const target = { imageGamma: 2, imageAdjustmentBypass: { imageGamma: true, imageVignetteAmount: true }, imageVignetteAmount: 9 };
  assert.equal(core.applyImageAdjustmentBypassToStyle(target), target);
  same([target.imageGamma, target.imageVignetteAmount], [1, 9]);
  same(core.applyImageAdjustmentBypassToStyle(null), {});
});
