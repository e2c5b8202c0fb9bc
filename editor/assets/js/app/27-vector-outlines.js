// Outlines of shapes and flowchart symbols: the shape tables (joined from the graphics kit), rounded rectangles, the oval and the heart as editable node lists, and
// the symbols' view boxes. Shapes live in a 0 to 100 view box stretched over the object's box.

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
const OVAL_HANDLE = 27.614237;
const BEZIER_CIRCLE_K = 0.5522847498307936;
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

function roundedRectangleRadii(style, geometry) {
  const source = ruleIsRecord(style) ? style : {};
  const box = ruleIsRecord(geometry) ? geometry : {};
  const w = Math.max(1, ruleNumber(box.width, 300));
  const h = Math.max(1, ruleNumber(box.height, 180));
  const base = ruleNumber(source.radius, 0);
  const corner = (key) => Math.max(0, ruleNumber(source[key], base));
  const tl = corner("radiusTL");
  const tr = corner("radiusTR");
  const br = corner("radiusBR");
  const bl = corner("radiusBL");
  const limit = (length, sum) => (sum > 0 ? length / sum : Infinity);
  const scale = Math.min(1, limit(w, tl + tr), limit(w, bl + br), limit(h, tl + bl), limit(h, tr + br));
  const percent = (radius) => ({ x: (radius * scale * 100) / w, y: (radius * scale * 100) / h });
  return { tl: percent(tl), tr: percent(tr), br: percent(br), bl: percent(bl) };
}

function roundedRectangleSubpath(style, geometry) {
  const { tl, tr, br, bl } = roundedRectangleRadii(style, geometry);
  const k = BEZIER_CIRCLE_K;
  const square = [tl, tr, br, bl].every((corner) => corner.x < 0.0001 || corner.y < 0.0001);
  const node = (x, y, handles = {}) => presentationCore().normalizePathNode({ x, y, ...handles });
  if (square) return { closed: true, nodes: [node(0, 0), node(100, 0), node(100, 100), node(0, 100)] };
  return {
    closed: true,
    nodes: [
      node(tl.x, 0, { inX: -k * tl.x }),
      node(100 - tr.x, 0, { outX: k * tr.x }),
      node(100, tr.y, { inY: -k * tr.y }),
      node(100, 100 - br.y, { outY: k * br.y }),
      node(100 - br.x, 100, { inX: k * br.x }),
      node(bl.x, 100, { outX: -k * bl.x }),
      node(0, 100 - bl.y, { inY: k * bl.y }),
      node(0, tl.y, { outY: -k * tl.y }),
    ],
  };
}

function shapePathSubpath(kind, style, geometry) {
  const core = presentationCore();
  if (kind === "oval") {
    const h = OVAL_HANDLE;
    const nodes = [
      { x: 50, y: 0, inX: -h, inY: 0, outX: h, outY: 0 },
      { x: 100, y: 50, inX: 0, inY: -h, outX: 0, outY: h },
      { x: 50, y: 100, inX: h, inY: 0, outX: -h, outY: 0 },
      { x: 0, y: 50, inX: 0, inY: h, outX: 0, outY: -h },
    ];
    return { closed: true, nodes: nodes.map((node) => core.normalizePathNode({ ...node, smooth: true })) };
  }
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
