// The drawing tools: which tool is active, its buttons, and drawing shapes, text frames, flowchart
// symbols, lines and connectors by dragging on the canvas. A shape is drawn as a preview and made on
// release; the other objects exist from the press on and are removed again when the drag was too short.

// The kinds the shape and flowchart tools draw.
let activeShapeType = "rectangle";
let activeFlowchartType = "process";

const PRIMITIVE_TOOLS = Object.freeze(["text", "shape", "line", "flowchart", "connector"]);
const INK_TOOLS = Object.freeze({ pen: "ink-pen", marker: "ink-marker", eraser: "ink-eraser" });
const DEFAULT_INK_COLOR = "#2563eb";

let inkColor = DEFAULT_INK_COLOR;

function activatePrimitiveDrawingTool(tool, options = {}) {
  if (!PRIMITIVE_TOOLS.includes(tool)) return false;
  const settings = ruleIsRecord(options) ? options : {};
  cancelPathDraft();
  finishDirectObjectEditBeforeSelection();
  if (tool === "shape") {
    activeShapeType = knownShapeType(settings.shapeType) || knownShapeType(activeShapeType) || "rectangle";
    if (objectUx) objectUx.activate("shape", { shapeType: activeShapeType, oneShot: true });
  }
  if (tool === "flowchart") {
    activeFlowchartType = knownFlowchartType(settings.flowType) || knownFlowchartType(activeFlowchartType) || "process";
  }
  setActiveTool(tool);
  clearSelection();
  updateToolUi();
  renderSelectionAfterChange();
  return true;
}

function activateInkTool(tool) {
  if (tool !== "select" && !INK_TOOLS[tool]) return false;
  if (tool !== "select" && presentationProtected()) return false;
  cancelPathDraft();
  finishDirectObjectEditBeforeSelection();
  setActiveTool(tool === "select" ? "select" : INK_TOOLS[tool]);
  if (tool !== "select") clearSelection();
  updateToolUi();
  renderSelectionAfterChange();
  editorSeams.notifyRibbonState();
  return true;
}

// The ink tools' colour; a value that is not a colour leaves it as it is.
function chooseInkColor(value) {
  const color = normalizeHexColor(value, "");
  if (color) inkColor = color;
}

function updateToolUi() {
  if (typeof document === "undefined") return;
  for (const button of document.querySelectorAll(".tool")) {
    const flowchartMenu = button.dataset.toolMenuTarget === "flowchartToolMenu" && activeTool === "flowchart";
    button.classList.toggle("active", button.dataset.tool === activeTool || flowchartMenu);
  }
  for (const button of document.querySelectorAll("[data-shape-tool]")) {
    button.classList.toggle("active", activeTool === "shape" && button.dataset.shapeTool === activeShapeType);
  }
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  canvas.classList.toggle("primitive-drawing-active", PRIMITIVE_TOOLS.includes(activeTool));
  canvas.classList.toggle("slidora-ink-mode", activeTool.startsWith("ink-"));
  canvas.classList.toggle("slidora-ink-eraser", activeTool === "ink-eraser");
}

// The shortest drag, in page pixels, that draws anything.
function primitiveMinimumDrag() {
  return Math.max(2, 3 / Math.max(0.25, zoom));
}

// ---- the press

function handleDrawingToolPress(event) {
  if (event.button !== 0 || !project) return false;
  const target = event.target instanceof Element ? event.target : null;
  if (target && INLINE_EDITOR_CLASSES.some((name) => target.closest(`.${name}`))) return false;
  if (activeTool === "shape") return beginShapeDraw(event);
  if (PRIMITIVE_TOOLS.includes(activeTool)) return beginProvisionalObjectDraw(event);
  return handlePathToolPress(event);
}

