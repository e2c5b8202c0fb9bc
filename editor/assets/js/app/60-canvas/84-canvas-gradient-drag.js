// Dragging the gradient handles drawn on the selected object: an inner colour stop slides along the
// gradient, the centre, radius and angle handles reshape it. The fill and its handles are redrawn in
// place while dragging; the release makes one history step after a drag.

const GRADIENT_RADIUS_LIMITS = Object.freeze({ min: 2, max: 300 });
const GRADIENT_CENTRE_DEAD_ZONE = 0.1;

// A press on a gradient handle of an object whose gradient is edited on the canvas starts mode
// gradient-stop (an inner stop) or gradient (any other handle); answers whether it did.
function beginGradientDrag(event, handleNode) {
  const overlay = handleNode.closest(".gradient-edit-overlay");
  const object = overlay ? objectByIdInScope(overlay.dataset.gradientObject) : null;
  if (!gradientCanvasEditable(object)) return false;
  const stopIndex = handleNode.dataset.gradientStopIndex;
  const handle = handleNode.dataset.gradientHandle || "";
  if (stopIndex === undefined && !handle) return false;
  event.preventDefault();
  event.stopPropagation();
  const state = beginGesture(event, {
    mode: stopIndex === undefined ? "gradient" : "gradient-stop",
    objectId: object.id,
    handle,
    stopIndex: Number(stopIndex),
    delegate: {
      move: (moveEvent) => dragGradientHandle(state, object, moveEvent),
      up: () => {
        // Gesture step: the gradient reshaped live on the canvas; its drag is one step, recorded at the release.
        if (state.moved) commitHistory();
        renderAll(); // Gesture step: the release redraws what the drag drew in place.
      },
    },
  });
  return true;
}

// The style fields a handle sets for a pointer at `norm`, the per-cent point in the object's frame.
function gradientHandleChanges(object, handle, norm) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  const type = gradientTypeValue(style.gradientType);
  const { w, h } = gradientBox(object);
  const point = { x: (norm.x / 100) * w, y: (norm.y / 100) * h };
  if (handle === "center" && (type === "radial" || type === "diamond")) {
    return { gradientCenterX: ruleClamp(norm.x, 0, 100), gradientCenterY: ruleClamp(norm.y, 0, 100) };
  }
  const [cx, cy] = gradientCentre(style);
  const radius = (value) => ruleClamp(value, GRADIENT_RADIUS_LIMITS.min, GRADIENT_RADIUS_LIMITS.max);
  if (type === "radial" && handle === "radius-x") {
    if (style.gradientShape === "ellipse") return { gradientCustomSize: true, gradientRadiusX: radius(Math.abs(norm.x - cx)) };
    const centre = { x: (cx / 100) * w, y: (cy / 100) * h };
    const size = radius((Math.hypot(point.x - centre.x, point.y - centre.y) / Math.min(w, h)) * 100);
    return { gradientCustomSize: true, gradientRadiusX: size, gradientRadiusY: size };
  }
  if (type === "radial" && handle === "radius-y") return { gradientCustomSize: true, gradientRadiusY: radius(Math.abs(norm.y - cy)) };
  if (type === "diamond" && handle === "angle") {
    const centre = { x: (cx / 100) * w, y: (cy / 100) * h };
    if (Math.hypot(point.x - centre.x, point.y - centre.y) <= GRADIENT_CENTRE_DEAD_ZONE) return {};
    return { gradientAngle: compassAngle(centre, point) };
  }
  if (type !== "radial" && type !== "diamond" && (handle === "start" || handle === "end")) {
    const towards = compassAngle({ x: w / 2, y: h / 2 }, point);
    return { gradientAngle: handle === "end" ? towards : (towards + 180) % 360 };
  }
  return {};
}

// The offset of inner stop `index` for a pointer at `norm`, kept 1 away from its neighbours; null for
// the first and last stops, which do not move.
function gradientStopOffsetAt(object, index, norm) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  const stops = gradientStops(style, style.fill || "#f5840b");
  if (!(index > 0 && index < stops.length - 1)) return null;
  const { w, h } = gradientBox(object);
  const point = { x: (norm.x / 100) * w, y: (norm.y / 100) * h };
  let offset;
  if (gradientTypeValue(style.gradientType) === "radial") {
    const { center, radiusX } = radialGradientCanvasGeometry(object);
    offset = (Math.hypot(point.x - center.x, point.y - center.y) / Math.max(radiusX, 0.0001)) * 100;
  } else {
    const { start, end } = linearGradientCanvasPoints(object);
    const length = (end.x - start.x) ** 2 + (end.y - start.y) ** 2;
    offset = length > 0 ? (((point.x - start.x) * (end.x - start.x) + (point.y - start.y) * (end.y - start.y)) / length) * 100 : 0;
  }
  return roundTo(ruleClamp(offset, stops[index - 1].offset + 1, stops[index + 1].offset - 1), 2);
}

// ---- helpers

function dragGradientHandle(state, object, event) {
  const point = pointerToCanvas(event);
  if (!state.moved && (Math.abs(point.x - state.startX) > GESTURE_DRAG_THRESHOLD || Math.abs(point.y - state.startY) > GESTURE_DRAG_THRESHOLD)) {
    state.moved = true;
  }
  const norm = canvasPointToObjectNorm(object, point);
  if (state.mode === "gradient-stop") {
    const offset = gradientStopOffsetAt(object, state.stopIndex, norm);
    if (offset === null) return;
    const stops = gradientStops(object.style, object.style.fill || "#f5840b").map((stop) => ({ color: stop.color, offset: stop.offset }));
    stops[state.stopIndex].offset = offset;
    object.style.gradientStops = stops;
    syncGradientStops(object.style);
  } else {
    Object.assign(object.style, gradientHandleChanges(object, state.handle, norm));
  }
  refreshGradientCanvasVisual(object);
}

// The direction from one point to another: 0 points up, angles grow clockwise, 0 to 360.
function compassAngle(from, to) {
  const degrees = (Math.atan2(to.x - from.x, -(to.y - from.y)) * 180) / Math.PI;
  return roundTo((degrees + 360) % 360, 2);
}
