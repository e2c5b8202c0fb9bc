// Path geometry in page pixels: a path's subpaths placed on the page (box, flips, rotation, parents),
// flattening of Bézier subpaths into polylines, and the distance of a point to a flattened stroke.
// The eraser and the Boolean operations measure with these rather than with the browser's stroke
// hit test, which ignores non-scaling strokes in a stretched view box in some engines.

const FLATTEN_TOLERANCE = 0.18;
const FLATTEN_MAX_DEPTH = 11;
const FLATTEN_MERGE_DISTANCE = 0.012;

// The subpaths of a path object with nodes and handles in page pixels.
function objectPathCanvasSubpaths(object, objects = activeObjects()) {
  if (!ruleIsRecord(object)) return [];
  const core = presentationCore();
  const content = core.normalizePathContent(core.clone(ruleIsRecord(object.content) ? object.content : {}));
  return placeSubpathsOnPage(object, core.pathSubpaths(content), objects);
}

// Subpaths in per cent of an object's box, placed where the object draws them on the page.
function placeSubpathsOnPage(object, parts, objects) {
  const width = Math.max(0.001, ruleNumber(object.width, 1));
  const height = Math.max(0.001, ruleNumber(object.height, 1));
  const style = ruleIsRecord(object.style) ? object.style : {};
  const sx = style.flipX === true ? -1 : 1;
  const sy = style.flipY === true ? -1 : 1;
  const origin = absolutePosition(object, objects);
  const centre = { x: origin.x + width / 2, y: origin.y + height / 2 };
  const turn = (ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const cos = Math.cos(turn);
  const sin = Math.sin(turn);
  const vector = (x, y) => ({ x: x * cos - y * sin, y: x * sin + y * cos });
  const place = (x, y) => {
    const local = vector(sx * ((x / 100) * width - width / 2), sy * ((y / 100) * height - height / 2));
    return { x: centre.x + local.x, y: centre.y + local.y };
  };
  const handle = (x, y) => vector(sx * (ruleNumber(x, 0) / 100) * width, sy * (ruleNumber(y, 0) / 100) * height);
  return parts.map((part) => ({
    closed: part.closed === true,
    hole: part.hole === true,
    polygonIndex: part.polygonIndex || 0,
    nodes: part.nodes.map((node) => {
      const at = place(ruleNumber(node.x, 0), ruleNumber(node.y, 0));
      const inHandle = handle(node.inX, node.inY);
      const outHandle = handle(node.outX, node.outY);
      return { x: at.x, y: at.y, inX: inHandle.x, inY: inHandle.y, outX: outHandle.x, outY: outHandle.y, smooth: node.smooth === true };
    }),
  }));
}

// The polyline of a subpath: node 0, then the end of every segment, curved segments subdivided until
// their control points lie within 0.18 of the chord; near-duplicate points are dropped.
function flattenSubpath(part, closed = part.closed === true) {
  const nodes = Array.isArray(part.nodes) ? part.nodes : [];
  if (!nodes.length) return [];
  const points = [{ x: nodes[0].x, y: nodes[0].y }];
  const segments = nodes.length - 1 + (closed && nodes.length > 1 ? 1 : 0);
  for (let index = 0; index < segments; index += 1) {
    const from = nodes[index];
    const to = nodes[(index + 1) % nodes.length];
    const c1 = { x: from.x + ruleNumber(from.outX, 0), y: from.y + ruleNumber(from.outY, 0) };
    const c2 = { x: to.x + ruleNumber(to.inX, 0), y: to.y + ruleNumber(to.inY, 0) };
    const curved = c1.x !== from.x || c1.y !== from.y || c2.x !== to.x || c2.y !== to.y;
    if (curved) subdivideCubic({ x: from.x, y: from.y }, c1, c2, { x: to.x, y: to.y }, 0, points);
    else points.push({ x: to.x, y: to.y });
  }
  const kept = [];
  for (const point of points) {
    const previous = kept[kept.length - 1];
    if (!previous || Math.hypot(point.x - previous.x, point.y - previous.y) > FLATTEN_MERGE_DISTANCE) kept.push(point);
  }
  if (closed && kept.length > 1) {
    const last = kept[kept.length - 1];
    if (Math.hypot(last.x - kept[0].x, last.y - kept[0].y) <= FLATTEN_MERGE_DISTANCE) kept.pop();
  }
  return kept;
}

function pointToSegmentDistance(point, a, b) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  if (length === 0) return Math.hypot(point.x - a.x, point.y - a.y);
  const t = ruleClamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length, 0, 1);
  return Math.hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy));
}

// The shortest distance from a page point to the drawn outline of a polyline.
function polylineDistance(point, polyline, closed = false) {
  if (!polyline.length) return Infinity;
  if (polyline.length === 1) return Math.hypot(point.x - polyline[0].x, point.y - polyline[0].y);
  let best = Infinity;
  const count = polyline.length - 1 + (closed ? 1 : 0);
  for (let index = 0; index < count; index += 1) {
    best = Math.min(best, pointToSegmentDistance(point, polyline[index], polyline[(index + 1) % polyline.length]));
  }
  return best;
}

// ---- helpers

function subdivideCubic(p0, p1, p2, p3, depth, out) {
  const flat = pointToSegmentDistance(p1, p0, p3) <= FLATTEN_TOLERANCE && pointToSegmentDistance(p2, p0, p3) <= FLATTEN_TOLERANCE;
  if (flat || depth >= FLATTEN_MAX_DEPTH) {
    out.push({ x: p3.x, y: p3.y });
    return;
  }
  const mid = (a, b) => ({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });
  const a = mid(p0, p1);
  const b = mid(p1, p2);
  const c = mid(p2, p3);
  const d = mid(a, b);
  const e = mid(b, c);
  const centre = mid(d, e);
  subdivideCubic(p0, a, d, centre, depth + 1, out);
  subdivideCubic(centre, e, c, p3, depth + 1, out);
}
