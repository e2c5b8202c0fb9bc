// Box arithmetic in page pixels: object and selection boxes (plain and rotated), scaling and turning a
// multi-selection, resizing from handles, and rotation from a pointer drag. Positions are top-left
// corners; rotation is in degrees, clockwise on screen, about the object's centre.

function rect(left, top, width, height) {
  const x = num(left, 0);
  const y = num(top, 0);
  const w = Math.max(0, num(width, 0));
  const h = Math.max(0, num(height, 0));
  return { left: x, top: y, width: w, height: h, right: x + w, bottom: y + h, cx: x + w / 2, cy: y + h / 2 };
}

function unionBounds(items) {
  const boxes = (Array.isArray(items) ? items : []).filter(isRecord).map(boxEdges);
  if (!boxes.length) return null;
  const left = Math.min(...boxes.map((box) => box.left));
  const top = Math.min(...boxes.map((box) => box.top));
  const right = Math.max(...boxes.map((box) => box.right));
  const bottom = Math.max(...boxes.map((box) => box.bottom));
  return rect(left, top, right - left, bottom - top);
}

function objectBounds(object, getPosition) {
  const position = objectPosition(object, getPosition);
  return rect(position.x, position.y, object.width, object.height);
}

function visualObjectBounds(object, getPosition) {
  const box = objectBounds(object, getPosition);
  const turn = radians(num(object.rotation, 0));
  const cos = Math.abs(Math.cos(turn));
  const sin = Math.abs(Math.sin(turn));
  const width = box.width * cos + box.height * sin;
  const height = box.width * sin + box.height * cos;
  return rect(box.cx - width / 2, box.cy - height / 2, width, height);
}

function selectionBounds(objects, { getPosition, visual = false } = {}) {
  const boxes = (Array.isArray(objects) ? objects : []).filter(isRecord)
    .map((object) => (visual ? visualObjectBounds(object, getPosition) : objectBounds(object, getPosition)));
  return unionBounds(boxes);
}

function selectionTransformSnapshot(objects, { getPosition, getSize, getRotation, getExtra } = {}) {
  return (Array.isArray(objects) ? objects : []).filter(isRecord).map((object) => {
    const position = objectPosition(object, getPosition);
    const size = typeof getSize === "function" ? getSize(object) || {} : object;
    const extra = typeof getExtra === "function" ? getExtra(object) : undefined;
    return {
      object,
      x: position.x,
      y: position.y,
      width: Math.max(1, num(size.width, 1)),
      height: Math.max(1, num(size.height, 1)),
      rotation: num(typeof getRotation === "function" ? getRotation(object) : object.rotation, 0),
      extra: extra === undefined ? null : extra,
    };
  });
}

function snapshotBounds(snapshot) {
  return unionBounds((Array.isArray(snapshot) ? snapshot : []).map((item) => rect(item.x, item.y, item.width, item.height)));
}

function applySelectionTransformSnapshot(snapshot, sourceBounds, targetBounds, { setPosition, setSize, minWidth = 1, minHeight = 1, onScale } = {}) {
  if (!Array.isArray(snapshot) || !snapshot.length || !isRecord(sourceBounds) || !isRecord(targetBounds)) return null;
  const source = boxEdges(sourceBounds);
  const target = boxEdges(targetBounds);
  const sx = source.width === 0 ? 1 : target.width / source.width;
  const sy = source.height === 0 ? 1 : target.height / source.height;
  for (const item of snapshot) {
    const x = target.left + (item.x - source.left) * sx;
    const y = target.top + (item.y - source.top) * sy;
    const width = Math.max(minWidth, item.width * sx);
    const height = Math.max(minHeight, item.height * sy);
    if (typeof setSize === "function") setSize(item.object, width, height, item, { sx, sy });
    else Object.assign(item.object, { width, height });
    if (typeof setPosition === "function") setPosition(item.object, x, y, item, { sx, sy });
    else Object.assign(item.object, { x, y });
    if (typeof onScale === "function") onScale(item.object, item, { sx, sy, x, y, width, height });
  }
  return { sx, sy, bounds: rect(target.left, target.top, target.width, target.height) };
}

