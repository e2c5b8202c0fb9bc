// The quick toolbar that floats beside a single selected object with the actions that suit it (edit
// its text, nodes, code, formula, chart, comment or address; crop and adjust a picture; duplicate,
// style presets, lock and the object menu), and the live redraw of the selection after the object's
// blend mode changed.

const QUICK_TOOLBAR_BUTTON_PX = 34;
const QUICK_TOOLBAR_GAP_PX = 8;
const QUICK_TOOLBAR_EDGE_PX = 4;
const QUICK_TOOLBAR_ROTATION_CLEARANCE_PX = 40;
// { key, element }: the toolbar on the canvas and the buttons it was built with; building the toolbar
// and its icons again was a tenth of a step's redraw.
let keptQuickToolbar = null;

// One toolbar element stays on the canvas: it moves with the selection, takes the buttons of another
// object in place and is hidden while there is none; taking it off and back repaints the whole canvas.
function renderSelectionQuickToolbar() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return null;
  const kit = typeof window !== "undefined" ? window.TarvoUI : null;
  const object = quickToolbarObject();
  const bounds = object && objectVisualBounds(object);
  const drawn = canvasAidsMatching(canvas, ".selection-quick-toolbar");
  if (!bounds || !kit) {
    keepCanvasAid(canvas, drawn, [], { park: true });
    return null;
  }
  const actions = quickToolbarActions(object);
  const place = quickToolbarPlacement(bounds, actions.length, quickToolbarRotationHandleOnTop(object));
  const ariaLabel = ruleText("quickObjectTools", "Quick object tools");
  const key = JSON.stringify([actions, ariaLabel]);
  if (keptQuickToolbar && keptQuickToolbar.key === key && drawn.includes(keptQuickToolbar.element)) {
    placeQuickToolbar(keptQuickToolbar.element, place);
    return keepCanvasAid(canvas, drawn, [keptQuickToolbar.element], { park: true })[0];
  }
  // Built off the page and handed to the keeper, which gives its markup to the toolbar already there;
  // a button acts on the object selected when it is pressed.
  const built = kit.renderObjectQuickToolbar({
    container: document.createElement("div"),
    actions,
    left: place.left,
    top: place.top,
    scale: place.scale,
    above: place.above,
    ariaLabel,
    className: "selection-quick-toolbar",
    onAction: (id, button) => {
      const selected = quickToolbarObject();
      if (selected) runQuickToolbarAction(id, button, selected.id);
    },
  });
  const element = built ? keepCanvasAid(canvas, drawn, [built], { park: true })[0] : null;
  keptQuickToolbar = element ? { key, element } : null;
  return element;
}

// A drag hides the toolbar until its release.
function hideSelectionQuickToolbar() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (canvas) keepCanvasAid(canvas, canvasAidsMatching(canvas, ".selection-quick-toolbar"), [], { park: true });
}

// The buttons of an unlocked object's own, [id, icon, title key, English title] each: a generated
// code's by its code, any other object's by its kind.
const QUICK_TOOLBAR_CODE_ACTIONS = new Map([
  ["qr", [["editQr", "qr-code", "editQrCode", "Edit QR Code"]]],
  ["barcode", [["editBarcode", "scan-barcode", "editBarcode", "Edit Barcode"]]],
]);
const QUICK_TOOLBAR_KIND_ACTIONS = new Map([
  ["text", [["editText", "square-dashed-text", "editText", "Edit text"]]],
  ["path", [["editPath", "pencil-ruler", "editPathNodes", "Edit nodes"]]],
  ["image", [["crop", "crop", "cropImage", "Crop Image"], ["imageAdjustments", "sliders-horizontal", "imageAdjustments", "Image Adjustments"]]],
  ["formula", [["editFormula", "sigma", "editFormula", "Edit formula"]]],
  ["chart", [["editChart", "chart-column", "editChart", "Edit chart"]]],
  ["comment", [["editComment", "message-square", "editComment", "Edit Comment"]]],
  ["web", [["editWeb", "globe", "webPage", "URL"]]],
]);

// The buttons, in order, for one object: {id, icon, title}.
function quickToolbarActions(object) {
  const locked = object.locked === true;
  const action = (id, icon, key, english) => ({ id, icon, title: ruleText(key, english) });
  const code = locked ? "" : generatedCodeKind(object);
  const own = locked ? [] : (code ? QUICK_TOOLBAR_CODE_ACTIONS.get(code) : QUICK_TOOLBAR_KIND_ACTIONS.get(object.type)) || [];
  return [
    ...own.map((entry) => action(...entry)),
    action("duplicate", "copy", "duplicate", "Duplicate"),
    action("styles", "paint-roller", "stylePresets", "Style presets"),
    locked ? action("lock", "lock-open", "unlockObject", "Unlock object") : action("lock", "lock", "lockObject", "Lock object"),
    action("more", "ellipsis", "more", "More..."),
  ];
}

// Page-pixel placement of a toolbar of `count` buttons by an object's visual bounds: below it, or
// above it when it would leave the page at the bottom, clear of a rotation handle on top.
function quickToolbarPlacement(bounds, count, rotationHandleOnTop) {
  const k = 1 / Math.max(0.01, zoom);
  const screenWidth = Math.max(44, QUICK_TOOLBAR_BUTTON_PX * count + 10);
  const width = screenWidth * k;
  const height = QUICK_TOOLBAR_BUTTON_PX * k;
  const gap = QUICK_TOOLBAR_GAP_PX * k;
  const edge = QUICK_TOOLBAR_EDGE_PX * k;
  const left = ruleClamp(bounds.left + bounds.width / 2 - width / 2, 4 * k, Math.max(4 * k, pageWidth() - width));
  const bottom = bounds.top + bounds.height;
  const above = bottom + gap + height > pageHeight() - edge;
  const clearance = rotationHandleOnTop ? QUICK_TOOLBAR_ROTATION_CLEARANCE_PX * k : 0;
  const top = above ? Math.max(edge, bounds.top - gap - height - clearance) : Math.max(edge, bottom + gap);
  return { left, top, scale: k, above, screenWidth };
}

// ---- helpers

function quickToolbarObject() {
  if (selectedObjectIds.size !== 1 || interaction || imageCropEditId) return null;
  if (inlineTextEditId || shapeTextEditId || flowchartTextEditId || tableCellEdit) return null;
  const object = selectedObject();
  return object && object.visible !== false ? object : null;
}

function quickToolbarRotationHandleOnTop(object) {
  return object.locked !== true && !objectKinds.kindCan(object, "isLineLike")
    && pathEditId !== object.id && !rotationHandleAtBottom(object);
}

// Actions that reach a part of the editor not on the page yet do nothing.
function runQuickToolbarAction(id, button, objectId) {
  const object = activeObjects().find((entry) => entry.id === objectId);
  if (!object) return;
  const box = button.getBoundingClientRect();
  const actions = {
    duplicate: () => duplicateSelectedObject(),
    lock: () => performEdit(() => {
      object.locked = object.locked !== true;
    }),
  };
  if (actions[id]) actions[id]();
  else canvasSeams.runQuickEditorAction(id, object, button, box);
}
