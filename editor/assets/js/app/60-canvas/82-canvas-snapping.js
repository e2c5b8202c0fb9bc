// Snapping while objects are moved or resized on the canvas: the grid, the project guides and the
// edges and centres of the other objects pull the moving box, and the smart guides record the lines,
// alignment labels and spacing measurements the canvas draws. Alt switches snapping off for one
// pointer event; Shift keeps the dominant axis of a move. Tolerances are screen pixels turned into
// page pixels at the current zoom.

// The guides and distance labels the running drag snaps to.
let smartGuides = { x: [], y: [], labels: [] };

const SNAP_GUIDE_TOLERANCE = 7;
const SNAP_OBJECT_TOLERANCE = 6;
const SNAP_MIN_SIZE = 20;
const SNAP_LABEL_OFFSET = 8;
const SNAP_KIND_TEXTS = Object.freeze({
  left: ["snapLeft", "Left"],
  center: ["snapCenter", "Center"],
  right: ["snapRight", "Right"],
  top: ["snapTop", "Top"],
  middle: ["snapMiddle", "Middle"],
  bottom: ["snapBottom", "Bottom"],
});

function snappingActive() {
  return !(project && ruleIsRecord(project.editor) && project.editor.snapEnabled === false);
}

function closestSnap(value, targets, tolerance) {
  let best = null;
  for (const target of targets || []) {
    const delta = target - value;
    if (Math.abs(delta) <= tolerance && (!best || Math.abs(delta) < Math.abs(best.delta))) best = { delta, target };
  }
  return best;
}

function bestObjectSnap(values, targets, tolerance) {
  let best = null;
  for (const moving of values || []) {
    for (const target of targets || []) {
      const delta = target.value - moving.value;
      if (Math.abs(delta) <= tolerance && (!best || Math.abs(delta) < Math.abs(best.delta))) best = { delta, target, moving };
    }
  }
  return best;
}

function shiftAxisConstraint(dx, dy, event) {
  if (!event || !event.shiftKey) return { dx, dy, axis: "" };
  return Math.abs(dx) >= Math.abs(dy) ? { dx, dy: 0, axis: "x" } : { dx: 0, dy, axis: "y" };
}

// The offset to apply to the moving objects; each step builds on the one before, so objects win over
// guides and guides over the grid.
function snappedMove(dx, dy, event) {
  const bounds = interaction ? interaction.snapBounds || interaction.initialBounds : null;
  const constrained = shiftAxisConstraint(dx, dy, event);
  smartGuides = { x: [], y: [], labels: [] };
  if (!bounds) return { x: constrained.dx, y: constrained.dy };
  const freeX = constrained.axis !== "y";
  const freeY = constrained.axis !== "x";
  let x = constrained.dx;
  let y = constrained.dy;
  const settings = snapSettings(event);
  if (settings.grid) {
    const g = settings.gridSize;
    if (freeX) x = Math.round((bounds.left + x) / g) * g - bounds.left;
    if (freeY) y = Math.round((bounds.top + y) / g) * g - bounds.top;
  }
  if (settings.guides) {
    const guides = projectGuideItems();
    const tolerance = SNAP_GUIDE_TOLERANCE / zoomForSnapping();
    if (freeX) x += bestGuideDelta(boxLine(bounds.left + x, bounds.width), guides.filter((guide) => guide.axis === "x"), tolerance);
    if (freeY) y += bestGuideDelta(boxLine(bounds.top + y, bounds.height), guides.filter((guide) => guide.axis === "y"), tolerance);
  }
  if (settings.objects) {
    const others = snapTargetBounds();
    const tolerance = SNAP_OBJECT_TOLERANCE / zoomForSnapping();
    const offset = SNAP_LABEL_OFFSET / Math.max(0.01, zoom);
    if (freeX) {
      const hit = bestObjectSnap(edgeValues(bounds.left + x, bounds.width, "x"), others.flatMap((box) => edgeValues(box.left, box.width, "x")), tolerance);
      if (hit) {
        x += hit.delta;
        smartGuides.x.push(hit.target.value);
        smartGuides.labels.push({ kind: "align-x", position: hit.target.value, cross: bounds.top + y - offset, text: snapLabelText(hit) });
      }
    }
    if (freeY) {
      const hit = bestObjectSnap(edgeValues(bounds.top + y, bounds.height, "y"), others.flatMap((box) => edgeValues(box.top, box.height, "y")), tolerance);
      if (hit) {
        y += hit.delta;
        smartGuides.y.push(hit.target.value);
        smartGuides.labels.push({ kind: "align-y", position: hit.target.value, cross: bounds.left + x - offset, text: snapLabelText(hit) });
      }
    }
    addNearestSpacingMeasurements({ left: bounds.left + x, top: bounds.top + y, width: bounds.width, height: bounds.height }, others);
  }
  return { x, y };
}

