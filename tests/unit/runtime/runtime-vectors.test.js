"use strict";
// Vector objects of the player: outlines, connector geometry, paths by kind,
// flowcharts and lines with their markers.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadRuntime, coreScripts, runtimeFragments } = require("../support/runtime-loader");
const { loadFragments } = require("../support/page-loader");

const scope = loadFragments("editor/assets/js/runtime", runtimeFragments(),
  ["connectorGeometry"],
  { scripts: coreScripts });

function mountObjects(objects) {
  const loaded = loadRuntime();
  const host = loaded.window.document.createElement("div");
  loaded.window.document.body.appendChild(host);
  loaded.runtime.mount(host, { settings: { width: 1280, height: 720 }, slides: [{ id: "s", objects }] });
  const inner = (id) => host.querySelector(`[data-object-id="${id}"] .runtime-inner`);
  const outer = (id) => host.querySelector(`[data-object-id="${id}"]`);
  return { host, inner, outer };
}

test("rounded rectangle radii", () => {
  // 100 x 50 with radius 40: scaled by 0.625 to 25 px corners, i.e. 25 % of the width and 50 % of the height.
  const outline = scope.window.TarvoPresentationCore.roundedRectangleSubpath({ radius: 40 }, 100, 50);
  assert.deepEqual([outline.nodes[0].x, outline.nodes[7].y, outline.nodes.length], [25, 50, 8]);
  assert.equal(scope.window.TarvoPresentationCore.roundedRectangleSubpath({ radius: 0 }, 100, 50).nodes.length, 4);
  assert.equal(scope.window.TarvoPresentationCore.roundedRectangleSubpath({ radius: 0, radiusTR: 10 }, 100, 50).nodes.length, 8);
});

test("connector geometry between two objects", () => {
  const connector = (content) => ({ id: "c", type: "connector", x: 0, y: 0, width: 100, height: 50, content: { startX: 3, startY: 50, endX: 97, endY: 50, ...content } });
  const a = { id: "a", x: 0, y: 0, width: 100, height: 100 };
  const b = { id: "b", x: 300, y: 5, width: 100, height: 100 };
  const joined = scope.connectorGeometry(connector({}), a, b);
  assert.deepEqual([joined.x, joined.y, joined.width, joined.height], [100, 42.5, 200, 20]);
  // The ends face each other's centres: (100, 55) on a's right side and (300, 50) on b's left side.
  assert.deepEqual([joined.content.startX, joined.content.startY, joined.content.endX, joined.content.endY].map((value) => Math.round(value * 1000) / 1000),
    [0, 62.5, 100, 37.5]);
  const anchored = scope.connectorGeometry(connector({ fromAnchor: { side: "bottom", t: 50 }, toAnchor: { side: "top", t: 0 } }), a, b);
  assert.deepEqual([anchored.x, anchored.y, anchored.width, anchored.height], [50, 5, 250, 95]);
  // A rotated source faces the target with its visible bounds.
  const turned = scope.connectorGeometry(connector({}), { ...a, rotation: 90, width: 200, height: 20, x: 0, y: 40 }, b);
  assert.equal(Math.round(turned.x * 1000) / 1000, 110);
});

test("shapes, paths, flowcharts, lines and connectors draw their SVG and markers", () => {
  const { inner, outer } = mountObjects([
    { id: "star", type: "shape", content: { shapeType: "star" }, style: { fillType: "gradient", gradientType: "linear", gradientAngle: 90, lineStyle: "dotted", borderWidth: 2 } },
    { id: "oval", type: "shape", content: { shapeType: "oval", text: "Hi" }, style: { fill: "#00ff00" } },
    { id: "heart", type: "shape", content: { shapeType: "heart" } },
    { id: "plain", type: "path", content: { pathType: "bezier", subpaths: [], nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }], closed: true } },
    { id: "compound", type: "path", content: { pathType: "compound", subpaths: [
      { nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }], closed: true },
      { nodes: [{ x: 20, y: 20 }, { x: 80, y: 20 }, { x: 80, y: 80 }], closed: true }] } },
    { id: "subtract", type: "path", content: { pathType: "boolean", booleanOperation: "subtract", subpaths: [
      { nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }], closed: true },
      { nodes: [{ x: 20, y: 20 }, { x: 80, y: 20 }, { x: 80, y: 80 }], closed: true }] } },
    { id: "doc", type: "flowchart", content: { flowType: "document", text: "" } },
    { id: "line", type: "line", style: { startMarker: "circle", endMarker: "arrow", lineWidth: 5 } },
    { id: "from", type: "shape", x: 0, y: 0, width: 100, height: 100 },
    { id: "to", type: "shape", x: 300, y: 0, width: 100, height: 100 },
    { id: "link", type: "connector", content: { fromId: "from", toId: "to", routing: "elbow" }, style: { startMarker: "arrow" } },
  ]);
  const star = inner("star").querySelector("polygon.shape-vector-path");
  assert.equal(star.getAttribute("points"), "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35");
  assert.match(star.getAttribute("fill"), /^url\(#tarvo-shape-gradient-star-[0-9a-z]+\)$/);
  assert.deepEqual([star.getAttribute("stroke-dasharray"), star.getAttribute("vector-effect")], ["0.12 4", "non-scaling-stroke"]);
  const gradient = inner("star").querySelector("linearGradient");
  assert.deepEqual(["x1", "y1", "x2", "y2"].map((name) => gradient.getAttribute(name)), ["0%", "50%", "100%", "50%"]);
  assert.ok(inner("oval").querySelector("path.shape-vector-curved"));
  assert.equal(inner("oval").querySelector(".shape-text").textContent, "Hi");
  assert.match(inner("heart").querySelector("path").getAttribute("d"), /^M50 100 C41\.6667 89\.0244 0 63\.4146 0 31\.7073 .* Z$/);
  assert.equal(inner("plain").querySelectorAll("path").length, 1);
  const compound = inner("compound").querySelectorAll("svg > path");
  assert.deepEqual([compound.length, compound[0].getAttribute("fill-rule")], [1, "evenodd"]);
  const masked = inner("subtract").querySelector("svg > path");
  assert.match(masked.getAttribute("mask"), /^url\(#tarvo-path-mask-subtract-[0-9a-z]+\)$/);
  assert.equal(masked.getAttribute("stroke"), "none");
  assert.equal(inner("subtract").querySelectorAll("mask path").length, 2);
  assert.equal(inner("doc").querySelector("svg").getAttribute("viewBox"), "2 2 96 83");
  assert.equal(inner("doc").querySelector(".flowchart-text").textContent, "Process");
  const markers = [...inner("line").querySelectorAll(".line-marker")].map((marker) => marker.className);
  assert.deepEqual(markers, ["line-marker start marker-circle", "line-marker end marker-arrow"]);
  assert.equal(inner("line").querySelector(".line-marker").style.getPropertyValue("--line-marker-size"), "16px");
  const link = outer("link");
  assert.deepEqual([link.style.left, link.style.width, link.style.height], ["100px", "200px", "20px"]);
  const route = inner("link").querySelector("svg > path");
  assert.equal(route.getAttribute("d"), "M 0 10 H 100 V 10 H 200");
  assert.equal(route.getAttribute("marker-start"), route.getAttribute("marker-end"));
});
