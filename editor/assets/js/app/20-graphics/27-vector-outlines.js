// Every shape as an editable node list, for turning it into a path: the polygons from the graphics
// kit's table, the oval and rounded rectangles from the shared core, and the heart's nodes. Shapes live
// in a 0 to 100 view box stretched over the object's box.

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

// ---- helpers

function shapeOutlinePoints(kind) {
  return Object.prototype.hasOwnProperty.call(SHAPE_POINTS, kind) ? SHAPE_POINTS[kind] : "";
}
