// The object selection of the layer being edited, with its primary object, and group isolation: while a
// group is isolated only its members can be selected. Setting the selection never redraws; callers
// follow it with a selection or full render.

// The project guide selected on the canvas ("" for none), and the table cell last pressed.
let selectedGuideId = "";

const SELECTION_PARENT_STEPS = 50;

function selectedObjects() {
  return activeObjects().filter((object) => selectedObjectIds.has(object.id));
}

function selectedObject() {
  const objects = activeObjects();
  const primary = selectedObjectId && selectedObjectIds.has(selectedObjectId) ? objects.find((object) => object.id === selectedObjectId) : null;
  return primary || objects.find((object) => selectedObjectIds.has(object.id)) || null;
}

function selectedMovementObjects() {
  const objects = activeObjects();
  return selectedObjects().filter((object) => object.locked !== true && !hasSelectedAncestor(object, objects));
}

function clearSelection() {
  closeImageAdjustmentsIfOpen();
  setObjectSelection([], "");
  selectedGuideId = "";
  setTableCellSelection(null);
  if (pathEditId) endPathNodeEdit();
}

function setSelection(ids, primary) {
  const objects = activeObjects();
  const known = new Set(objects.map((object) => object.id));
  const kept = [...new Set((Array.isArray(ids) ? ids : [...(ids || [])]).filter((objectId) => known.has(objectId)))];
  const nextPrimary = kept.includes(primary) ? primary : kept[0] || "";
  const single = kept.length === 1 ? objects.find((object) => object.id === kept[0]) : null;
  if (!(objectKinds.kindCan(single, "isPicture") && single.locked !== true)) closeImageAdjustmentsIfOpen();
  const primaryChanged = nextPrimary !== selectedObjectId;
  setObjectSelection(kept, nextPrimary);
  if (primaryChanged || kept.length !== 1) {
    const holder = tableCellSelection && tableCellSelection.objectId;
    if (!(kept.length === 1 && holder === kept[0])) setTableCellSelection(null);
  }
  editorSeams.notifyRibbonState();
}

function isolationAllowsObject(object) {
  if (!isolationContext || !object) return true;
  return Boolean(object.groupId) && object.groupId === isolationContext.id;
}

function isolationSelectableObjects(objects = activeObjects()) {
  return isolationContext ? objects.filter(isolationAllowsObject) : [...objects];
}

function getObjectGroupIds(object) {
  if (!object) return [];
  if (!object.groupId || (isolationContext && isolationContext.id === object.groupId)) return [object.id];
  const members = activeObjects().filter((entry) => entry.groupId === object.groupId && isolationAllowsObject(entry));
  return members.length ? members.map((entry) => entry.id) : [object.id];
}

function groupDisplayLabel(groupId, objects = activeObjects()) {
  const groups = [...new Set(objects.map((object) => object.groupId).filter(Boolean))];
  const position = groups.indexOf(groupId);
  return `${t("group")} ${position < 0 ? 1 : position + 1}`;
}

function canIsolateObject(object) {
  return Boolean(object && object.groupId);
}

function enterIsolationForObject(object) {
  if (!canIsolateObject(object)) return;
  finishDirectObjectEditBeforeSelection();
  isolateGroup(object.groupId);
  setSelection([object.id], object.id);
  renderSelectionAfterChange();
}

function exitIsolation() {
  if (!isolationContext) return false;
  leaveIsolatedGroup();
  const primary = selectedObject();
  if (primary && primary.groupId) setSelection(getObjectGroupIds(primary), primary.id);
  renderSelectionAfterChange();
  return true;
}

function isolationBreadcrumbItems() {
  const rootLabel = activeScope === "master" ? t("master") : activeScope === "masterTop" ? t("keepAboveSlideContent") : t("slide");
  const items = [{ kind: "root", id: "", label: rootLabel }];
  if (isolationContext) items.push({ kind: "group", id: isolationContext.id, label: groupDisplayLabel(isolationContext.id) });
  return items;
}

function setIsolationFromBreadcrumb(kind, groupId) {
  if (kind === "root") {
    leaveIsolatedGroup();
    clearSelection();
    renderSelectionAfterChange();
  } else if (kind === "group") {
    isolateGroup(groupId);
    const first = activeObjects().find((object) => object.groupId === groupId);
    if (first) setSelection([first.id], first.id);
    else setSelection([], "");
    renderSelectionAfterChange();
  }
}

// Before a full render: an isolated group that has lost its last member in the layer ends, and the
// selection keeps only what the isolation allows.
function ensureIsolationValid() {
  if (isolationContext) {
    const groupId = isolationContext.id;
    if (!activeObjects().some((object) => object.groupId === groupId)) leaveIsolatedGroup();
  }
  if (!isolationContext) return;
  const objects = activeObjects();
  const kept = [...selectedObjectIds].filter((objectId) => isolationAllowsObject(objects.find((object) => object.id === objectId)));
  if (kept.length === selectedObjectIds.size) return;
  setObjectSelection(kept, kept.includes(selectedObjectId) ? selectedObjectId : kept[0] || "");
}

// ---- helpers

function hasSelectedAncestor(object, objects) {
  let parentId = object.parentId;
  for (let step = 0; parentId && step < SELECTION_PARENT_STEPS; step += 1) {
    if (selectedObjectIds.has(parentId)) return true;
    const parent = objects.find((entry) => entry.id === parentId);
    parentId = parent ? parent.parentId : "";
  }
  return false;
}

function closeImageAdjustmentsIfOpen() {
  canvasSeams.closeImageAdjustments();
}

function renderSelectionAfterChange() {
  renderSelectionState();
}

// Selects every object the active scope lets the pointer select; inside isolation only its members.
function selectAllObjects() {
  const ids = isolationSelectableObjects().filter((object) => object.visible !== false).map((object) => object.id);
  setSelection(ids, ids.includes(selectedObjectId) ? selectedObjectId : ids[0]);
  renderSelectionAfterChange();
  return ids.length > 0;
}
