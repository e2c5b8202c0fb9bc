// The arithmetic of the canvas gestures, kept apart from the pointer handlers so each rule can be
// checked alone: when a second press counts as a double press, how far a moved object may leave the
// page, the four ways a single object is resized, the turn of a rotation and the geometry of a
// dragged line end.

const GESTURE_MIN_SIZE = 20;
const GESTURE_DRAG_THRESHOLD = 2;
const GESTURE_PAGE_MARGIN = 10;
const SECOND_PRESS_DISTANCE = 10;
const SECOND_PRESS_WINDOWS = Object.freeze({ text: 500, flowchart: 500, dialog: 520, path: 520 });
const DIALOG_EDITOR_TYPES = Object.freeze(["formula", "chart", "web"]);
// kind -> the memory kind of a second press on an object of it that is edited on the canvas.
const SECOND_PRESS_KINDS = new Map([["text", "text"], ["flowchart", "flowchart"], ["path", "path"]]);
const LINE_MIN_LENGTH = 10;

// The memory kind a press on this object belongs to: text frames, flowchart symbols, objects edited
// in a dialog (compared by their own kind) and paths; "" for the rest.
function secondPressKind(object) {
  if (!object) return "";
  return SECOND_PRESS_KINDS.get(object.type) || (dialogEditorKind(object) ? "dialog" : "");
}

function dialogEditorKind(object) {
  if (!object) return "";
  if (DIALOG_EDITOR_TYPES.includes(object.type)) return object.type;
  return generatedCodeKind(object);
}

// "qr" or "barcode" for an image made by the code generator, else "".
function generatedCodeKind(object) {
  const content = objectKinds.kindCan(object, "isPicture") && ruleIsRecord(object.content) ? object.content : {};
  const kind = ruleIsRecord(content.generatedCode) ? content.generatedCode.kind : "";
  if (kind === "qr" || ruleIsRecord(content.qrCode)) return "qr";
  return kind === "barcode" || ruleIsRecord(content.barcode) ? "barcode" : "";
}

// press: {objectId, kind, time, clientX, clientY}; a memory matches the same object (and, for dialog
// objects, the same editor) within the kind's window and 10 client pixels.
function secondPressMatches(memory, press) {
  if (!memory || !press || memory.objectId !== press.objectId || memory.kind !== press.kind) return false;
  const windowMs = SECOND_PRESS_WINDOWS[press.group] || 0;
  const elapsed = press.time - memory.time;
  return elapsed >= 0 && elapsed <= windowMs && Math.hypot(press.clientX - memory.clientX, press.clientY - memory.clientY) <= SECOND_PRESS_DISTANCE;
}

// A moved object stays wholly inside the bleed box when the document has a bleed, else keeps at least
// 10 pixels on the page.
function clampMovedPosition(x, y, width, height) {
  const pageW = pageWidth();
  const pageH = ruleNumber(project.settings.height, 720);
  const bleed = documentBleed();
  if (bleed) {
    const left = -bleed.left;
    const top = -bleed.top;
    return {
      x: ruleClamp(x, left, Math.max(left, pageW + bleed.right - width)),
      y: ruleClamp(y, top, Math.max(top, pageH + bleed.bottom - height)),
    };
  }
  return {
    x: ruleClamp(x, -width + GESTURE_PAGE_MARGIN, pageW - GESTURE_PAGE_MARGIN),
    y: ruleClamp(y, -height + GESTURE_PAGE_MARGIN, pageH - GESTURE_PAGE_MARGIN),
  };
}

function documentBleed() {
  const bleed = project && ruleIsRecord(project.settings.bleed) ? project.settings.bleed : {};
  const sides = Object.fromEntries(["top", "right", "bottom", "left"].map((side) => [side, Math.max(0, ruleNumber(bleed[side], 0))]));
  return Object.values(sides).some((value) => value > 0) ? sides : null;
}