function addNearestSpacingMeasurements(bounds, others) {
  const reach = Math.max(80, 220 / Math.max(0.25, zoom));
  const right = bounds.left + bounds.width;
  const bottom = bounds.top + bounds.height;
  let horizontal = null;
  let vertical = null;
  for (const other of others || []) {
    const otherRight = other.left + other.width;
    const otherBottom = other.top + other.height;
    const overlapY = [Math.max(bounds.top, other.top), Math.min(bottom, otherBottom)];
    const overlapX = [Math.max(bounds.left, other.left), Math.min(right, otherRight)];
    if (overlapY[1] - overlapY[0] > 0) {
      const pair = otherRight <= bounds.left ? [otherRight, bounds.left] : other.left >= right ? [right, other.left] : null;
      const gap = pair ? pair[1] - pair[0] : Infinity;
      if (pair && gap <= reach && (!horizontal || gap < horizontal.gap)) horizontal = { gap, a: pair[0], b: pair[1], cross: (overlapY[0] + overlapY[1]) / 2 };
    }
    if (overlapX[1] - overlapX[0] > 0) {
      const pair = otherBottom <= bounds.top ? [otherBottom, bounds.top] : other.top >= bottom ? [bottom, other.top] : null;
      const gap = pair ? pair[1] - pair[0] : Infinity;
      if (pair && gap <= reach && (!vertical || gap < vertical.gap)) vertical = { gap, a: pair[0], b: pair[1], cross: (overlapX[0] + overlapX[1]) / 2 };
    }
  }
  for (const [kind, found] of [["distance-x", horizontal], ["distance-y", vertical]]) {
    if (found && found.gap > 0.5) smartGuides.labels.push({ kind, a: found.a, b: found.b, cross: found.cross, text: formatMeasurement(found.gap, { suffix: true }) });
  }
}

// The editor's resize of the multi-selection box: corners keep the aspect with Shift, and each dragged
// edge goes to the grid and then to the closest guide.
function multiResizeSelectionBounds(handle, source, dx, dy, event) {
  const kit = graphicsMember("multiResizeBounds");
  if (!kit) return null;
  return kit(handle, source, dx, dy, {
    lockAspect: Boolean(event && event.shiftKey),
    minWidth: SNAP_MIN_SIZE,
    minHeight: SNAP_MIN_SIZE,
    snapX: (value) => snapEdgeValue(value, "x", event),
    snapY: (value) => snapEdgeValue(value, "y", event),
  });
}