function applySelectionRotationSnapshot(snapshot, sourceBounds, delta, { setPosition, setRotation } = {}) {
  if (!Array.isArray(snapshot) || !snapshot.length || !isRecord(sourceBounds)) return null;
  const source = boxEdges(sourceBounds);
  const turn = num(delta, 0);
  const pivot = { x: source.left + source.width / 2, y: source.top + source.height / 2 };
  for (const item of snapshot) {
    const centre = rotatePoint({ x: item.x + item.width / 2, y: item.y + item.height / 2 }, pivot, turn);
    const x = centre.x - item.width / 2;
    const y = centre.y - item.height / 2;
    const rotation = item.rotation + turn;
    if (typeof setPosition === "function") setPosition(item.object, x, y, item);
    else Object.assign(item.object, { x, y });
    if (typeof setRotation === "function") setRotation(item.object, rotation, item);
    else item.object.rotation = rotation;
  }
  return { delta: turn };
}

function multiResizeBounds(handle, source, dx, dy, { lockAspect = false, minWidth = 20, minHeight = 20, snapX, snapY } = {}) {
  const name = handleName(handle);
  const box = boxEdges(source);
  let { left, top, right, bottom } = box;
  const moveX = num(dx, 0);
  const moveY = num(dy, 0);
  if (name.includes("w")) left = snapEdge(snapX, Math.min(right - minWidth, left + moveX), "left");
  if (name.includes("e")) right = snapEdge(snapX, Math.max(left + minWidth, right + moveX), "right");
  if (name.includes("n")) top = snapEdge(snapY, Math.min(bottom - minHeight, top + moveY), "top");
  if (name.includes("s")) bottom = snapEdge(snapY, Math.max(top + minHeight, bottom + moveY), "bottom");
  if (lockAspect && name.length === 2 && box.width > 0 && box.height > 0) {
    const ratio = box.width / box.height;
    const w = Math.max(minWidth, right - left);
    const h = Math.max(minHeight, bottom - top);
    const widthLeads = Math.abs(w / box.width - 1) >= Math.abs(h / box.height - 1);
    const width = widthLeads ? w : h * ratio;
    const height = width / ratio;
    if (name.includes("w")) left = right - width;
    else right = left + width;
    if (name.includes("n")) top = bottom - height;
    else bottom = top + height;
  }
  return rect(left, top, Math.max(minWidth, right - left), Math.max(minHeight, bottom - top));
}

function localPointerDelta(dx, dy, rotation) {
  const turn = radians(num(rotation, 0));
  const x = num(dx, 0);
  const y = num(dy, 0);
  return { dx: x * Math.cos(turn) + y * Math.sin(turn), dy: -x * Math.sin(turn) + y * Math.cos(turn) };
}

function resizeBounds(initial, handle = "se", dx, dy, { lockAspect = false, minWidth = 10, minHeight = 10 } = {}) {
  const source = isRecord(initial) ? initial : {};
  const name = handleName(handle);
  const x = num(firstDefined(source.left, source.x), 0);
  const y = num(firstDefined(source.top, source.y), 0);
  const w = Math.max(minWidth, num(source.width, 0));
  const h = Math.max(minHeight, num(source.height, 0));
  const moveX = num(dx, 0);
  const moveY = num(dy, 0);
  if (lockAspect && name.length === 2) {
    const ratio = w / h;
    const signX = name.includes("e") ? 1 : -1;
    const signY = name.includes("s") ? 1 : -1;
    const sx = (w + signX * moveX) / w;
    const sy = (h + signY * moveY) / h;
    const scale = Math.abs(sx - 1) >= Math.abs(sy - 1) ? sx : sy;
    let width = Math.max(minWidth, w * scale);
    const height = Math.max(minHeight, width / ratio);
    if (height === minHeight) width = Math.max(minWidth, height * ratio);
    return rect(signX > 0 ? x : x + w - width, signY > 0 ? y : y + h - height, width, height);
  }
  let left = x;
  let top = y;
  let width = w;
  let height = h;
  if (name.includes("e")) width = Math.max(minWidth, w + moveX);
  if (name.includes("s")) height = Math.max(minHeight, h + moveY);
  if (name.includes("w")) {
    width = Math.max(minWidth, w - moveX);
    left = x + w - width;
  }
  if (name.includes("n")) {
    height = Math.max(minHeight, h - moveY);
    top = y + h - height;
  }
  return rect(left, top, width, height);
}

