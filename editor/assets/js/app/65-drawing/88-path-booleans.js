// Boolean operations on closed shapes and paths: the operands are flattened to polygons in page pixels,
// the host's polygon engine combines them, and the result rings become one compound path with smooth
// nodes where the outline turns gently. The operands are replaced only once a visible result exists.

const BOOLEAN_OPERATIONS = Object.freeze({
  union: ["booleanUnion", "Union"], subtract: ["booleanSubtract", "Subtract"],
  intersect: ["booleanIntersect", "Intersect"], exclude: ["booleanExclude", "Exclude"],
});
const BOOLEAN_ENGINE_UNAVAILABLE = "BOOLEAN_ENGINE_UNAVAILABLE";
const RING_MIN_AREA = 0.01;
const RESULT_MERGE_DISTANCE = 0.03;
const RESULT_TOLERANCE = 0.18;
const SMOOTH_TURN_MIN = 0.65;
const SMOOTH_TURN_MAX = 28;

// The kinds a path operation takes: whether an object of it can be an operand, its outline's parts on
// the canvas, and whether those parts are a compound or Boolean path of their own to resolve first.
const PATH_OPERANDS_BY_KIND = new Map([
  ["shape", { eligible: () => true, subpaths: shapeCanvasSubpaths, resolves: false }],
  ["path", { eligible: closedPathOperand, subpaths: objectPathCanvasSubpaths, resolves: true }],
]);

function booleanPathEligible(object) {
  if (!ruleIsRecord(object) || object.locked === true) return false;
  const operand = PATH_OPERANDS_BY_KIND.get(object.type);
  return Boolean(operand && operand.eligible(object));
}

function closedPathOperand(object) {
  const core = presentationCore();
  const parts = core.pathSubpaths(core.normalizePathContent(core.clone(ruleIsRecord(object.content) ? object.content : {})));
  return parts.length > 0 && parts.every((part) => part.closed === true && part.nodes.length >= 3);
}

function canBooleanPathSelection(objects = selectedObjects()) {
  return Array.isArray(objects) && objects.length >= 2 && objects.every(booleanPathEligible);
}

function applyBooleanPathOperation(operation) {
  if (!BOOLEAN_OPERATIONS[operation]) return false;
  const operands = orderByZ(selectedObjects());
  if (!canBooleanPathSelection(operands)) {
    editorSeams.showToast(ruleText("booleanPathSelectionHelp", "Select at least two unlocked closed Shapes or Paths."), "error");
    return false;
  }
  const engine = booleanEngine();
  let result;
  try {
    const geometries = operands.map((object) => operandGeometry(object, engine));
    if (geometries.some((geometry) => !geometry.length)) {
      editorSeams.showToast(ruleText("booleanPathGeometryInvalid", "The selected objects could not be converted to Boolean geometry."), "error");
      return false;
    }
    result = requireEngine(engine)(operation, geometries);
  } catch (error) {
    showBooleanFailure(error);
    return false;
  }
  return replaceWithBooleanResult(operation, operands, result);
}

// ---- operands

// The polygons of one operand; compound and Boolean paths are resolved with the engine first.
function operandGeometry(object, engine) {
  const objects = activeObjects();
  const operand = PATH_OPERANDS_BY_KIND.get(object.type);
  const parts = operand.subpaths(object, objects);
  const rings = parts.filter((part) => part.closed && part.nodes.length >= 3).map((part) => booleanRing(flattenSubpath(part, true))).filter(Boolean);
  const content = ruleIsRecord(object.content) ? object.content : {};
  if (operand.resolves && content.pathType === "compound" && rings.length > 1) {
    return requireEngine(engine)("exclude", rings.map((ring) => [[ring]]));
  }
  if (operand.resolves && content.pathType === "boolean" && rings.length > 1) {
    const own = BOOLEAN_OPERATIONS[content.booleanOperation] ? content.booleanOperation : "union";
    return requireEngine(engine)(own, rings.map((ring) => [[ring]]));
  }
  return rings.map((ring) => [ring]);
}

function shapeCanvasSubpaths(object, objects = activeObjects()) {
  const kind = ruleIsRecord(object.content) ? documentText(object.content.shapeType) || "rectangle" : "rectangle";
  const outline = shapePathSubpath(kind, ruleIsRecord(object.style) ? object.style : {}, { width: object.width, height: object.height });
  return placeSubpathsOnPage(object, [{ ...outline, closed: true, hole: false, polygonIndex: 0 }], objects);
}