function beginShapeDraw(event) {
  finishDirectObjectEditBeforeSelection();
  const start = pointerToCanvas(event);
  const minDrag = primitiveMinimumDrag();
  if (objectUx) objectUx.activate("shape", { shapeType: activeShapeType, oneShot: true });
  const begun = objectUx ? objectUx.beginDraw(start, { minDrag }) : null;
  const create = graphicsMember("createPrimitiveDrawSession");
  const session = begun ? begun.session : create ? create("shape", start, { shapeType: activeShapeType, minDrag }) : null;
  if (!session) return false;
  const preview = shapeDrawPreview(session);
  clearSelection();
  const update = (moveEvent) => {
    const options = { lockAspect: Boolean(moveEvent.shiftKey), minWidth: 1, minHeight: 1 };
    const point = pointerToCanvas(moveEvent);
    if (objectUx && objectUx.draw === session) objectUx.updateDraw(point, options);
    else graphicsMember("updatePrimitiveDrawSession")(session, point, options);
    const place = graphicsMember("updatePrimitiveDrawPreview");
    if (place && preview) place(preview, session);
  };
  beginGesture(event, {
    mode: "draw-shape-shared",
    delegate: {
      move: update,
      up(upEvent) {
        update(upEvent);
        if (objectUx && objectUx.draw === session) objectUx.finishDraw();
        if (preview) preview.remove();
        finishShapeDraw(session);
      },
    },
  });
  renderSelectionState();
  return true;
}

function finishShapeDraw(session) {
  setActiveTool("select");
  updateToolUi();
  if (!session.moved) {
    renderSelectionState();
    return;
  }
  const shape = defaultObject("shape");
  shape.content.shapeType = session.kind || activeShapeType;
  Object.assign(shape, { x: session.bounds.left, y: session.bounds.top, width: session.bounds.width, height: session.bounds.height });
  performEdit(() => {
    addDrawnObject(shape);
    setDirty(true);
  });
}

function beginProvisionalObjectDraw(event) {
  finishDirectObjectEditBeforeSelection();
  const tool = activeTool;
  const start = pointerToCanvas(event);
  const object = defaultObject(tool);
  if (tool === "flowchart") applyFlowchartKind(object, activeFlowchartType);
  if (tool === "line") Object.assign(object, { x: start.x, y: start.y, width: 1, height: Math.max(1, ruleNumber(object.style.lineWidth, 1)), rotation: 0 });
  else if (tool === "connector") setConnectorAbsoluteEndpoints(object, start, start);
  else Object.assign(object, { x: start.x, y: start.y, width: 1, height: 1 });
  addDrawnObject(object);
  const state = { moved: false, end: start };
  beginGesture(event, {
    mode: "draw-object",
    delegate: {
      move(moveEvent) {
        state.end = reshapeProvisionalObject(object, start, pointerToCanvas(moveEvent), Boolean(moveEvent.shiftKey));
        state.moved = state.moved || distanceBetween(start, state.end) > primitiveMinimumDrag();
        setDirty(true);
        renderCanvas();
      },
      up(upEvent) {
        if (upEvent.type !== "pointercancel") state.end = reshapeProvisionalObject(object, start, pointerToCanvas(upEvent), Boolean(upEvent.shiftKey));
        finishProvisionalObject(object, state.moved && distanceBetween(start, state.end) >= primitiveMinimumDrag(), start, state.end);
      },
    },
  });
  renderCanvas();
  return true;
}

// Fits the provisional object between the press point and the pointer; answers the drag's end point.
function reshapeProvisionalObject(object, start, point, shift) {
  const reshape = DRAWN_RESHAPES_BY_KIND.get(object.type);
  return reshape ? reshape(object, start, point, shift) : reshapeDrawnBox(object, start, point, false);
}

// The kinds drawn otherwise than as a box from corner to corner: a line and a connector run from the
// press to the pointer, and Shift keeps a flowchart symbol's proportions.
const DRAWN_RESHAPES_BY_KIND = new Map([
  ["line", (object, start, point, shift) => {
    const geometry = graphicsMember("lineGeometryFromPoints")(start, point, {
      snap: shift, lineWidth: Math.max(1, ruleNumber(object.style.lineWidth, 3)), minLength: 1,
    });
    setAbsolutePosition(object, geometry.left, geometry.top, activeObjects());
    Object.assign(object, { width: geometry.width, height: geometry.height, rotation: geometry.rotation });
    return geometry.end;
  }],
  ["connector", (object, start, point, shift) => {
    const end = graphicsMember("snappedEndpoint")(start, point, shift);
    setConnectorAbsoluteEndpoints(object, start, end);
    return end;
  }],
  ["flowchart", reshapeDrawnBox],
]);