function resizeObjectBounds(initial, handle, dx, dy, { rotation = 0, lockAspect, minWidth, minHeight } = {}) {
  const local = localPointerDelta(dx, dy, rotation);
  return resizeBounds(initial, handle, local.dx, local.dy, { lockAspect, minWidth, minHeight });
}

function aspectLockedObjectResize(initial, handle, dx, dy, minSize = 20) {
  const source = isRecord(initial) ? initial : {};
  const name = handleName(handle);
  const x = num(firstDefined(source.x, source.left), 0);
  const y = num(firstDefined(source.y, source.top), 0);
  const w = Math.max(1, num(source.width, 1));
  const h = Math.max(1, num(source.height, 1));
  const rotation = num(source.rotation, 0);
  const ratio = Math.max(0.01, w / h);
  const local = localPointerDelta(dx, dy, rotation);
  const signX = name.includes("e") ? 1 : -1;
  const signY = name.includes("s") ? 1 : -1;
  const scaleX = (w + signX * local.dx) / w;
  const scaleY = (h + signY * local.dy) / h;
  const lead = Math.abs(scaleX - 1) >= Math.abs(scaleY - 1) ? scaleX : scaleY;
  const scale = Math.max(lead, num(minSize, 20) / w, num(minSize, 20) / h);
  const width = w * scale;
  const height = width / ratio;
  const shift = rotatePoint({ x: (signX * (width - w)) / 2, y: (signY * (height - h)) / 2 }, { x: 0, y: 0 }, rotation);
  const cx = x + w / 2 + shift.x;
  const cy = y + h / 2 + shift.y;
  return { x: cx - width / 2, y: cy - height / 2, width, height };
}

function rotationDelta(center, start, current, startRotation, { snap = false, snapStep = 15 } = {}) {
  const pivot = point(center);
  const from = point(start);
  const to = point(current);
  const a = Math.atan2(from.y - pivot.y, from.x - pivot.x);
  const b = Math.atan2(to.y - pivot.y, to.x - pivot.x);
  let value = wrapAngle(num(startRotation, 0) + ((b - a) * 180) / Math.PI);
  if (snap) {
    const step = Math.max(1, num(snapStep, 15));
    value = Math.round(value / step) * step;
  }
  return roundTo(value, 1);
}

function objectPosition(object, getPosition) {
  const position = typeof getPosition === "function" ? getPosition(object) : null;
  return isRecord(position) ? point(position) : { x: num(object.x, 0), y: num(object.y, 0) };
}

// A box given by its edges, or by its size where an edge is missing.
function boxEdges(box) {
  const left = num(firstDefined(box.left, box.x), 0);
  const top = num(firstDefined(box.top, box.y), 0);
  const right = box.right !== undefined ? num(box.right, left) : left + Math.max(0, num(box.width, 0));
  const bottom = box.bottom !== undefined ? num(box.bottom, top) : top + Math.max(0, num(box.height, 0));
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

function rotatePoint(value, pivot, degrees) {
  const turn = radians(degrees);
  const dx = value.x - pivot.x;
  const dy = value.y - pivot.y;
  return { x: pivot.x + dx * Math.cos(turn) - dy * Math.sin(turn), y: pivot.y + dx * Math.sin(turn) + dy * Math.cos(turn) };
}

function handleName(handle) {
  return String(handle === undefined || handle === null || handle === "" ? "se" : handle).toLowerCase();
}

function snapEdge(snap, value, edge) {
  if (typeof snap !== "function") return value;
  return num(snap(value, edge), value);
}
