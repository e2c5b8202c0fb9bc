// The canvas's object views kept from pass to pass, one per object and scope. A view is built again only
// when what it is drawn from changed: the object, the document's head (settings, styles, ...), the
// language and zoom, its edit state, and what some views read of other objects (a linked frame's
// slice, the objects a text wraps around, a text path's path). Any other pass only writes the view's
// classes and box. A view under a pressed pointer is never replaced before the press ends: WebKitGTK
// fires neither click nor double-click when the element pressed is gone at the release, so a view
// that changed meanwhile is drawn again, in its own element, right after the release (and its click).

const OBJECT_VIEW_BOX_FIELDS = Object.freeze(["x", "y", "z", "opacity"]);

// `${scope}\u0000${id}` -> { view, key }
const canvasKeptViews = new Map();
let canvasHeldViews = new Set();
// The objects whose held views changed while held: `${scope}\u0000${id}` -> object
let canvasHeldViewsStale = new Map();
// Work waiting for the views as the release leaves them.
let canvasReleaseTasks = [];
// The key every view shares, kept as the same list while its parts are unchanged.
let canvasSharedParts = [];
// A pass's number: what is worked out from an object in a pass (its parts) holds for the rest of it,
// so the canvas and the current slide's card, drawn after the frame, read each object once.
let viewPassNumber = 0;
let viewPassOpen = false;
// object -> { pass, parts }
const viewPassParts = new WeakMap();
// view -> { pass, state }: the pass that last wrote its classes and box, and the interface state they showed
const viewStateWrites = new WeakMap();
// The interface state every view's classes show, as one text, worked out once a pass.
let viewInterfaceState = { pass: -1, text: "" };

// The views of the layers in stacking order, made or brought up to date; views of objects no longer
// shown are forgotten.
function keptCanvasObjectViews(layers, pageIndex) {
  const shared = canvasSharedKey();
  const views = [];
  const shown = new Set();
  for (const layer of layers.order) {
    for (const object of orderByZ(presentationCore().rootObjects(layer.objects))) {
      const id = `${layer.scope}\u0000${object.id}`;
      shown.add(id);
      views.push(keptCanvasObjectView(id, object, layer, pageIndex, shared));
    }
  }
  for (const id of canvasKeptViews.keys()) if (!shown.has(id)) canvasKeptViews.delete(id);
  return views;
}

// Runs `draw` as one pass: nested passes (the canvas inside the editor's whole pass) share its number.
function inViewPass(draw) {
  if (viewPassOpen) return draw();
  viewPassNumber += 1;
  viewPassOpen = true;
  try {
    return draw();
  } finally {
    viewPassOpen = false;
    forgetCanvasStep();
  }
}

// What an object's view is drawn from in a layer ({ scope, list }): its own values, the key all views
// share, and what it reads beyond them.
function objectViewKey(object, layer, pageIndex, shared) {
  return [...objectPassParts(object), shared, canvasViewDependencies(object, layer, pageIndex)];
}

// An object's values as texts (leaving out its place, stacking and opacity), worked out once a pass, and
// taken over from an earlier pass where the step just recorded left the object as that pass read it.
function objectPassParts(object) {
  let kept = viewPassParts.get(object);
  if (kept && kept.pass !== viewPassNumber && canvasStepKeeps(object, kept.pass)) kept.pass = viewPassNumber;
  if (!kept || kept.pass !== viewPassNumber) {
    kept = { pass: viewPassNumber, parts: objectViewContentParts(object) };
    viewPassParts.set(object, kept);
  }
  return kept.parts;
}

// A glued connector takes its ends from the objects it joins before its key is read, unless the step
// just recorded moved neither it nor them.
function joinConnectorEnds(object, list) {
  if (!connectorIsGlued(object)) return;
  const kept = viewPassParts.get(object);
  if (!kept || !canvasStepKeeps(object, kept.pass)) syncConnectorGeometry(object, list);
}

