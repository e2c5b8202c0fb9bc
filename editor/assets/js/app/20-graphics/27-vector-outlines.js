// Outlines of shapes and flowchart symbols: the shape tables (joined from the graphics kit), every shape
// as an editable node list (the oval and rounded rectangles from the shared core), and the symbols' view
// boxes. Shapes live in a 0 to 100 view box stretched over the object's box.

// The heart as nodes: [x, y, inX, inY, outX, outY, smooth]. The notch at the top is a cusp, so it is a
// corner: a smooth node would straighten it on the first handle drag.
const HEART_NODES = Object.freeze([
  [50, 100, 8.3333, -10.9756, -8.3333, -10.9756, false],
  [0, 31.7073, 0, 31.7073, 0, -18.2927, true],
  [29.7619, 0, -16.6667, 0, 9.5238, 0, true],
  [50, 13.4146, -3.5714, -8.5366, 3.5714, -8.5366, false],
  [70.2381, 0, -9.5238, 0, 16.6667, 0, true],
  [100, 31.7073, 0, -18.2927, 0, 31.7073, true],
]);
const FLOWCHART_SYMBOLS = Object.freeze({
  process: Object.freeze({ tag: "rect", attrs: { x: 2, y: 2, width: 96, height: 96, rx: 4 }, viewBox: "2 2 96 96" }),
  decision: Object.freeze({ tag: "polygon", attrs: { points: "50,2 98,50 50,98 2,50" }, viewBox: "2 2 96 96" }),
  terminator: Object.freeze({ tag: "rect", attrs: { x: 2, y: 10, width: 96, height: 80, rx: 40 }, viewBox: "2 10 96 80" }),
  data: Object.freeze({ tag: "polygon", attrs: { points: "18,2 98,2 82,98 2,98" }, viewBox: "2 2 96 96" }),
  document: Object.freeze({ tag: "path", attrs: { d: "M2 2 H98 V77 C83 68 70 91 51 82 C33 73 20 92 2 82 Z" }, viewBox: "2 2 96 83" }),
  database: Object.freeze({
    tag: "path",
    attrs: { d: "M8 18 C8 8 27 2 50 2 C73 2 92 8 92 18 V82 C92 92 73 98 50 98 C27 98 8 92 8 82 Z M8 18 C8 28 27 34 50 34 C73 34 92 28 92 18", "fill-rule": "evenodd" },
    viewBox: "8 2 84 96",
  }),
});

function roundedRectangleSubpath(style, geometry) {
  const box = ruleIsRecord(geometry) ? geometry : {};
  return presentationCore().roundedRectangleSubpath(style, box.width, box.height);
}

function shapePathSubpath(kind, style, geometry) {
  const core = presentationCore();
  if (kind === "oval") return core.ovalSubpath();
  if (kind === "heart") {
    return {
      closed: true,
      nodes: HEART_NODES.map(([x, y, inX, inY, outX, outY, smooth]) => core.normalizePathNode({ x, y, inX, inY, outX, outY, smooth })),
    };
  }
  const points = shapeOutlinePoints(kind);
  if (points) {
    const nodes = points.trim().split(/\s+/).map((pair) => {
      const [x, y] = pair.split(",").map(Number);
      return core.normalizePathNode({ x, y });
    });
    return { closed: true, nodes };
  }
  return roundedRectangleSubpath(style, geometry);
}

function flowchartShapeNode(kind) {
  const symbol = FLOWCHART_SYMBOLS[kind] || FLOWCHART_SYMBOLS.process;
  return setSvgAttributes(svgNode(symbol.tag), symbol.attrs);
}

function flowchartViewBox(kind) {
  return (FLOWCHART_SYMBOLS[kind] || FLOWCHART_SYMBOLS.process).viewBox;
}

// ---- helpers

function shapeOutlinePoints(kind) {
  return Object.prototype.hasOwnProperty.call(SHAPE_POINTS, kind) ? SHAPE_POINTS[kind] : "";
}

function shapeOutlinePath(kind) {
  return Object.prototype.hasOwnProperty.call(SHAPE_PATHS, kind) ? SHAPE_PATHS[kind] : "";
}