// The new box of one resized object: {x, y, width, height} and, for a formula, its font size.
// initial: {x, y, width, height, rotation, fontSize}; session: the transform session of a shape,
// image or text frame, or null.
function resizedObjectBox(object, initial, handle, dx, dy, event, session) {
  const shift = Boolean(event && event.shiftKey);
  const corner = String(handle).length === 2;
  if (session) {
    const patch = graphicsMember("updateTransformSession")(session, { x: session.start.x + dx, y: session.start.y + dy },
      { lockAspect: object.lockAspectRatio === true || shift, minWidth: GESTURE_MIN_SIZE, minHeight: GESTURE_MIN_SIZE });
    return snapResizedBox({ x: patch.x, y: patch.y, width: patch.width, height: patch.height }, handle, event, { guides: false });
  }
  if (objectKinds.kindCan(object, "resizesByFont")) return resizedFormulaBox(initial, handle, dx, dy);
  if (corner && (object.lockAspectRatio === true || shift)) {
    return graphicsMember("aspectLockedObjectResize")(initial, handle, dx, dy, GESTURE_MIN_SIZE);
  }
  const box = graphicsMember("resizeBounds")(initial, handle, dx, dy, { minWidth: GESTURE_MIN_SIZE, minHeight: GESTURE_MIN_SIZE });
  return snapResizedBox({ x: box.left, y: box.top, width: box.width, height: box.height }, handle, event);
}

// Edge handles keep a formula's proportions about the centre of the free axis; its font follows the
// width.
function resizedFormulaBox(initial, handle, dx, dy) {
  const ratio = initial.width / Math.max(1, initial.height);
  let box;
  if (handle === "n" || handle === "s") {
    const height = Math.max(GESTURE_MIN_SIZE, initial.height + (handle === "s" ? dy : -dy));
    const width = height * ratio;
    box = { x: initial.x + (initial.width - width) / 2, y: handle === "s" ? initial.y : initial.y + initial.height - height, width, height };
  } else if (handle === "e" || handle === "w") {
    const width = Math.max(GESTURE_MIN_SIZE, initial.width + (handle === "e" ? dx : -dx));
    const height = width / ratio;
    box = { x: handle === "e" ? initial.x : initial.x + initial.width - width, y: initial.y + (initial.height - height) / 2, width, height };
  } else {
    box = graphicsMember("aspectLockedObjectResize")(initial, handle, dx, dy, GESTURE_MIN_SIZE);
  }
  const scale = Math.max(0.05, box.width / Math.max(1, initial.width));
  return { ...box, fontSize: ruleClamp(initial.fontSize * scale, FORMULA_FONT_SIZE_RANGE[0], FORMULA_FONT_SIZE_RANGE[1]) };
}

// A line keeps its other end: its length (at least 10) and angle come from the two ends, its box is
// centred on their midpoint with the line's own height.
function lineGeometryFromEnds(start, end, height) {
  const length = Math.max(LINE_MIN_LENGTH, Math.hypot(end.x - start.x, end.y - start.y));
  const rotation = (Math.atan2(end.y - start.y, end.x - start.x) * 180) / Math.PI;
  const cx = (start.x + end.x) / 2;
  const cy = (start.y + end.y) / 2;
  return { x: cx - length / 2, y: cy - height / 2, width: length, height, rotation };
}

// The page ends of a line: its horizontal centre line turned about the box centre.
function lineEndsOf(object, position) {
  const width = ruleNumber(object.width, 0);
  const height = ruleNumber(object.height, 0);
  const cx = position.x + width / 2;
  const cy = position.y + height / 2;
  const turn = (ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const ux = Math.cos(turn) * (width / 2);
  const uy = Math.sin(turn) * (width / 2);
  return { start: { x: cx - ux, y: cy - uy }, end: { x: cx + ux, y: cy + uy } };
}

// The dragged end's delta; Shift keeps only the larger axis (a tie keeps x).
function endpointDelta(dx, dy, event) {
  if (!event || !event.shiftKey) return { dx, dy };
  return Math.abs(dx) >= Math.abs(dy) ? { dx, dy: 0 } : { dx: 0, dy };
}