// A change that only these objects show (a gesture's step, a new selection, an edit begun on one of
// them): the views of the objects `changed` and of the connectors glued to them are brought up to date
// where they stand, and the overlays are drawn again; no other view is looked at. A canvas where other
// views follow these objects (a linked frame among them, a text wrapping around objects, a text on one
// of their paths, objects inside others), where one of them has no view yet or where a placeholder's
// prompt comes or goes under them is drawn whole. A change of the `selectionOnly` leaves every object
// as it was, so no other view follows it. A drag's step names the one overlay that follows its objects
// (`overlays`, their selection box): the others wait for the release's pass, as they do in a move.
function renderObjectViewsInPlace(changed, { selectionOnly = false, overlays = renderCanvasOverlays } = {}) {
  const slide = currentSlide();
  if (!slide) return;
  inViewPass(() => {
    const layers = canvasLayers(slide, canvasMasterPage());
    const objects = activeObjects();
    const ids = new Set(changed.map((object) => object.id));
    const glued = objects.filter((object) => !ids.has(object.id) && connectorGluedTo(object, ids));
    const redrawn = [...changed, ...glued].map((object) => ({ object, layer: layers.order.find((entry) => entry.scope === activeScope && entry.objects.includes(object)) }));
    const kept = redrawn.map(({ object, layer }) => layer && canvasKeptViews.get(`${layer.scope}\u0000${object.id}`));
    if (kept.some((entry) => !entry) || redrawn.some(({ object }) => object.parentId)
      || (!selectionOnly && (objects.some((object) => followsStepObjects(object, ids)) || placeholderPromptsChanged()))) {
      renderCanvasViews();
      return;
    }
    const pageIndex = Math.max(0, project.slides.indexOf(slide));
    const shared = canvasSharedKey();
    redrawn.forEach(({ object, layer }, index) => {
      const id = `${layer.scope}\u0000${object.id}`;
      const view = keptCanvasObjectView(id, object, layer, pageIndex, shared);
      if (view !== kept[index].view) refillKeptView(id, kept[index].view, view);
    });
    overlays();
    markFlatCanvasViews();
  });
}

// A view redrawn by a gesture's step keeps its element, which stays on the compositing layer it has
// while selected, and takes the new view's content, classes and box: a new element every move would
// make its layer again each time, and a view drawn without one repaints whatever lies under it.
function refillKeptView(id, view, fresh) {
  for (const name of view.getAttributeNames()) if (!fresh.hasAttribute(name)) view.removeAttribute(name);
  for (const name of fresh.getAttributeNames()) setAttributeIfChanged(view, name, fresh.getAttribute(name));
  view.replaceChildren(...fresh.childNodes);
  objectViewsWritten.set(view, objectViewsWritten.get(fresh));
  viewStateWrites.set(view, viewStateWrites.get(fresh));
  canvasKeptViews.get(id).view = view;
}

// Presses on the canvas hold the views under the pointer until the release has been handled.
function bindCanvasViewHolding(canvas) {
  canvas.addEventListener("pointerdown", holdCanvasViewsUnderPointer, true);
  for (const name of ["pointerup", "pointercancel"]) document.addEventListener(name, releaseCanvasViewsAfterClick, true);
}

// A double-click is the last event of its release: once it has been handled, the views are let go at
// once, so the editor it opened is drawn in the same task rather than in one after it.
function releaseCanvasViewsAfterDoubleClick() {
  letGoOfCanvasViews(canvasHeldViews);
}

// Runs `task` once no press holds the canvas's views, after the views that changed meanwhile are drawn
// again: an edit begun by a press (a second press on a text) places its caret in the view the edit made.
function afterCanvasViewsReleased(task) {
  if (canvasHeldViews.size) canvasReleaseTasks.push(task);
  else task();
}

// ---- helpers

function keptCanvasObjectView(id, object, layer, pageIndex, shared) {
  joinConnectorEnds(object, layer.list);
  const key = objectViewKey(object, layer, pageIndex, shared);
  const kept = canvasKeptViews.get(id);
  if (kept && (sameItems(kept.key, key) || canvasHeldViews.has(kept.view))) {
    if (!sameItems(kept.key, key)) canvasHeldViewsStale.set(id, object);
    writeKeptViewState(kept.view, object, layer);
    return kept.view;
  }
  const view = createEditorObject(object, layer.scope, layer.base, layer.list, { pageIndex });
  viewStateWrites.set(view, { pass: viewPassNumber, state: canvasViewInterfaceState() });
  canvasKeptViews.set(id, { view, key });
  return view;
}

// A kept view whose object the step just recorded left as an earlier pass read it keeps the classes and
// box that pass wrote while the selection and edit state they show are the same and no gesture wrote
// them since: on a full slide, working them out again for every view was a good part of a nudge.
function writeKeptViewState(view, object, layer) {
  const state = canvasViewInterfaceState();
  const last = viewStateWrites.get(view);
  if (last && last.state === state && objectViewsWritten.has(view) && canvasStepKeeps(object, last.pass)) {
    last.pass = viewPassNumber;
    return;
  }
  applyObjectViewState(view, object, layer.scope, layer.base);
  viewStateWrites.set(view, { pass: viewPassNumber, state });
}

