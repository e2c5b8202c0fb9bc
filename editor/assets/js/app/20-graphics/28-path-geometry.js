// Geometry of drawn paths: points and extrema of cubic Bézier segments, the exact bounds of a path, and
// the refit that shrinks or grows a path object's box to its drawing while the drawing stays in place
// on the page.

function cubicBezierValue(p0, p1, p2, p3, t) {
  const u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The parameters strictly between 0 and 1 at which one coordinate of the curve turns.
function cubicBezierExtrema(p0, p1, p2, p3) {
  const a = -p0 + 3 * p1 - 3 * p2 + p3;
  const b = 3 * p0 - 6 * p1 + 3 * p2;
  const c = -3 * p0 + 3 * p1;
  const roots = [];
  if (Math.abs(3 * a) < 1e-9) {
    if (Math.abs(2 * b) > 1e-9) roots.push(-c / (2 * b));
  } else {
    const discriminant = 4 * b * b - 12 * a * c;
    if (discriminant >= 0) {
      const root = Math.sqrt(discriminant);
      const first = (-2 * b + root) / (6 * a);
      const second = (-2 * b - root) / (6 * a);
      roots.push(first);
      if (Math.abs(second - first) > 1e-9) roots.push(second);
    }
  }
  return roots.filter((t) => t > 0 && t < 1);
}

function pathGeometryBounds(parts) {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  const add = (x, y) => {
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    left = Math.min(left, x);
    top = Math.min(top, y);
    right = Math.max(right, x);
    bottom = Math.max(bottom, y);
  };
  for (const part of Array.isArray(parts) ? parts : []) {
    const nodes = part && Array.isArray(part.nodes) ? part.nodes : [];
    nodes.forEach((node) => add(Number(node.x), Number(node.y)));
    const segments = nodes.length - 1 + (part.closed === true && nodes.length > 1 ? 1 : 0);
    for (let index = 0; index < segments; index += 1) {
      const from = nodes[index];
      const to = nodes[(index + 1) % nodes.length];
      const xs = bezierControls(from, to, "x");
      const ys = bezierControls(from, to, "y");
      const times = [0, 1, ...cubicBezierExtrema(...xs), ...cubicBezierExtrema(...ys)];
      times.forEach((t) => add(cubicBezierValue(...xs, t), cubicBezierValue(...ys, t)));
    }
  }
  if (left === Infinity) return null;
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

function fitPathObjectToGeometry(object) {
  if (!ruleIsRecord(object) || !objectKinds.kindCan(object, "storesNodes")) return false;
  const core = presentationCore();
  const content = core.normalizePathContent(ruleIsRecord(object.content) ? object.content : {});
  const style = ruleIsRecord(object.style) ? object.style : {};
  const oldWidth = Math.max(0.001, ruleNumber(object.width, 0));
  const oldHeight = Math.max(0.001, ruleNumber(object.height, 0));
  const parts = core.pathSubpaths(content).map((part) => scalePathPart(part, oldWidth / 100, oldHeight / 100));
  const drawn = pathGeometryBounds(parts);
  if (!drawn) return false;
  const grow = Math.max(0, ruleNumber(style.borderWidth, 3)) / 2;
  const box = { left: drawn.left - grow, top: drawn.top - grow, width: drawn.width + 2 * grow, height: drawn.height + 2 * grow };
  const near = (a, b) => Math.abs(a - b) <= 0.001;
  if (near(box.left, 0) && near(box.top, 0) && near(box.width, oldWidth) && near(box.height, oldHeight)) return false;
  const width = Math.max(1, box.width);
  const height = Math.max(1, box.height);
  const moved = parts.map((part) => ({
    ...part,
    nodes: part.nodes.map((node) => ({ ...node, x: node.x - box.left, y: node.y - box.top })),
  })).map((part) => scalePathPart(part, 100 / width, 100 / height));
  let dx = box.left + width / 2 - oldWidth / 2;
  let dy = box.top + height / 2 - oldHeight / 2;
  if (style.flipX === true) dx = -dx;
  if (style.flipY === true) dy = -dy;
  const angle = (ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const centreX = ruleNumber(object.x, 0) + oldWidth / 2 + dx * Math.cos(angle) - dy * Math.sin(angle);
  const centreY = ruleNumber(object.y, 0) + oldHeight / 2 + dx * Math.sin(angle) + dy * Math.cos(angle);
  object.x = centreX - width / 2;
  object.y = centreY - height / 2;
  object.width = width;
  object.height = height;
  if (content.pathType === "boolean" || content.pathType === "compound") {
    content.subpaths = moved;
  } else {
    content.nodes = moved[0].nodes;
    content.closed = moved[0].closed;
  }
  object.content = content;
  return true;
}

// ---- helpers

function bezierControls(from, to, axis) {
  const handle = axis === "x" ? ["outX", "inX"] : ["outY", "inY"];
  const p0 = Number(from[axis]);
  const p3 = Number(to[axis]);
  return [p0, p0 + (Number(from[handle[0]]) || 0), p3 + (Number(to[handle[1]]) || 0), p3];
}

// A part with its coordinates and handles multiplied by sx and sy; its other fields kept.
function scalePathPart(part, sx, sy) {
  return {
    closed: part.closed === true,
    hole: part.hole === true,
    polygonIndex: part.polygonIndex || 0,
    nodes: part.nodes.map((node) => ({
      x: node.x * sx, y: node.y * sy, inX: node.inX * sx, inY: node.inY * sy, outX: node.outX * sx, outY: node.outY * sy,
      smooth: node.smooth === true,
    })),
  };
}
