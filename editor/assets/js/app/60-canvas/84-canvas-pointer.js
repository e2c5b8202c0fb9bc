// Pointer gestures on the canvas: the press decides what the gesture is (select, move, resize, rotate,
// drag a line end, resize a multi-selection, draw a marquee, drag a guide or a gradient handle), the
// drag updates the nodes in place, and the release commits at most one history step and redraws. One
// gesture runs at a time; other pointers are ignored until it ends. Modes owned by other tools are
// handed to them when they are on the page.

// The pointer gesture under way on the canvas, and the last press on each kind of object (for second presses).
let interaction = null;
let lastTextPointerDown = null;
let lastFlowchartPointerDown = null;
let lastPathPointerDown = null;
let lastObjectEditorPointerDown = null;

const INLINE_EDITOR_CLASSES = Object.freeze(["inline-text-editing", "inline-flowchart-editing", "inline-shape-editing",
  "inline-button-editing", "inline-table-cell-editing"]);
const TRANSFORM_SESSION_TYPES = Object.freeze(["shape", "image", "text"]);
const MARQUEE_MIN_SIZE = 3;

function pointerToCanvas(event) {
  const canvas = els.canvas || document.getElementById("canvas");
  const box = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
  const scale = Math.max(0.01, zoom);
  return { x: (event.clientX - box.left) / scale, y: (event.clientY - box.top) / scale };
}