function reshapeDrawnBox(object, start, point, lockAspect) {
  const bounds = graphicsMember("shapeDrawBounds")(start, point, { lockAspect, minWidth: 1, minHeight: 1 });
  setAbsolutePosition(object, bounds.left, bounds.top, activeObjects());
  Object.assign(object, { width: bounds.width, height: bounds.height });
  return lockAspect ? { x: start.x + Math.sign(point.x - start.x) * bounds.width, y: start.y + Math.sign(point.y - start.y) * bounds.height } : point;
}

function finishProvisionalObject(object, drawn, start, end) {
  const objects = activeObjects();
  if (!drawn) {
    // The press's object goes again, which leaves the document as its last step holds it: nothing to record.
    performEdit(() => {
      const index = objects.indexOf(object);
      if (index >= 0) objects.splice(index, 1);
      clearSelection();
    }, { record: false });
    return;
  }
  // The object drawn live since the press is recorded with its release as one step.
  performEdit(() => {
    if (objectKinds.kindCan(object, "gluesEnds")) glueDrawnConnector(object, start, end, objects);
    setActiveTool("select");
    updateToolUi();
  });
  if (!objectKinds.kindCan(object, "isTextFrame")) return;
  // A key typed right after the release belongs to the new frame: its surface takes the focus now,
  // not a frame later, when that key would already have gone to the page.
  editorSeams.startTextEditing(object);
  const surface = activeInlineTextElement();
  if (surface) surface.focus({ preventScroll: true });
}

// The start glues to the object under it, the end to another object under it; glued ends move to
// the anchor's point and the connector is routed between them.
function glueDrawnConnector(connector, start, end, objects) {
  const attach = graphicsMember("attachConnectorEndpoint");
  if (!attach) return;
  Object.assign(connector.content, { fromId: "", toId: "", fromAnchor: null, toAnchor: null });
  const options = {
    tolerance: CONNECTOR_SNAP_TOLERANCE, zoom, excludeId: connector.id,
    isEligible: (entry) => !objectKinds.kindCan(entry, "gluesEnds"),
    getBounds: (entry) => objectVisualBounds(entry, objects),
    getZ: (entry) => ruleNumber(entry.z, 0),
  };
  const from = attach(connector, "start", start, objects, options);
  const to = attach(connector, "end", end, objects, options);
  setConnectorAbsoluteEndpoints(connector, from ? from.point : start, to ? to.point : end);
  if (connector.content.fromId || connector.content.toId) syncConnectorGeometry(connector, objects);
}

// ---- helpers

// Adds a new object on top of the active layer and selects it alone.
function addDrawnObject(object) {
  const objects = activeObjects();
  object.z = objects.reduce((top, entry) => Math.max(top, ruleNumber(entry.z, 0)), 0) + 1;
  objects.push(object);
  setSelection([object.id], object.id);
}

function shapeDrawPreview(session) {
  const canvas = els.canvas || document.getElementById("canvas");
  const markup = graphicsMember("primitiveDrawPreviewMarkup");
  if (!canvas || !markup) return null;
  const node = document.createElement("div");
  node.className = "tarvo-graphics-draw-preview";
  node.dataset.tarvoShapeDrawPreview = "1";
  node.innerHTML = markup("shape", { shapeType: session.kind });
  canvas.append(node);
  const place = graphicsMember("updatePrimitiveDrawPreview");
  if (place) place(node, session);
  return node;
}

function knownShapeType(value) {
  const type = documentText(value);
  return SHAPE_TYPES.includes(type) ? type : "";
}

function knownFlowchartType(value) {
  const type = documentText(value);
  return FLOWCHART_TYPES.includes(type) ? type : "";
}

function distanceBetween(a, b) {
  return Math.hypot(b.x - a.x, b.y - a.y);
}

registerCanvasPressHandler(handleDrawingToolPress);
