// Object views: one DOM view per object on the canvas, in the slide thumbnails and on the facing page.
// A view carries the object's box, stacking, rotation and flips, opacity, blend mode and effects, and
// the classes that the selection, isolation, locking and editing states give it; its content element
// is filled by the type's builder. The canvas keeps its views from pass to pass (see
// 57-canvas-kept-views.js), and so does each slide card (50-slides/87-page-scene.js).

const OBJECT_CONTENT_BUILDERS = Object.freeze({
  text: buildTextObjectContent,
  comment: buildCommentContent,
  formula: drawSharedKindView,
  chart: drawSharedKindView,
  web: drawSharedKindView,
  shape: buildShapeContent,
  path: drawSharedKindView,
  flowchart: buildFlowchartContent,
  connector: drawSharedKindView,
  line: drawSharedKindView,
  image: buildImageContent,
  table: (element, object, context) => canvasSeams.buildTableContent(element, object, context),
  video: buildVideoContent,
  audio: buildAudioContent,
});

// A kind with one view for every surface is drawn through it; the canvas adds its decorations around it.
function drawSharedKindView(element, object) {
  objectKinds.kindView(object)(element, object, KIND_VIEW_CONTEXT);
}

// view -> its classes and box as writeObjectViewState last wrote them, as one text.
const objectViewsWritten = new WeakMap();

function createEditorObject(object, scope, zBase, objects, renderContext) {
  const list = Array.isArray(objects) ? objects : scopeObjects(scope);
  const style = ruleIsRecord(object.style) ? object.style : {};
  if (connectorIsGlued(object)) syncConnectorGeometry(object, list);

  const view = document.createElement("div");
  view.dataset.objectId = object.id;
  view.dataset.scope = scope;
  applyObjectViewState(view, object, scope, zBase);

  const element = document.createElement("div");
  element.className = "object-content";
  const effectStyle = objectKinds.kindCan(object, "isPicture") ? presentationCore().imageAdjustmentStyleForRender(style) : style;
  element.style.mixBlendMode = "normal";
  element.style.filter = effectFilterCss(effectStyle);
  applyReflection(element, style);
  const builder = OBJECT_CONTENT_BUILDERS[object.type];
  const selected = scope === activeScope && selectedObjectIds.has(object.id);
  if (builder) builder(element, object, { scope, list, pageIndex: renderPageIndex(renderContext), selected });
  view.append(element);
  if (objectKinds.kindCan(object, "storesNodes")) canvasSeams.renderPathNodeEditor(view, object);
  return view;
}

// What a view shows of the selection, isolation, locking and editing states (its classes) and its box,
// stacking, rotation, flips, opacity and blend mode: written where they differ, so a view kept from the
// last pass takes a new state without being built again.
function applyObjectViewState(view, object, scope, zBase) {
  writeObjectViewState(view, objectViewClasses(object, scope).join(" "), object, zBase);
}

// The classes of an object's view in a scope, the type's first.
function objectViewClasses(object, scope) {
  const content = ruleIsRecord(object.content) ? object.content : {};
  const inActiveScope = scope === activeScope;
  const selected = inActiveScope && selectedObjectIds.has(object.id);
  const isolated = inActiveScope && isolationContext && isolationContext.kind === "group";
  const flags = {
    "master-page-number": content.pageNumberField === true,
    "master-local-override": Boolean(object.masterOverrideOf),
    "master-override-source": (scope === "master" || scope === "masterTop") && activeScope === "slide",
    selected,
    "multi-selected": selected,
    "group-selected": selected && Boolean(object.groupId),
    "path-node-editing": Boolean(pathEditId) && pathEditId === object.id,
    "blend-ui-external": selected && selectedObjectIds.size === 1,
    locked: object.locked === true,
    "hidden-object": object.visible === false,
    "context-object": scope !== activeScope,
    "isolation-dimmed": Boolean(isolated) && object.groupId !== isolationContext.id,
    "image-crop-editing": Boolean(imageCropEditId) && imageCropEditId === object.id,
  };
  const classes = [`canvas-object object-${object.type}`];
  for (const [name, on] of Object.entries(flags)) if (on) classes.push(name);
  return classes;
}

// Writes a view's classes and box. What this wrote last is remembered, so an unchanged view costs one
// comparison instead of reading its style back; a gesture that moves the view itself forgets it.
function writeObjectViewState(view, className, object, zBase) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  const rotation = ruleNumber(object.rotation, 0);
  const box = {
    left: `${ruleNumber(object.x, 0)}px`,
    top: `${ruleNumber(object.y, 0)}px`,
    width: `${ruleNumber(object.width, 0)}px`,
    height: `${ruleNumber(object.height, 0)}px`,
    zIndex: String(presentationCore().objectStackZ(object, zBase)),
    opacity: String(ruleClamp(ruleNumber(object.opacity, 1), 0, 1)),
    transform: `rotate(${rotation}deg) scaleX(${style.flipX === true ? -1 : 1}) scaleY(${style.flipY === true ? -1 : 1})`,
    mixBlendMode: normalizeBlendMode(style.blendMode),
  };
  const written = `${className}\u0000${Object.values(box).join("\u0000")}`;
  if (objectViewsWritten.get(view) === written) return;
  setIfChanged(view, "className", className);
  for (const [name, value] of Object.entries(box)) setIfChanged(view.style, name, value);
  objectViewsWritten.set(view, written);
}

// A view whose classes or box were written elsewhere is written in full by the next pass.
function forgetObjectViewState(view) {
  objectViewsWritten.delete(view);
}

// Whether a view being built can be where its object is edited: a slide card's copy never is, or the
// editor's caret and keys would go to the card instead of the canvas.
function editedInView(context) {
  return context.scope !== "thumbnail";
}

// The view of an object in one scope of the canvas (not thumbnails), or null.
function canvasViewOf(objectId, scope) {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return null;
  return [...canvas.querySelectorAll(".canvas-object")]
    .find((view) => view.dataset.objectId === objectId && (!scope || view.dataset.scope === scope)) || null;
}

// The views of the connectors glued to what is being dragged follow each step.
function updateAttachedConnectorsLive(objects) {
  const list = Array.isArray(objects) ? objects : [];
  for (const connector of list) {
    if (!connectorIsGlued(connector)) continue;
    syncConnectorGeometry(connector, list);
    const view = canvasViewOf(connector.id, activeScope);
    if (!view) continue;
    Object.assign(view.style, { left: `${connector.x}px`, top: `${connector.y}px`, width: `${connector.width}px`, height: `${connector.height}px` });
    const content = view.querySelector(".object-content");
    if (content) drawSharedKindView(content, connector);
  }
}

// ---- helpers

function renderPageIndex(renderContext) {
  const given = renderContext && renderContext.pageIndex;
  if (Number.isInteger(given) && given >= 0) return given;
  const slide = project ? currentSlide() : null;
  return Math.max(0, project && slide ? project.slides.indexOf(slide) : 0);
}

function applyReflection(element, style) {
  const reflect = graphicsMember("reflectionCss");
  const value = reflect ? reflect(style) : "none";
  element.style.setProperty("-webkit-box-reflect", value && value !== "none" ? value : "none");
}