function canvasViewInterfaceState() {
  if (viewInterfaceState.pass !== viewPassNumber) {
    const state = [activeScope, [...selectedObjectIds], isolationContext, pathEditId, imageCropEditId];
    viewInterfaceState = { pass: viewPassNumber, text: JSON.stringify(state) };
  }
  return viewInterfaceState.text;
}

// An object's values as texts, each kept as the same string while its value is unchanged, leaving out
// its place and stacking and its opacity, which the view's own box shows.
function objectViewContentParts(object) {
  const parts = [];
  for (const [name, value] of Object.entries(object)) {
    if (!OBJECT_VIEW_BOX_FIELDS.includes(name)) parts.push(name, value !== null && typeof value === "object" ? documentPartText(value) : String(value));
  }
  return parts;
}

function canvasSharedKey() {
  const parts = [documentText(document.documentElement.lang), String(zoom), activeScope, ...thumbnailSharedKey()];
  if (!sameItems(canvasSharedParts, parts)) canvasSharedParts = parts;
  return canvasSharedParts;
}

// What a view reads beyond its own object and the shared key, as one text.
function canvasViewDependencies(object, layer, pageIndex) {
  const parts = [canvasViewEditState(object, layer.scope)];
  if (objectKinds.kindCan(object, "isTextFrame")) {
    const content = ruleIsRecord(object.content) ? object.content : {};
    if (content.pageNumberField === true) parts.push(String(pageIndex));
    if (content.prevFrameId || content.nextFrameId) {
      const slice = dtpTextInfo(object);
      parts.push(slice && typeof slice.html === "string" ? slice.html : "");
    }
    const target = dtpTextPathTarget(object, layer.list);
    if (target) parts.push(documentPartText(target));
    if (ruleIsRecord(object.style) && object.style.wrapAroundObjects === true) {
      parts.push(String(object.x), String(object.y));
      for (const other of layer.list) if (other !== object) parts.push(documentPartText(other));
    }
  }
  return parts.join("\u0000");
}

// The edit state a view draws: an editable surface, a crop, node handles, a cell selection, the table
// selectors of a table selected alone.
function canvasViewEditState(object, scope) {
  const cellEdit = ruleIsRecord(tableCellEdit) && tableCellEdit.objectId === object.id ? tableCellEdit : null;
  const cellSelection = ruleIsRecord(tableCellSelection) && tableCellSelection.objectId === object.id ? tableCellSelection : null;
  const editors = [inlineTextEditId, shapeTextEditId, flowchartTextEditId, imageCropEditId].map((editId) => editId === object.id);
  const nodes = pathEditId === object.id ? [pathSelectedNode, [...pathSelectedNodes]] : null;
  const tableSelectors = objectKinds.kindCan(object, "holdsCells") && scope === activeScope && selectedObjectIds.has(object.id) && selectedObjectIds.size === 1;
  if (!cellEdit && !cellSelection && !nodes && !tableSelectors && !editors.includes(true)) return "";
  return JSON.stringify([editors, nodes, cellEdit, cellSelection, tableSelectors]);
}

// Whether a text's view follows the objects with ids `ids`: a linked frame among them (its story flows
// through every frame of the chain again), a text wrapping around objects, a text on one of their paths.
function followsStepObjects(object, ids) {
  if (!objectKinds.kindCan(object, "isTextFrame")) return false;
  const content = ruleIsRecord(object.content) ? object.content : {};
  const style = ruleIsRecord(object.style) ? object.style : {};
  return Boolean((content.prevFrameId || content.nextFrameId) && ids.has(object.id)) || style.wrapAroundObjects === true
    || Boolean(content.textPathTargetId && ids.has(content.textPathTargetId));
}

function holdCanvasViewsUnderPointer(event) {
  const target = event.target instanceof Element ? event.target : null;
  const held = new Set();
  for (let view = target && target.closest(".canvas-object"); view; view = view.parentElement && view.parentElement.closest(".canvas-object")) {
    held.add(view);
  }
  canvasHeldViews = held;
}

// The click and double-click of a release are dispatched with it; the views are let go after them.
function releaseCanvasViewsAfterClick() {
  if (!canvasHeldViews.size) return;
  const released = canvasHeldViews;
  setTimeout(() => letGoOfCanvasViews(released), 0);
}

// Lets go of the views `released` holds, unless they were let go already or a new press holds others.
function letGoOfCanvasViews(released) {
  if (canvasHeldViews !== released || !released.size) return;
  canvasHeldViews = new Set();
  const stale = [...canvasHeldViewsStale.values()];
  canvasHeldViewsStale = new Map();
  if (stale.length) renderObjectViewsInPlace(stale);
  const tasks = canvasReleaseTasks;
  canvasReleaseTasks = [];
  for (const task of tasks) task();
}
