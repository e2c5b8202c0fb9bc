"use strict";
// The views of shapes, paths and flowchart symbols, which the canvas, the slide cards and the player all
// draw through: each kind's outline, its fills (colour, gradient, picture), strokes and labels, and a
// path's subpaths by its kind and Boolean operation.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const page = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"]);
const kinds = page.TarvoObjectKinds;
const CONTEXT = { translate: (key, fallback) => `${fallback} (${key})`, typography: { fontFamily: "Lora", fontSize: 15, lineHeight: 1.5, color: "#101010" } };

function draw(type, content, style = {}, box = { width: 200, height: 100 }) {
  const element = page.document.createElement("div");
  kinds.kindView(type)(element, { id: "o 1", type, ...box, content, style }, CONTEXT);
  return element;
}

const SHAPE_KINDS = ["rectangle", "oval", "triangle", "diamond", "pentagon", "hexagon", "octagon", "parallelogram", "trapezoid", "star",
  "arrow-right", "arrow-left", "arrow-up", "arrow-down", "chevron", "cross", "heart"];

test("a shape's view: every kind's outline, filled and stroked without scaling, under a label in the document's type", () => {
  for (const kind of SHAPE_KINDS) {
    const element = draw("shape", { shapeType: kind }, { fill: "#ff0000", borderColor: "#00ff00", borderWidth: 2, lineStyle: "dashed" });
    const outline = element.querySelector("svg.shape-vector-svg > .shape-vector-path");
    assert.equal(outline.localName, ["rectangle", "oval", "heart"].includes(kind) ? "path" : "polygon", kind);
    assert.equal(outline.classList.contains("shape-vector-curved"), outline.localName === "path", kind);
    assert.deepEqual(["fill", "stroke", "stroke-width", "vector-effect", "stroke-dasharray"].map((name) => outline.getAttribute(name)),
      ["#ff0000", "#00ff00", "2", "non-scaling-stroke", "8 5"], kind);
    assert.equal(element.dataset.shapeType, kind);
  }
  assert.equal(draw("shape", { shapeType: "cloud" }).dataset.shapeType, "rectangle", "an unknown kind is a rectangle");
  // A rectangle of 100 x 50 with a radius of 40 has corners of 25 px: 25 % of its width.
  assert.match(draw("shape", {}, { radius: 40 }, { width: 100, height: 50 }).querySelector("path").getAttribute("d"), /^M 25 0 L 75 0 C/);

  const label = draw("shape", { text: "Hi\nthere" }, { verticalAlign: "flex-end", textAlign: "left", fontWeight: "700" }).querySelector(".shape-text");
  assert.equal(label.textContent, "Hi\nthere");
  assert.deepEqual(["color", "fontFamily", "fontSize", "fontWeight", "lineHeight", "alignItems", "justifyContent", "textAlign"].map((name) => label.style[name]),
    ["rgb(16, 16, 16)", "\"Lora\", \"Inter\"", "15px", "700", "1.5", "flex-end", "flex-start", "left"]);
  assert.equal(draw("shape", {}, { fontFamily: "Inter", fontSize: 20 }).querySelector(".shape-text").style.fontFamily, "\"Inter\"");
  assert.equal(draw("shape", {}).querySelector(".shape-text").textContent, "", "an empty label is there to be typed in");
});

test("fills of outlines: gradients of every type, pictures, and ids unique to each drawing", () => {
  const stops = [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }];
  const gradient = (extra, box) => draw("shape", {}, { fillType: "gradient", gradientStops: stops, ...extra }, box);
  const linear = gradient({ gradientAngle: 0 }).querySelector("linearGradient");
  assert.deepEqual(["x1", "y1", "x2", "y2"].map((name) => linear.getAttribute(name)), ["50%", "100%", "50%", "0%"], "0 degrees runs upwards");
  assert.match(linear.id, /^tarvo-shape-gradient-o-1-\d+$/);
  assert.deepEqual([...linear.querySelectorAll("stop")].map((stop) => stop.getAttribute("stop-color")), ["#000000", "#ffffff"]);
  const again = gradient({ gradientAngle: 0 });
  assert.notEqual(again.querySelector("linearGradient").id, linear.id, "one object drawn twice on a page gets two ids");
  assert.equal(again.querySelector(".shape-vector-path").getAttribute("fill"), `url(#${again.querySelector("linearGradient").id})`);

  assert.equal(gradient({ gradientType: "radial" }).querySelector("radialGradient").getAttribute("r"), "72%");
  // A circle of 70 % in a box of 200 x 100 has a radius of 70 px: 0.35 of the width, 0.7 of the height.
  const circle = gradient({ gradientType: "radial", gradientShape: "circle", gradientCustomSize: true, gradientRadiusX: 70 }).querySelector("radialGradient");
  assert.deepEqual([circle.getAttribute("r"), circle.getAttribute("gradientTransform")], ["0.35", "translate(0.5 0.5) scale(1 2) translate(-0.5 -0.5)"]);
  const diamond = gradient({ gradientType: "diamond", gradientAngle: 45 }).querySelector("pattern");
  assert.deepEqual([diamond.querySelectorAll("polygon").length, diamond.querySelector("g").getAttribute("transform")], [361, "rotate(45 50 50)"]);
  assert.equal(diamond.querySelector("polygon").getAttribute("fill"), "#ffffff", "the outermost diamond has the last colour");
  assert.equal((kinds.diamondGradientSvg(stops, 50, 50, 0).match(/<polygon /g) || []).length, 361);

  const picture = draw("shape", {}, { fillType: "image", fillImageSrc: "data:image/png;base64,AA", fillImageFit: "contain" });
  const image = picture.querySelector("pattern image");
  assert.deepEqual([image.getAttribute("href"), image.getAttribute("preserveAspectRatio")], ["data:image/png;base64,AA", "xMidYMid meet"]);
  assert.equal(draw("shape", {}, { fillType: "image", fill: "#123456" }).querySelector(".shape-vector-path").getAttribute("fill"), "#123456", "no picture, its colour");
  assert.equal(draw("flowchart", {}, { fillType: "image", fillImageSrc: "data:image/png;base64,AA", fill: "#abcdef" }).querySelector("pattern"), null,
    "a symbol has no picture fill");
});