function canvasPointToObjectNorm(object, point) {
  const position = absolutePosition(object, activeObjects());
  const w = Math.max(1, ruleNumber(object.width, 1));
  const h = Math.max(1, ruleNumber(object.height, 1));
  const turn = (-ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const ox = point.x - (position.x + w / 2);
  const oy = point.y - (position.y + h / 2);
  let lx = ox * Math.cos(turn) - oy * Math.sin(turn);
  let ly = ox * Math.sin(turn) + oy * Math.cos(turn);
  const style = ruleIsRecord(object.style) ? object.style : {};
  if (style.flipX === true) lx = -lx;
  if (style.flipY === true) ly = -ly;
  return { x: ((lx + w / 2) / w) * 100, y: ((ly + h / 2) / h) * 100 };
}

function activeCanvasObjectNodeAtPoint(event, preferredNode) {
  const canvas = els.canvas || document.getElementById("canvas");
  const usable = (node) => Boolean(node && canvas && canvas.contains(node) && node.dataset.scope === activeScope
    && !node.classList.contains("isolation-dimmed") && !node.classList.contains("isolation-context-parent"));
  if (usable(preferredNode)) return preferredNode;
  const stack = typeof document.elementsFromPoint === "function" ? document.elementsFromPoint(event.clientX, event.clientY) : [];
  for (const element of stack) {
    const node = element.closest ? element.closest(".canvas-object") : null;
    if (usable(node)) return node;
  }
  return null;
}

// Ends the direct editing of every object but the next one, in a fixed order; each editor commits.
function finishDirectObjectEditBeforeSelection(nextObjectId = "") {
  canvasSeams.finishDirectEdits(nextObjectId);
}

function selectObject(objectId, additive = false, altSingle = false) {
  const object = activeObjects().find((entry) => entry.id === objectId);
  if (!object) {
    if (!additive) clearSelection();
    renderSelectionState();
    return;
  }
  const ids = altSingle ? [object.id] : getObjectGroupIds(object);
  let next;
  if (additive && ids.every((entry) => selectedObjectIds.has(entry))) next = [...selectedObjectIds].filter((entry) => !ids.includes(entry));
  else if (additive) next = [...selectedObjectIds, ...ids];
  else next = ids;
  const before = selectedObjects();
  setSelection(next, next.includes(object.id) ? object.id : "");
  renderSelectionChange(before);
}

function renderSelectionState() {
  inViewPass(() => {
    renderCanvas();
    canvasSeams.renderSelectionPanels();
  });
  canvasSeams.renderSelectionProperties();
}

// A new selection shows on the views of the objects it took and left and on the overlays; the other
// views are as they were.
function renderSelectionChange(before) {
  inViewPass(() => {
    renderObjectViewsInPlace([...new Set([...before, ...selectedObjects()])], { selectionOnly: true });
    canvasSeams.renderSelectionPanels();
  });
  canvasSeams.renderSelectionProperties();
}

function switchScope(scope) {
  if (!["slide", "master", "masterTop"].includes(scope) || scope === activeScope) return;
  finishDirectObjectEditBeforeSelection();
  performEdit(() => {
    enterScope(scope);
    clearSelection();
    clearSmartGuides();
  }, { record: false });
}

function handleCanvasPointerDown(event) {
  if (!project || interaction) return;
  if (delegatePointerDown(event)) return;
  const target = event.target instanceof Element ? event.target : null;
  const primary = event.button === 0;
  const guideDelete = target && target.closest("[data-guide-delete-canvas]");
  if (guideDelete) {
    event.preventDefault();
    deleteProjectGuide(guideDelete.dataset.guideDeleteCanvas);
    return;
  }
  const guide = target && target.closest(".project-guide");
  if (guide && primary) {
    beginGuideDrag(event, guide.dataset.guideId);
    return;
  }
  const gradientHandleNode = target && target.closest(".gradient-edit-handle");
  if (gradientHandleNode && primary && beginGradientDrag(event, gradientHandleNode)) return;
  const multiHandle = target && target.closest("[data-multi-handle]");
  if (multiHandle && selectedObjectIds.size > 1) {
    if (!selectedObjects().some((object) => object.locked === true) && primary) beginMultiResize(event, multiHandle.dataset.multiHandle);
    return;
  }
  const overlay = target && target.closest(".blend-selection-box");
  const pressed = overlay ? canvasViewOf(overlay.dataset.objectId, activeScope) : target && target.closest(".canvas-object");
  const node = activeCanvasObjectNodeAtPoint(event, pressed);
  const objectOnNode = node ? activeObjects().find((entry) => entry.id === node.dataset.objectId) : null;
  const mod = event.ctrlKey || event.metaKey;
  const additive = mod || (event.shiftKey && !(objectOnNode && selectedObjectIds.has(objectOnNode.id)));
  if (!objectOnNode) {
    if (primary) beginMarquee(event, additive);
    return;
  }
  const object = objectOnNode;
  if (primary) {
    finishDirectObjectEditBeforeSelection(object.id);
    if (!objectKinds.kindCan(object, "isPicture")) closeImageAdjustmentsIfOpen();
  }
  if (target && INLINE_EDITOR_CLASSES.some((name) => target.closest(`.${name}`))) return;
  if (primary && !additive && !event.altKey && object.locked !== true && runSecondPress(event, object)) return;
  if (!selectedObjectIds.has(object.id) || additive || event.altKey) selectObject(object.id, additive, event.altKey);
  if (object.locked === true || !primary || !selectedObjectIds.has(object.id)) return;
  beginObjectGesture(event, object, target);
}

// A press on the empty page draws a selection box. `click` (optional) is what the press does instead
// when it is released without dragging: a prompt on the page waits for a click, not for a press.
function beginMarquee(event, additive, click = null) {
  finishDirectObjectEditBeforeSelection();
  closeImageAdjustmentsIfOpen();
  if (!additive) clearSelection();
  beginGesture(event, { mode: "marquee", additive, original: [...selectedObjectIds], click });
  renderSelectionState();
}

function handleCanvasPointerMove(event) {
  if (!interaction || event.pointerId !== interaction.pointerId) return;
  if (interaction.delegate) {
    interaction.delegate.move(event);
    return;
  }
  const point = pointerToCanvas(event);
  const dx = point.x - interaction.startX;
  const dy = point.y - interaction.startY;
  if (!interaction.moved && (Math.abs(dx) > GESTURE_DRAG_THRESHOLD || Math.abs(dy) > GESTURE_DRAG_THRESHOLD)) {
    interaction.moved = true;
    forgetSecondPress(interaction.objectId);
    if (OBJECT_GESTURE_MODES.includes(interaction.mode)) hideSelectionQuickToolbar();
  }
  const drag = CANVAS_DRAG_MODES[interaction.mode];
  if (drag) {
    interaction.stirred = true;
    drag(event, point, dx, dy);
  }
  if (["move", "resize", "rotate", "line-endpoint", "multi-resize"].includes(interaction.mode)) followDraggedObjects();
}

// Gestures that change the selected objects and, through them, only their own slide (glued
// connectors, a group's members): their step need not look at any other slide.
const OBJECT_GESTURE_MODES = Object.freeze(["move", "rotate", "line-endpoint", "resize", "multi-resize"]);

// A tool that finishes its gesture itself (a path draft closed, a motion path's edit ended) ends it here.
function endCanvasInteraction() {
  interaction = null;
}

function handleCanvasPointerUp(event) {
  if (!interaction || event.pointerId !== interaction.pointerId) return;
  const ended = interaction;
  interaction = null;
  releaseCanvasPointer(ended.pointerId);
  if (ended.delegate) {
    ended.delegate.up(event);
    return;
  }
  if (ended.mode === "marquee") {
    if (ended.click && !ended.moved) ended.click();
    else finishMarquee(ended, pointerToCanvas(event));
  } else if (ended.mode === "move" && !ended.moved) {
    // A click: the press drew the selection, and a pointer that stirred within the threshold moved
    // the views and drew guides, which go with the objects back. One that never stirred moved
    // nothing, and what a key did while the button was down (the engine may even hand a key over
    // before the release that came first) stays.
    forgetPressedObject(ended);
    if (ended.stirred) {
      restoreInitialPositions(ended);
      clearSmartGuides();
      renderObjectViewsInPlace(ended.initial.map((entry) => gestureObject(entry.id)).filter(Boolean));
    }
    return;
  } else {
    if (ended.mode === "guide" && !ended.moved) {
      renderAll(); // Gesture step: a guide pressed and not dragged changed nothing to record.
      return;
    }
    // Gesture step: the canvas drag changed the document live; the whole drag is one step, recorded at the release.
    commitHistory(undefined, OBJECT_GESTURE_MODES.includes(ended.mode) ? { touchedObjectIds: [...selectedObjectIds], onlyTouched: true } : {});
  }
  clearSmartGuides();
  renderAll(); // Gesture step: the release redraws what the gesture drew on the canvas alone.
}

// Binds the three handlers once to the canvas; "pointercancel" ends a gesture like a release. The
// engine's own drag and drop never starts from the canvas: it takes the pointer from the page, and the
// release that should end the gesture never arrives (the object then follows the pointer).
function bindCanvasPointerHandlers() {
  const canvas = document.getElementById("canvas");
  if (!canvas || canvas.dataset.pointerBound === "1") return;
  canvas.dataset.pointerBound = "1";
  bindCanvasViewHolding(canvas);
  canvas.addEventListener("pointerdown", handleCanvasPointerDown);
  canvas.addEventListener("pointermove", handleCanvasPointerMove);
  canvas.addEventListener("pointerup", handleCanvasPointerUp);
  canvas.addEventListener("pointercancel", handleCanvasPointerUp);
  canvas.addEventListener("dragstart", (event) => event.preventDefault());
}

// ---- helpers

// Tools owned elsewhere (motion paths, frame ports, drawing, path nodes, crop, tables, gradients)
// register a press handler here; the first that answers true takes the press. A handler that starts
// a drag of its own sets `interaction` with a `delegate` {move(event), up(event)}.
const canvasPressHandlers = [];

function registerCanvasPressHandler(handler) {
  if (typeof handler === "function" && !canvasPressHandlers.includes(handler)) canvasPressHandlers.push(handler);
}

function delegatePointerDown(event) {
  return canvasPressHandlers.some((handler) => handler(event) === true);
}

function beginGesture(event, fields) {
  const point = pointerToCanvas(event);
  interaction = { pointerId: event.pointerId, startX: point.x, startY: point.y, currentX: point.x, currentY: point.y, moved: false, ...fields };
  const canvas = els.canvas || document.getElementById("canvas");
  if (canvas && typeof canvas.setPointerCapture === "function") {
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch {
      // A synthetic pointer cannot be captured; the gesture still runs on the canvas.
    }
  }
  return interaction;
}

function releaseCanvasPointer(pointerId) {
  const canvas = els.canvas || document.getElementById("canvas");
  if (canvas && typeof canvas.releasePointerCapture === "function") {
    try {
      canvas.releasePointerCapture(pointerId);
    } catch {
      // Already released.
    }
  }
}

function runSecondPress(event, object) {
  const kind = secondPressKind(object);
  if (objectKinds.kindCan(object, "isNote")) {
    if (!selectedObjectIds.has(object.id)) selectObject(object.id);
    canvasSeams.openObjectEditor(object);
    return true;
  }
  const press = { objectId: object.id, kind: kind === "dialog" ? dialogEditorKind(object) : kind, group: kind, time: Date.now(), clientX: event.clientX, clientY: event.clientY };
  const memories = { text: "lastTextPointerDown", flowchart: "lastFlowchartPointerDown", dialog: "lastObjectEditorPointerDown", path: "lastPathPointerDown" };
  for (const [group, name] of Object.entries(memories)) {
    if (group !== kind) setSecondPressMemory(name, null);
  }
  if (!kind || (kind === "path" && pathEditId === object.id)) return false;
  const name = memories[kind];
  if (!secondPressMatches(secondPressMemory(name), press)) {
    setSecondPressMemory(name, press);
    return false;
  }
  setSecondPressMemory(name, null);
  if (!selectedObjectIds.has(object.id)) selectObject(object.id);
  if (kind === "dialog") canvasSeams.openObjectEditor(object);
  else canvasSeams.beginCanvasEdit(kind, object, event);
  return true;
}

function secondPressMemory(name) {
  return { lastTextPointerDown, lastFlowchartPointerDown, lastObjectEditorPointerDown, lastPathPointerDown }[name] || null;
}

function setSecondPressMemory(name, value) {
  if (name === "lastTextPointerDown") lastTextPointerDown = value;
  else if (name === "lastFlowchartPointerDown") lastFlowchartPointerDown = value;
  else if (name === "lastObjectEditorPointerDown") lastObjectEditorPointerDown = value;
  else if (name === "lastPathPointerDown") lastPathPointerDown = value;
}

function forgetSecondPress(objectId) {
  for (const name of ["lastTextPointerDown", "lastFlowchartPointerDown", "lastObjectEditorPointerDown"]) {
    const memory = secondPressMemory(name);
    if (memory && memory.objectId === objectId) setSecondPressMemory(name, null);
  }
}

// The quick toolbar stays through a click and hides once the pointer drags.
function beginObjectGesture(event, object, target) {
  const single = selectedObjectIds.size === 1;
  const handleNode = target && target.closest("[data-rotate-handle], [data-line-endpoint], [data-handle]");
  const data = handleNode ? handleNode.dataset : {};
  let mode = "move";
  if (single && data.rotateHandle) mode = "rotate";
  else if (single && data.lineEndpoint) mode = "line-endpoint";
  else if (single && data.handle) mode = "resize";
  const objects = activeObjects();
  const moving = mode === "move" ? selectedMovementObjects() : [object];
  const getPosition = (entry) => absolutePosition(entry, objects);
  const union = graphicsMember("selectionBounds");
  const state = beginGesture(event, {
    mode,
    objectId: object.id,
    handle: data.handle || "",
    lineEndpoint: data.lineEndpoint || "",
    initial: moving.map((entry) => gestureInitialState(entry, objects)),
    initialBounds: union ? union(moving, { getPosition }) : null,
    snapBounds: union ? union(moving, { getPosition, visual: true }) : null,
    sharedTransform: null,
  });
  const position = getPosition(object);
  state.rotateCenter = { x: position.x + ruleNumber(object.width, 0) / 2, y: position.y + ruleNumber(object.height, 0) / 2 };
  if ((mode === "resize" || mode === "rotate") && TRANSFORM_SESSION_TYPES.includes(object.type)) {
    const create = graphicsMember("createTransformSession");
    if (create) {
      state.sharedTransform = create({ ...object, x: position.x, y: position.y }, mode, { x: state.startX, y: state.startY },
        { handle: state.handle, minWidth: GESTURE_MIN_SIZE, minHeight: GESTURE_MIN_SIZE, minDrag: GESTURE_DRAG_THRESHOLD, center: state.rotateCenter });
    }
  }
  if (mode === "line-endpoint") {
    state.initialLineEnds = objectKinds.kindCan(object, "gluesEnds") ? connectorAbsoluteEndpoints(object) : lineEndsOf(object, position);
    state.lineEnds = state.initialLineEnds;
  }
}

function gestureInitialState(object, objects) {
  const position = absolutePosition(object, objects);
  return {
    id: object.id,
    x: position.x,
    y: position.y,
    width: ruleNumber(object.width, 0),
    height: ruleNumber(object.height, 0),
    rotation: ruleNumber(object.rotation, 0),
    fontSize: formulaFontSize(object),
  };
}

function gestureObject(objectId) {
  return activeObjects().find((entry) => entry.id === objectId) || null;
}

function beginMultiResize(event, handle) {
  const objects = activeObjects();
  const snapshot = graphicsMember("selectionTransformSnapshot");
  const union = graphicsMember("selectionBounds");
  if (!snapshot || !union) return;
  const getPosition = (entry) => absolutePosition(entry, objects);
  const selected = selectedObjects();
  beginGesture(event, {
    mode: "multi-resize",
    handle,
    transformSnapshot: snapshot(selected, { getPosition }),
    initialBounds: union(selected, { getPosition }),
  });
}

function beginGuideDrag(event, guideId) {
  event.preventDefault();
  clearSelection();
  selectedGuideId = guideId;
  beginGesture(event, { mode: "guide", guideId });
  renderProjectGuides();
}

const CANVAS_DRAG_MODES = Object.freeze({
  move(event, point, dx, dy) {
    const offset = snappedMove(dx, dy, event);
    const objects = activeObjects();
    for (const entry of interaction.initial) {
      const object = gestureObject(entry.id);
      if (!object) continue;
      const next = clampMovedPosition(entry.x + offset.x, entry.y + offset.y, entry.width, entry.height);
      setAbsolutePosition(object, next.x, next.y, objects);
      placeObjectView(object);
    }
    renderSmartGuides();
  },
  rotate(event, point) {
    const entry = interaction.initial[0];
    const object = entry && gestureObject(entry.id);
    if (!object) return;
    object.rotation = graphicsMember("rotationDelta")(interaction.rotateCenter, { x: interaction.startX, y: interaction.startY }, point,
      entry.rotation, { snap: Boolean(event.shiftKey), snapStep: 15 });
    interaction.moved = true;
    placeObjectView(object);
  },
  resize(event, point, dx, dy) {
    const entry = interaction.initial[0];
    const object = entry && gestureObject(entry.id);
    if (!object) return;
    const box = resizedObjectBox(object, entry, interaction.handle, dx, dy, event, interaction.sharedTransform);
    setAbsolutePosition(object, box.x, box.y, activeObjects());
    object.width = box.width;
    object.height = box.height;
    const byFont = objectKinds.kindCan(object, "resizesByFont");
    if (byFont && box.fontSize) applyFormulaResize(object, box);
    placeObjectView(object, byFont);
  },
  "line-endpoint"(event, point, dx, dy) {
    const object = gestureObject(interaction.objectId);
    if (!object) return;
    const delta = endpointDelta(dx, dy, event);
    const side = interaction.lineEndpoint;
    const from = interaction.initialLineEnds[side];
    const at = { x: from.x + delta.dx, y: from.y + delta.dy };
    const ends = { ...interaction.initialLineEnds };
    const objects = activeObjects();
    if (objectKinds.kindCan(object, "gluesEnds")) {
      const attach = graphicsMember("attachConnectorEndpoint");
      const glued = attach ? attach(object, side, at, objects, {
        tolerance: CONNECTOR_SNAP_TOLERANCE, zoom, disableSnap: Boolean(event.shiftKey), excludeId: object.id,
        isEligible: (entry) => !objectKinds.kindCan(entry, "gluesEnds"), getBounds: (entry) => objectVisualBounds(entry, objects), getZ: (entry) => ruleNumber(entry.z, 0),
      }) : null;
      ends[side] = glued ? glued.point : at;
      setConnectorAbsoluteEndpoints(object, ends.start, ends.end);
    } else {
      ends[side] = at;
      const geometry = lineGeometryFromEnds(ends.start, ends.end, ruleNumber(object.height, 0));
      setAbsolutePosition(object, geometry.x, geometry.y, objects);
      Object.assign(object, { width: geometry.width, rotation: geometry.rotation });
    }
    interaction.lineEnds = ends;
    renderObjectViewsInPlace([object], { overlays: renderBlendSelectionOverlay });
  },
  "multi-resize"(event, point, dx, dy) {
    const bounds = multiResizeSelectionBounds(interaction.handle, interaction.initialBounds, dx, dy, event);
    const apply = graphicsMember("applySelectionTransformSnapshot");
    if (!bounds || !apply) return;
    const objects = activeObjects();
    apply(interaction.transformSnapshot, interaction.initialBounds, bounds, {
      minWidth: 10, minHeight: 10,
      setPosition: (object, x, y) => setAbsolutePosition(object, x, y, objects),
      setSize: (object, width, height) => Object.assign(object, { width, height }),
    });
    renderObjectViewsInPlace(interaction.transformSnapshot.map((entry) => entry.object), { overlays: renderMultiSelectionBox });
  },
  marquee(event, point) {
    interaction.currentX = point.x;
    interaction.currentY = point.y;
    drawSelectionMarquee(interaction);
  },
  guide(event, point) {
    const guide = projectGuideItems().find((entry) => entry.id === interaction.guideId);
    if (!guide) return;
    const limit = guide.axis === "y" ? ruleNumber(project.settings.height, 720) : pageWidth();
    guide.position = ruleClamp(guide.axis === "y" ? point.y : point.x, 0, limit);
    interaction.moved = true;
    const canvas = els.canvas || document.getElementById("canvas");
    const node = canvas && [...canvas.querySelectorAll(".project-guide")].find((entry) => entry.dataset.guideId === guide.id);
    if (node) {
      node.style[guide.axis === "y" ? "top" : "left"] = `${guide.position}px`;
      node.title = ruleText("dragGuide", "Guide: {position}", { position: formatMeasurement(guide.position, { suffix: true }) });
    }
  },
});

function applyFormulaResize(object, box) {
  object.style = { ...(ruleIsRecord(object.style) ? object.style : {}), fontSize: box.fontSize };
  object.content = { ...(ruleIsRecord(object.content) ? object.content : {}),
    formulaNaturalWidth: box.width, formulaNaturalHeight: box.height, formulaNaturalFontSize: box.fontSize };
}

// Moves, sizes and turns an object's node in place; a formula's content takes its new font size.
function placeObjectView(object, withFont = false) {
  const view = canvasViewOf(object.id, activeScope);
  if (!view) return;
  const style = ruleIsRecord(object.style) ? object.style : {};
  forgetObjectViewState(view);
  Object.assign(view.style, {
    left: `${ruleNumber(object.x, 0)}px`,
    top: `${ruleNumber(object.y, 0)}px`,
    width: `${ruleNumber(object.width, 0)}px`,
    height: `${ruleNumber(object.height, 0)}px`,
    transform: `rotate(${ruleNumber(object.rotation, 0)}deg) scaleX(${style.flipX === true ? -1 : 1}) scaleY(${style.flipY === true ? -1 : 1})`,
  });
  const content = view.querySelector(".object-content");
  if (withFont && content) content.style.fontSize = `${ruleNumber(style.fontSize, 40)}px`;
  syncBlendSelectionOverlayLive(object);
}

// Connectors, linked frames, the size fields and the rulers follow every drag step.
function followDraggedObjects() {
  const objects = activeObjects();
  updateAttachedConnectorsLive(objects);
  canvasSeams.followDragStep();
  if (interaction && interaction.mode === "move") renderMultiSelectionBox();
  scheduleRulerRender();
}

function restoreInitialPositions(ended) {
  const objects = activeObjects();
  for (const entry of ended.initial || []) {
    const object = gestureObject(entry.id);
    if (object) setAbsolutePosition(object, entry.x, entry.y, objects);
  }
}

// A click on an object other than a text frame (or a flowchart shape) is no first press of a double-click on one.
function forgetPressedObject(ended) {
  if (ended.objectId) {
    const object = gestureObject(ended.objectId);
    const kind = secondPressKind(object);
    if (object && kind !== "text") lastTextPointerDown = null;
    if (object && kind !== "flowchart") lastFlowchartPointerDown = null;
  }
}

// The marquee takes every selectable object whose unrotated box overlaps it, with its whole group.
function finishMarquee(ended, point) {
  const left = Math.min(ended.startX, point.x);
  const top = Math.min(ended.startY, point.y);
  const right = Math.max(ended.startX, point.x);
  const bottom = Math.max(ended.startY, point.y);
  const dragged = right - left > MARQUEE_MIN_SIZE || bottom - top > MARQUEE_MIN_SIZE;
  const next = new Set(ended.additive ? ended.original : []);
  if (dragged) {
    const objects = activeObjects();
    for (const object of isolationSelectableObjects(objects)) {
      const position = absolutePosition(object, objects);
      const overlapW = Math.min(right, position.x + ruleNumber(object.width, 0)) - Math.max(left, position.x);
      const overlapH = Math.min(bottom, position.y + ruleNumber(object.height, 0)) - Math.max(top, position.y);
      if (overlapW > 0 && overlapH > 0) for (const member of getObjectGroupIds(object)) next.add(member);
    }
  }
  setSelection([...next], [...next][0] || "");
}

function drawSelectionMarquee(state) {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  for (const node of canvas.querySelectorAll(".selection-marquee")) node.remove();
  const box = document.createElement("div");
  box.className = "selection-marquee";
  Object.assign(box.style, {
    left: `${Math.min(state.startX, state.currentX)}px`,
    top: `${Math.min(state.startY, state.currentY)}px`,
    width: `${Math.abs(state.currentX - state.startX)}px`,
    height: `${Math.abs(state.currentY - state.startY)}px`,
  });
  canvas.append(box);
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindCanvasPointerHandlers, { once: true });
  else bindCanvasPointerHandlers();
}
