"use strict";
// Fill and effect CSS, shape outlines as nodes, path geometry, and connectors of the editing canvas,
// each paint table run with the UI kit's gradient functions on the page and without them.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments, assembledFragments } = require("../support/page-loader");

const FRAGMENTS = assembledFragments("editor/assets/js/app", (name) => /^(?:1\d|2\d|30)-[a-z0-9-]+\.js$/.test(name));
const NAMES = ["normalizeHexColor", "normalizePaintColor", "gradientStops", "gradientStopsCss", "gradientPreviewCss", "gradientColorAt",
  "proceduralGradientSvg", "fillCss", "effectFilterCss", "roundedRectangleSubpath", "shapePathSubpath",
  "pathGeometryBounds", "fitPathObjectToGeometry", "fitSimpleLineObjectToStroke", "syncConnectorGeometry"];
const CORE = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"];
const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";
const withKit = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES, { scripts: [...CORE, KIT] });
const withoutKit = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES, { scripts: CORE });
const r = withKit;

test("paint colours and stops, with and without the UI kit", () => {
  assert.ok(withKit.window.TarvoUI && withKit.window.TarvoUI.gradient, "the kit is on the first page");
  assert.equal(withoutKit.window.TarvoUI, undefined);
  for (const rules of [withKit, withoutKit]) {
    const hex = [["#ABC", "#aabbcc"], ["abc", "#f5840b"], ["#abcd", "#f5840b"]];
    for (const [input, expected] of hex) assert.equal(rules.normalizeHexColor(input), expected, input);
    assert.equal(rules.normalizePaintColor(" Transparent "), "transparent");
    const legacy = { gradientColor1: "#000000", gradientColor2: "#ffffff", gradientUseMid: true, gradientColorMid: "#ff0000", gradientMidpoint: 0 };
    assert.deepEqual([...rules.gradientStops(legacy).map((stop) => stop.offset)], [0, 1, 100]);
    const stops = [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }];
    assert.match(rules.gradientStopsCss({ gradientStops: stops }), /^#000000 0%, #ffffff 100%$/);
    assert.equal(rules.gradientPreviewCss({ gradientStops: stops }), "linear-gradient(90deg, #000000 0%, #ffffff 100%)");
  }
  assert.equal(withKit.gradientColorAt([{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }], 50).toLowerCase().replace(/\s/g, ""),
    withKit.window.TarvoUI.gradient.colorAt([{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }], 50, "#000000", "#ffffff").toLowerCase().replace(/\s/g, ""));
  assert.equal(withoutKit.gradientColorAt([{ color: "#123456", offset: 0 }, { color: "#ffffff", offset: 100 }], 50), "#123456");
  assert.equal(withoutKit.gradientColorAt([], 50), "#000000");
});

test("fill CSS by type and the effect filter", () => {
  for (const rules of [withKit, withoutKit]) {
    const stops = [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }];
    const gradient = (extra) => ({ fillType: "gradient", gradientStops: stops, ...extra });
    assert.equal(rules.fillCss({ fillType: "none", fill: "#ff0000" }), "transparent");
    assert.equal(rules.fillCss({ fill: "#ff0000" }), "#ff0000");
    assert.equal(rules.fillCss({ fillType: "image" }, "#abcdef"), "#abcdef");
    assert.equal(rules.fillCss(gradient({ gradientAngle: 0 })), "linear-gradient(0deg, #000000 0%, #ffffff 100%)");
    assert.equal(rules.fillCss(gradient({})), "linear-gradient(90deg, #000000 0%, #ffffff 100%)");
    assert.equal(rules.fillCss(gradient({ gradientType: "radial", gradientCustomSize: true, gradientRadiusX: 50 }), "#fff", { width: 200, height: 100 }),
      "radial-gradient(circle 50px at 50% 50%, #000000 0%, #ffffff 100%)");
    assert.equal(rules.fillCss(gradient({ gradientType: "radial", gradientCustomSize: true, gradientRadiusX: 50 })),
      "radial-gradient(circle at 50% 50%, #000000 0%, #ffffff 100%)", "a custom circle without a box falls through");
    assert.equal(rules.fillCss(gradient({ gradientType: "radial", gradientShape: "ellipse", gradientCustomSize: true, gradientRadiusX: 400, gradientRadiusY: 1 })),
      "radial-gradient(ellipse 300% 2% at 50% 50%, #000000 0%, #ffffff 100%)");
    assert.match(rules.fillCss(gradient({ gradientType: "diamond" })), /^url\("data:image\/svg\+xml,.+"\) center \/ 100% 100% no-repeat$/);
    assert.equal(rules.effectFilterCss({ blur: 60 }), "blur(40px)");
    assert.equal(rules.effectFilterCss({ blur: 0 }), "none");
  }
  const svg = r.proceduralGradientSvg({ fillType: "gradient", gradientType: "diamond", gradientAngle: 45, gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }] });
  assert.equal((svg.match(/<polygon /g) || []).length, 361);
  assert.match(svg, /<g transform="rotate\(45 50 50\)">/);
  assert.match(svg, /^<svg [^>]*preserveAspectRatio="none" shape-rendering="geometricPrecision"/);
});