test("a path's view draws its subpaths by its kind and Boolean operation", () => {
  const part = (x, closed = true) => ({ closed, nodes: [{ x, y: 0 }, { x: x + 50, y: 0 }, { x: x + 50, y: 50 }] });
  const style = { fill: "#ff0000", borderColor: "#123456" };
  const boolean = (operation, subpaths, extra = {}) => ({ pathType: "boolean", booleanOperation: operation, subpaths, ...extra });
  // [case, content, the drawn paths as "fill stroke fill-rule", masks, clips]
  const cases = [
    ["open plain path", { nodes: part(0, false).nodes, closed: false }, ["none #123456 -"], 0, 0],
    ["plain path draws its first subpath", { pathType: "bezier", ...part(0), subpaths: [] }, ["#ff0000 #123456 -"], 0, 0],
    ["compound", { pathType: "compound", subpaths: [part(0), part(20)] }, ["#ff0000 #123456 evenodd"], 0, 0],
    ["subtract", boolean("subtract", [part(0), part(20)]), ["#ff0000 none -"], 1, 0],
    ["subtract of one subpath", boolean("subtract", [part(0)]), ["#ff0000 #123456 -"], 0, 0],
    ["intersect", boolean("intersect", [part(0), part(10), part(20)]), ["#ff0000 none -"], 0, 2],
    ["union", boolean("union", [part(0), part(20)]), ["#ff0000 none -"], 0, 0],
    ["union stroked", boolean("union", [part(0), part(20)], { compoundStroke: true }), ["#ff0000 #123456 -"], 0, 0],
    ["exclude", boolean("exclude", [part(0), part(20)]), ["#ff0000 none evenodd"], 0, 0],
    ["union of one subpath", boolean("union", [part(0)]), ["#ff0000 #123456 -"], 0, 0],
    ["no drawable subpath", { nodes: [{ x: 0, y: 0 }] }, [], 0, 0],
  ];
  for (const [name, content, paths, masks, clips] of cases) {
    const element = draw("path", content, style);
    const drawn = [...element.querySelectorAll("svg.path-vector-svg path.path-vector-path")].filter((path) => !path.closest("defs"))
      .map((path) => `${path.getAttribute("fill")} ${path.getAttribute("stroke")} ${path.getAttribute("fill-rule") || "-"}`);
    assert.deepEqual([drawn, element.querySelectorAll("mask").length, element.querySelectorAll("clipPath").length], [paths, masks, clips], name);
  }
  const subtract = draw("path", boolean("subtract", [part(0), part(20)]), style);
  const mask = subtract.querySelector("mask");
  assert.match(mask.id, /^tarvo-path-mask-o-1-\d+$/);
  assert.deepEqual([...mask.querySelectorAll("path")].map((path) => path.getAttribute("fill")), ["#ffffff", "#000000"]);
  assert.equal(subtract.querySelector("svg > path").getAttribute("mask"), `url(#${mask.id})`);
  const intersect = draw("path", boolean("intersect", [part(0), part(10), part(20)]), style);
  assert.deepEqual([...intersect.querySelectorAll("clipPath")].map((clip) => /^tarvo-path-clip-o-1-(\d)-\d+$/.exec(clip.id)[1]), ["1", "2"]);
  assert.ok(intersect.querySelector("svg > g > g > path.path-vector-path"), "the first subpath inside a group clipped by each other");
});

test("a flowchart symbol's view: its outline in its own view box and its label, named when empty", () => {
  // [kind, view box, outline]: an unknown kind is a process.
  const symbols = [["process", "2 2 96 96", "rect"], ["decision", "2 2 96 96", "polygon"], ["terminator", "2 10 96 80", "rect"],
    ["data", "2 2 96 96", "polygon"], ["document", "2 2 96 83", "path"], ["database", "8 2 84 96", "path"], ["nonsense", "2 2 96 96", "rect"]];
  for (const [kind, viewBox, tag] of symbols) {
    const svg = draw("flowchart", { flowType: kind }).querySelector("svg.flowchart-vector-svg");
    assert.deepEqual([svg.getAttribute("viewBox"), svg.querySelector(".flowchart-vector-path").localName], [viewBox, tag], kind);
  }
  const element = draw("flowchart", { flowType: "decision", text: "" }, { borderWidth: 3, lineStyle: "dotted", fill: "#eeeeee" });
  const outline = element.querySelector(".flowchart-vector-path");
  assert.deepEqual(["fill", "stroke", "stroke-width", "stroke-dasharray"].map((name) => outline.getAttribute(name)), ["#eeeeee", "#667085", "3", "0.18 5.4"]);
  const label = element.querySelector(".flowchart-text");
  assert.deepEqual([label.textContent, label.style.fontSize, label.style.fontWeight, label.style.fontFamily], ["Process (flowProcess)", "22px", "600", "\"Lora\", \"Inter\""]);
  assert.equal(draw("flowchart", { text: "Go" }, { fontSize: 12, color: "#ff0000" }).querySelector(".flowchart-text").style.cssText,
    "color: rgb(255, 0, 0); font-family: \"Lora\", \"Inter\"; font-size: 12px; font-weight: 600; text-align: center;");
});