// A closed ring of [x, y] pairs, its first pair repeated at the end, or null when it encloses nothing.
function booleanRing(points) {
  if (points.length < 3 || Math.abs(ringArea(points)) < RING_MIN_AREA) return null;
  const pairs = points.map((point) => [point.x, point.y]);
  return [...pairs, [...pairs[0]]];
}

function booleanEngine() {
  const bridge = desktopBridge();
  return bridge ? bridge.booleanPolygons.bind(bridge) : null;
}

function requireEngine(engine) {
  if (engine) return engine;
  const error = new Error("Polygon Boolean engine is unavailable.");
  error.code = BOOLEAN_ENGINE_UNAVAILABLE;
  throw error;
}

function showBooleanFailure(error) {
  const message = error && error.message ? String(error.message) : "";
  const unavailable = (error && error.code === BOOLEAN_ENGINE_UNAVAILABLE) || /boolean geometry engine is not installed|polygon boolean engine is unavailable/i.test(message);
  if (unavailable) {
    editorSeams.showToast(ruleText("booleanPathEngineUnavailable",
      "Boolean geometry engine is unavailable. Restart the program so that its runtime dependencies can be installed."), "error");
    return;
  }
  warnQuietly("Boolean operation", error);
  editorSeams.showToast(ruleText("booleanPathOperationFailed", "Boolean operation failed: {message}", { message: message || "Unknown geometry error" }), "error");
}

// ---- the result

function replaceWithBooleanResult(operation, operands, result) {
  const subpaths = [];
  (Array.isArray(result) ? result : []).forEach((polygon, polygonIndex) => {
    (Array.isArray(polygon) ? polygon : []).forEach((ring, ringIndex) => {
      const points = mergeNearPoints((Array.isArray(ring) ? ring : []).filter(Array.isArray).map(([x, y]) => ({ x: Number(x), y: Number(y) })), FLATTEN_MERGE_DISTANCE);
      const simple = simplifyResultRing(points);
      if (simple.length < 3 || Math.abs(ringArea(simple)) < RING_MIN_AREA) return;
      const nodes = ringToPathNodes(simple);
      if (nodes.length >= 3) subpaths.push({ closed: true, hole: ringIndex > 0, polygonIndex, nodes });
    });
  });
  const bounds = subpaths.length ? pathGeometryBounds(subpaths) : null;
  if (!bounds) {
    editorSeams.showToast(ruleText("booleanPathEmptyResult", "Boolean operation produced no visible result."), "error");
    return false;
  }
  const width = Math.max(1, bounds.width);
  const height = Math.max(1, bounds.height);
  const path = defaultObject("path");
  Object.assign(path, { x: bounds.left, y: bounds.top, width, height });
  path.z = Math.max(...operands.map((object) => ruleNumber(object.z, 0)));
  path.content = {
    pathType: "compound", closed: true, booleanOperation: "", nodes: [],
    subpaths: subpaths.map((part) => ({
      ...part,
      nodes: part.nodes.map((node) => ({
        x: ((node.x - bounds.left) / width) * 100, y: ((node.y - bounds.top) / height) * 100,
        inX: (node.inX / width) * 100, inY: (node.inY / height) * 100, outX: (node.outX / width) * 100, outY: (node.outY / height) * 100,
        smooth: node.smooth,
      })),
    })),
  };
  path.style = { ...path.style, ...booleanResultStyle(operands[operands.length - 1]) };
  const doomed = new Set(operands.map((object) => object.id));
  const objects = activeObjects();
  performEdit(() => {
    const kept = objects.filter((object) => !doomed.has(object.id));
    objects.splice(0, objects.length, ...kept, path);
    setSelection([path.id], path.id);
  });
  const [key, english] = BOOLEAN_OPERATIONS[operation];
  editorSeams.showToast(ruleText("booleanPathCreated", "{operation} path created", { operation: ruleText(key, english) }), "success");
  return true;
}