// Grid rounding of a resized box (sizes stay at least 20), then the guide snapping of the edges the
// handle drags. `guides` false limits it to the grid.
function snapResizedBox(box, handle, event, { guides = true } = {}) {
  const settings = snapSettings(event);
  const next = { ...box };
  if (settings.grid) {
    const g = settings.gridSize;
    next.x = Math.round(next.x / g) * g;
    next.y = Math.round(next.y / g) * g;
    next.width = Math.max(SNAP_MIN_SIZE, Math.round(next.width / g) * g);
    next.height = Math.max(SNAP_MIN_SIZE, Math.round(next.height / g) * g);
  }
  if (!guides || !settings.guides) return next;
  const items = projectGuideItems();
  const tolerance = SNAP_GUIDE_TOLERANCE / zoomForSnapping();
  const positions = (axis) => items.filter((guide) => guide.axis === axis).map((guide) => guide.position);
  const name = String(handle || "");
  const apply = (edge, axis, sizeKey, positionKey) => {
    const value = edge === "end" ? next[positionKey] + next[sizeKey] : next[positionKey];
    const hit = closestSnap(value, positions(axis), tolerance);
    if (!hit) return;
    if (edge === "end") next[sizeKey] = Math.max(SNAP_MIN_SIZE, next[sizeKey] + hit.delta);
    else {
      const size = Math.max(SNAP_MIN_SIZE, next[sizeKey] - hit.delta);
      next[positionKey] += next[sizeKey] - size;
      next[sizeKey] = size;
    }
  };
  if (name.includes("e")) apply("end", "x", "width", "x");
  if (name.includes("w")) apply("start", "x", "width", "x");
  if (name.includes("s")) apply("end", "y", "height", "y");
  if (name.includes("n")) apply("start", "y", "height", "y");
  return next;
}

function clearSmartGuides() {
  smartGuides = { x: [], y: [], labels: [] };
}

// ---- helpers

function snapSettings(event) {
  const editor = project && ruleIsRecord(project.editor) ? project.editor : {};
  const on = snappingActive() && !(event && event.altKey);
  const guides = ruleIsRecord(editor.guides) ? editor.guides : {};
  return {
    grid: on && editor.snapToGrid === true,
    gridSize: Math.max(1, ruleNumber(editor.gridSize, 20)),
    guides: on && guides.snap !== false,
    objects: on && editor.snapToObjects !== false,
  };
}

function zoomForSnapping() {
  return Math.max(0.01, ruleNumber(zoom, 1));
}

function projectGuideItems() {
  const guides = project && ruleIsRecord(project.editor) && ruleIsRecord(project.editor.guides) ? project.editor.guides : {};
  return Array.isArray(guides.items) ? guides.items.filter((guide) => ruleIsRecord(guide) && Number.isFinite(Number(guide.position))) : [];
}

function boxLine(start, size) {
  return [start, start + size / 2, start + size];
}

// The smallest pull of a box's three lines to the guides of one axis; the earlier line wins a tie.
function bestGuideDelta(lines, guides, tolerance) {
  const positions = guides.map((guide) => Number(guide.position));
  let best = null;
  for (const line of lines) {
    const hit = closestSnap(line, positions, tolerance);
    if (hit && (!best || Math.abs(hit.delta) < Math.abs(best.delta))) best = hit;
  }
  return best ? best.delta : 0;
}

function edgeValues(start, size, axis) {
  const kinds = axis === "x" ? ["left", "center", "right"] : ["top", "middle", "bottom"];
  return boxLine(start, size).map((value, index) => ({ value, kind: kinds[index] }));
}

// Unselected, visible objects of the layer attract; locked ones too. Read once per gesture.
function snapTargetBounds() {
  if (interaction && Array.isArray(interaction.snapTargets)) return interaction.snapTargets;
  const objects = activeObjects();
  const boxes = objects
    .filter((object) => !selectedObjectIds.has(object.id) && object.visible !== false)
    .map((object) => objectVisualBounds(object, objects))
    .filter(Boolean);
  if (interaction) interaction.snapTargets = boxes;
  return boxes;
}

function snapLabelText(hit) {
  if (hit.moving.kind !== hit.target.kind) return ruleText("aligned", "Aligned");
  const [key, english] = SNAP_KIND_TEXTS[hit.target.kind];
  return ruleText(key, english);
}

function snapEdgeValue(value, axis, event) {
  const settings = snapSettings(event);
  let next = value;
  if (settings.grid) next = Math.round(next / settings.gridSize) * settings.gridSize;
  if (settings.guides) {
    const hit = closestSnap(next, projectGuideItems().filter((guide) => guide.axis === axis).map((guide) => Number(guide.position)), SNAP_GUIDE_TOLERANCE / zoomForSnapping());
    if (hit) next = hit.target;
  }
  return next;
}
