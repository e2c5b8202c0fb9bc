// The Arrange commands (layers, alignment, groups, turning, Boolean operations) and the object menu's
// own commands on the selection. Their entries' facets are described in `72-editor-commands.js`.

const ARRANGE_COMMANDS = Object.freeze([
  { name: "layer", run: (payload) => arrangeLayer(documentText(payload.action)) },
  { name: "align", run: (payload) => (alignSelected(payload.mode), undefined) },
  { name: "distribute", run: (payload) => (distributeSelected(payload.axis), undefined) },
  { name: "group", run: () => (groupSelected(), undefined), keys: [{ key: "g", mod: true, shift: false }] },
  { name: "ungroup", run: () => (ungroupSelected(), undefined), keys: [{ key: "g", mod: true, shift: true }] },
  { name: "rotate", run: (payload) => (rotateSelected(ruleNumber(payload.delta, 0) || 90), undefined) },
  { name: "flip", run: (payload) => (flipSelected(payload.axis === "y" ? "y" : "x"), undefined) },
  { name: "boolean", run: (payload) => (applyBooleanPathOperation(documentText(payload.operation)), undefined),
    enabled: (state) => state.canBoolean === true },
  // Run by the object menu only; those that open a mode of their own do so once the menu is closed.
  { name: "select-same-type", published: false, run: () => selectSameType() },
  { name: "reset-transform", published: false, run: () => resetSelectedTransform() },
  { name: "object-lock", published: false, edit: {},
    run: () => setSelectionFlag("locked", (objects) => !objects.every((object) => object.locked === true)) },
  { name: "object-visibility", published: false, edit: {},
    run: () => setSelectionFlag("visible", (objects) => objects.every((object) => object.visible === false)) },
  { name: "isolate", published: false, run: () => enterIsolationForObject(objectByIdInScope(contextMenuObjectId) || selectedObject()) },
  { name: "select-behind", published: false, run: () => showStackedObjectMenu(contextMenuPoint) },
  { name: "release-master-override", published: false, run: () => releaseMasterOverride(selectedObject()) },
  { name: "text-to-curves", published: false, run: () => convertSelectedTextToCurves() },
  { name: "image-crop", published: false, run: () => beginImageCropEdit(selectedObjectId) },
  { name: "image-adjustments", published: false, run: () => openImageAdjustmentsPopover(selectedObject()) },
  { name: "shape-text-edit", published: false, run: () => beginShapeTextEdit(selectedObjectId) },
  { name: "path-nodes-edit", published: false, run: () => beginPathEdit(selectedObjectId) },
]);

// ---- helpers

function arrangeLayer(action) {
  if (action === "front" || action === "back") {
    moveLayerExtreme(action === "front");
  } else if (action === "forward" || action === "backward") {
    moveLayer(action === "forward" ? 1 : -1);
  }
  return undefined;
}

function setSelectionFlag(key, turnOn) {
  const objects = selectedObjects();
  if (!objects.length) return false;
  const value = turnOn(objects);
  for (const object of objects) object[key] = value;
  return true;
}