function booleanResultStyle(top) {
  const style = ruleIsRecord(top.style) ? top.style : {};
  const copy = presentationCore().clone;
  const fill = {
    fillType: style.fillType || "color", fill: style.fill || "#e8eef2",
    fillImageSrc: documentText(style.fillImageSrc), fillImageFileName: documentText(style.fillImageFileName), fillImageFit: style.fillImageFit || "cover",
  };
  for (const [key, value] of Object.entries(style)) {
    if (key.startsWith("gradient")) fill[key] = copy(value);
  }
  return {
    ...fill,
    borderColor: style.borderColor || "#667085",
    borderWidth: ruleClamp(ruleNumber(style.borderWidth, 0), 0, 40),
    lineStyle: style.lineStyle || "solid",
    lineJoin: style.lineJoin || "round",
    lineCap: style.lineCap || "round",
  };
}

// Cut at the point farthest from the first, both halves simplified, then nearly straight points removed.
function simplifyResultRing(source) {
  const points = mergeNearPoints(source, RESULT_MERGE_DISTANCE);
  if (points.length <= 3) return points;
  let cut = 1;
  points.forEach((point, index) => {
    if (Math.hypot(point.x - points[0].x, point.y - points[0].y) > Math.hypot(points[cut].x - points[0].x, points[cut].y - points[0].y)) cut = index;
  });
  const first = simplifyPolyline(points.slice(0, cut + 1), RESULT_TOLERANCE);
  const second = simplifyPolyline([...points.slice(cut), points[0]], RESULT_TOLERANCE);
  let ring = [...first, ...second.slice(1, -1)];
  const straight = Math.max(0.025, RESULT_TOLERANCE * RESULT_TOLERANCE);
  for (let pass = 0; pass < 8 && ring.length > 3; pass += 1) {
    const kept = ring.filter((point, index) => {
      const previous = ring[(index - 1 + ring.length) % ring.length];
      const next = ring[(index + 1) % ring.length];
      return !(pointToSegmentDistance(point, previous, next) <= straight && betweenNeighbours(point, previous, next));
    });
    if (kept.length === ring.length || kept.length < 3) break;
    ring = kept;
  }
  return ring;
}

// Corner nodes, except where the outline turns gently: there the handles follow the tangent.
function ringToPathNodes(source) {
  const points = mergeNearPoints(source, FLATTEN_MERGE_DISTANCE);
  if (points.length < 3) return [];
  return points.map((point, index) => {
    const previous = points[(index - 1 + points.length) % points.length];
    const next = points[(index + 1) % points.length];
    const node = { x: point.x, y: point.y, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false };
    const incoming = Math.hypot(point.x - previous.x, point.y - previous.y);
    const outgoing = Math.hypot(next.x - point.x, next.y - point.y);
    if (incoming < 0.0001 || outgoing < 0.0001) return node;
    const turn = Math.abs(angleBetween(point.x - previous.x, point.y - previous.y, next.x - point.x, next.y - point.y));
    if (turn < SMOOTH_TURN_MIN || turn >= SMOOTH_TURN_MAX) return node;
    const tx = next.x - previous.x;
    const ty = next.y - previous.y;
    const length = Math.hypot(tx, ty) || 1;
    const reach = Math.max(0.08, (incoming + outgoing) / 5);
    const inLength = Math.min(incoming / 3, reach);
    const outLength = Math.min(outgoing / 3, reach);
    return { ...node, inX: (-tx / length) * inLength, inY: (-ty / length) * inLength, outX: (tx / length) * outLength, outY: (ty / length) * outLength, smooth: true };
  });
}

// ---- helpers

function mergeNearPoints(points, distance) {
  const kept = [];
  for (const point of points) {
    if (!Number.isFinite(point.x) || !Number.isFinite(point.y)) continue;
    const previous = kept[kept.length - 1];
    if (!previous || Math.hypot(point.x - previous.x, point.y - previous.y) > distance) kept.push(point);
  }
  if (kept.length > 1 && Math.hypot(kept[kept.length - 1].x - kept[0].x, kept[kept.length - 1].y - kept[0].y) <= distance) kept.pop();
  return kept;
}

function ringArea(points) {
  let twice = 0;
  points.forEach((point, index) => {
    const next = points[(index + 1) % points.length];
    twice += point.x * next.y - next.x * point.y;
  });
  return twice / 2;
}

function betweenNeighbours(point, previous, next) {
  const dx = next.x - previous.x;
  const dy = next.y - previous.y;
  const t = ((point.x - previous.x) * dx + (point.y - previous.y) * dy) / (dx * dx + dy * dy || 1);
  return t >= 0 && t <= 1;
}

function angleBetween(ax, ay, bx, by) {
  return (Math.atan2(ax * by - ay * bx, ax * bx + ay * by) * 180) / Math.PI;
}