test("rounded corners and shapes as node outlines", () => {
  const radii = r.window.TarvoPresentationCore.roundedRectangleRadii({ radius: 40 }, 100, 50);
  assert.equal(radii.tl.x * 100 / 100, 25, "25 px of a 100 px width is 25 %");
  assert.equal(radii.tl.y, 50, "25 px of a 50 px height is 50 %");
  const square = r.roundedRectangleSubpath({ radius: 0 }, { width: 100, height: 50 });
  assert.equal(square.nodes.length, 4);
  assert.ok(square.nodes.every((node) => !node.inX && !node.outX && !node.inY && !node.outY));
  const heart = r.shapePathSubpath("heart");
  assert.equal(heart.nodes.length, 6);
  assert.equal(heart.nodes[3].smooth, false, "the heart's notch is a corner");
  assert.equal(r.shapePathSubpath("cloud", {}, { width: 10, height: 10 }).nodes.length, 4, "an unknown kind is the rectangle");
});

test("path bounds with extrema, and the refit that keeps nodes in place", () => {
  const bulge = [{ closed: false, nodes: [{ x: 0, y: 0, outX: 0, outY: 100 }, { x: 100, y: 0, inX: 0, inY: 100 }] }];
  const bounds = r.pathGeometryBounds(bulge);
  assert.ok(Math.abs(bounds.bottom - 75) < 1e-9, "the curve's extremum, not the handle's end");
  assert.equal(r.pathGeometryBounds([{ nodes: [{ x: NaN, y: 0 }] }]), null);

  // Random flipped and rotated paths: every node keeps its page position after the refit.
  const pagePoint = (object, node) => {
    const w = object.width;
    const h = object.height;
    let dx = (node.x / 100) * w - w / 2;
    let dy = (node.y / 100) * h - h / 2;
    if (object.style.flipX) dx = -dx;
    if (object.style.flipY) dy = -dy;
    const a = (object.rotation * Math.PI) / 180;
    return [object.x + w / 2 + dx * Math.cos(a) - dy * Math.sin(a), object.y + h / 2 + dx * Math.sin(a) + dy * Math.cos(a)];
  };
  let seed = 7;
  const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  for (let run = 0; run < 40; run += 1) {
    const nodes = Array.from({ length: 4 }, () => ({ x: random() * 160 - 30, y: random() * 160 - 30, inX: 0, inY: 0, outX: 0, outY: 0 }));
    const object = { type: "path", x: 100, y: 80, width: 200 + random() * 100, height: 100 + random() * 100, rotation: random() * 360,
      style: { flipX: random() > 0.5, flipY: random() > 0.5, borderWidth: 4 }, content: { pathType: "bezier", closed: true, nodes } };
    const before = nodes.map((node) => pagePoint(object, node));
    assert.equal(r.fitPathObjectToGeometry(object), true);
    const after = object.content.nodes.map((node) => pagePoint(object, node));
    before.forEach((point, index) => {
      assert.ok(Math.abs(point[0] - after[index][0]) < 1e-6 && Math.abs(point[1] - after[index][1]) < 1e-6, `run ${run} node ${index}`);
    });
    assert.equal(r.fitPathObjectToGeometry(object), false, "a fitted path stays as it is");
  }
  const line = { type: "line", y: 100, height: 20, style: { lineWidth: 4 } };
  assert.equal(r.fitSimpleLineObjectToStroke(line), true);
  assert.deepEqual([line.y, line.height], [108, 4]);
});

test("without the kit's routing a connector stays where it is", () => {
  const connector = { id: "c 1", type: "connector", width: 200, height: 40, content: { startX: 3, startY: 50, endX: 97, endY: 50, routing: "elbow" }, style: {} };
  assert.equal(r.syncConnectorGeometry(connector, []), false);
});
