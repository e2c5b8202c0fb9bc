// Draw gestures: the box or line a drag spans, its live preview, and what the new object takes when
// the drag ends.

const LINE_LIKE_TYPES = freezeList(["line", "arrow", "connector"]);
const DRAW_BOX_MARKUP = '<span class="tarvo-graphics-draw-box"></span>';

function shapeDrawBounds(start, current, { lockAspect = false, minWidth = 1, minHeight = 1 } = {}) {
  const from = point(start);
  const to = point(current);
  let dx = to.x - from.x;
  let dy = to.y - from.y;
  if (lockAspect) {
    const side = Math.max(Math.abs(dx), Math.abs(dy));
    dx = (dx < 0 ? -1 : 1) * side;
    dy = (dy < 0 ? -1 : 1) * side;
  }
  return rect(Math.min(from.x, from.x + dx), Math.min(from.y, from.y + dy), Math.max(minWidth, Math.abs(dx)), Math.max(minHeight, Math.abs(dy)));
}

function createShapeDrawSession(kind, start, { minDrag = 4 } = {}) {
  return newDrawSession("shape", normalizeShapeType(kind), start, { minDrag });
}

function updateShapeDrawSession(session, current, options = {}) {
  session.current = point(current);
  session.bounds = shapeDrawBounds(session.start, session.current, options);
  session.moved = distance(session.start, session.current) >= session.minDrag;
  return session.bounds;
}

function snappedEndpoint(start, current, snap = false, snapStep = 45) {
  const from = point(start);
  const to = point(current);
  if (!snap) return to;
  const length = distance(from, to);
  if (length === 0) return from;
  const step = radians(Math.max(1, num(snapStep, 45)));
  const angle = Math.round(Math.atan2(to.y - from.y, to.x - from.x) / step) * step;
  return { x: from.x + Math.cos(angle) * length, y: from.y + Math.sin(angle) * length };
}

function lineGeometryFromPoints(start, current, { snap = false, snapStep = 45, lineWidth = 3, minLength = 1 } = {}) {
  const from = point(start);
  const end = snappedEndpoint(from, current, snap, snapStep);
  const length = Math.max(num(minLength, 1), distance(from, end));
  const rotation = wrapAngle((Math.atan2(end.y - from.y, end.x - from.x) * 180) / Math.PI);
  const height = Math.max(1, num(lineWidth, 3));
  const cx = (from.x + end.x) / 2;
  const cy = (from.y + end.y) / 2;
  const bounds = rect(cx - length / 2, cy - height / 2, length, height);
  return { start: from, end, length, rotation, left: bounds.left, top: bounds.top, width: length, height, cx, cy, bounds };
}

function createPrimitiveDrawSession(type, start, options = {}) {
  const settings = isRecord(options) ? options : {};
  const drawType = canonicalDrawType(type) || "shape";
  const kind = drawType === "shape" ? normalizeShapeType(firstDefined(settings.shapeType, settings.kind)) : "";
  return newDrawSession(drawType, kind, start, settings);
}

function updatePrimitiveDrawSession(session, current, options = {}) {
  const settings = isRecord(options) ? options : {};
  if (session.type === "shape") {
    updateShapeDrawSession(session, current, settings);
  } else if (LINE_LIKE_TYPES.includes(session.type)) {
    const snap = settings.snap === true || settings.lockAngle === true;
    const geometry = lineGeometryFromPoints(session.start, current, { snap, snapStep: settings.snapStep || 45, lineWidth: session.lineWidth });
    session.geometry = geometry;
    session.current = geometry.end;
    session.bounds = geometry.bounds;
    session.moved = distance(session.start, session.current) >= session.minDrag;
  } else {
    session.current = point(current);
    session.bounds = shapeDrawBounds(session.start, session.current, settings);
    session.moved = distance(session.start, session.current) >= session.minDrag;
  }
  return session;
}

function shapeDrawPreviewMarkup(kind) {
  return `${shapeSvgMarkup(kind, { fill: "currentColor", stroke: "currentColor", strokeWidth: 1.5 })}${DRAW_BOX_MARKUP}`;
}

function primitiveDrawPreviewMarkup(type, options = {}) {
  const settings = isRecord(options) ? options : {};
  const drawType = canonicalDrawType(type) || "shape";
  if (drawType === "shape") return shapeDrawPreviewMarkup(firstDefined(settings.shapeType, settings.kind));
  if (drawType === "text") return `<span class="tarvo-primitive-text-preview"></span>${DRAW_BOX_MARKUP}`;
  const head = drawType === "line" ? "" : '<polygon points="96,50 84,43 84,57" fill="currentColor"/>';
  return '<svg class="tarvo-primitive-line-preview" viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="true">'
    + '<line x1="2" y1="50" x2="94" y2="50" stroke="currentColor" stroke-width="2" vector-effect="non-scaling-stroke"/>'
    + `${head}</svg>${DRAW_BOX_MARKUP}`;
}

function updateShapeDrawPreview(node, bounds) {
  if (!node || !node.style || !isRecord(bounds)) return node;
  const box = boxEdges(bounds);
  node.style.left = `${box.left}px`;
  node.style.top = `${box.top}px`;
  node.style.width = `${Math.max(1, box.width)}px`;
  node.style.height = `${Math.max(1, box.height)}px`;
  return node;
}

function updatePrimitiveDrawPreview(node, sessionOrBounds) {
  if (!node || !node.style || !isRecord(sessionOrBounds)) return node;
  const session = isRecord(sessionOrBounds.bounds) ? sessionOrBounds : null;
  updateShapeDrawPreview(node, session ? session.bounds : sessionOrBounds);
  const geometry = session && isRecord(session.geometry) ? session.geometry : null;
  node.style.transform = geometry ? `rotate(${geometry.rotation}deg)` : "";
  return node;
}

function primitiveObjectPatch(session) {
  if (!isRecord(session)) return null;
  const box = boxEdges(session.bounds || rect(0, 0, 1, 1));
  const patch = { x: box.left, y: box.top, width: box.width, height: box.height };
  if (!LINE_LIKE_TYPES.includes(session.type)) {
    return session.type === "shape" ? { ...patch, shapeType: normalizeShapeType(session.kind) } : patch;
  }
  const geometry = session.geometry || lineGeometryFromPoints(session.start, session.current, { lineWidth: session.lineWidth });
  const lineBox = { x: geometry.left, y: geometry.top, width: geometry.width, height: geometry.height };
  if (session.type === "connector") return { ...lineBox, rotation: 0, start: { ...geometry.start }, end: { ...geometry.end } };
  return { ...lineBox, rotation: geometry.rotation, lineKind: session.type === "arrow" ? "arrow" : "line" };
}

function canonicalDrawType(value) {
  const type = canonicalGraphicType(value);
  return type && OBJECT_UX_DRAW_TYPES.includes(type) ? type : null;
}

function newDrawSession(type, kind, start, options) {
  const from = point(start);
  return {
    type,
    kind,
    start: from,
    current: { ...from },
    bounds: rect(from.x, from.y, 1, 1),
    geometry: null,
    lineWidth: Math.max(1, num(options.lineWidth, 3)),
    minDrag: num(options.minDrag, 4),
    moved: false,
  };
}

function distance(a, b) {
  return Math.hypot(b.x - a.x, b.y - a.y);
}
