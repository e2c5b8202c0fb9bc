// Selection-wide arrangement on the layer being edited: stacking order, groups, alignment,
// distribution, size matching, the multi-selection fields of the inspector and selecting all objects
// of one type. Each operation that changes something ends with one history step and a full redraw.

const ALIGN_MODES = Object.freeze(["left", "center", "right", "top", "middle", "bottom"]);
const MATCH_SIZE_MIN = 10;
const MULTI_ROTATION_LIMIT = 360;
// The inspector's multi-selection inputs by the field each edits.
const MULTI_SELECTION_INPUTS = Object.freeze({
  x: "multiXInput", y: "multiYInput", width: "multiWidthInput", height: "multiHeightInput",
  rotation: "multiRotationInput", opacity: "multiOpacityInput",
});

function normalizeZ(objects) {
  const list = Array.isArray(objects) ? objects : [];
  orderByZ(list).forEach((object, index) => { object.z = index + 1; });
  enforceTextPathLayerOrder(list);
  return list;
}

function moveLayer(direction) {
  return arrangeSelection(ruleNumber(direction, 0) > 0 ? "forward" : "backward");
}

function moveLayerExtreme(front) {
  return arrangeSelection(front ? "front" : "back");
}

function groupSelected() {
  const ids = [...selectedObjectIds];
  const group = graphicsMember("groupObjects");
  if (ids.length < 2 || !group) return false;
  return arrangeEdit(() => group(activeObjects(), ids, ruleNewId("group")), ruleText("groupedObjects", "Objects grouped."));
}

function ungroupSelected() {
  const selected = selectedObjects();
  const ungroup = graphicsMember("ungroupObjects");
  if (!ungroup || !selected.some((object) => object.groupId)) return false;
  return arrangeEdit(() => {
    ungroup(activeObjects(), selected.map((object) => object.id));
    if (isolationContext && !activeObjects().some((object) => object.groupId === isolationContext.id)) leaveIsolatedGroup();
  }, ruleText("ungroupedObjects", "Objects ungrouped."));
}

// The unrotated union of the objects' boxes at their page positions.
function selectionBounds(objects) {
  const union = graphicsMember("selectionBounds");
  const list = (Array.isArray(objects) ? objects : []).filter(Boolean);
  if (!union || !list.length) return null;
  const scope = activeObjects();
  return union(list, { getPosition: (entry) => absolutePosition(entry, scope) });
}

// One object aligns to the page; several align to the visual box of all of them, locked ones included.
function alignSelected(mode) {
  const selected = selectedObjects();
  const movable = selected.filter((object) => object.locked !== true);
  if (!ALIGN_MODES.includes(mode) || !movable.length) return false;
  const target = selected.length === 1
    ? { left: 0, top: 0, right: pageWidth(), bottom: pageHeight() }
    : visualSelectionBounds(selected);
  if (!target) return false;
  const objects = activeObjects();
  return arrangeEdit(() => {
    for (const object of movable) {
      const box = objectVisualBounds(object, objects);
      const position = absolutePosition(object, objects);
      const [dx, dy] = alignmentShift(mode, box, target);
      setAbsolutePosition(object, position.x + dx, position.y + dy, objects);
    }
  });
}

// The outer two stay; the ones between are spaced with one gap, which may be negative.
function distributeSelected(axis) {
  const movable = selectedObjects().filter((object) => object.locked !== true);
  if (movable.length < 3) return false;
  const horizontal = axis !== "vertical";
  const objects = activeObjects();
  const start = horizontal ? "left" : "top";
  const extent = horizontal ? "width" : "height";
  const entries = movable.map((object) => ({ object, box: objectVisualBounds(object, objects) }))
    .sort((a, b) => a.box[start] - b.box[start]);
  const first = entries[0].box;
  const last = entries[entries.length - 1].box;
  const total = entries.reduce((sum, entry) => sum + entry.box[extent], 0);
  const gap = (last[start] + last[extent] - first[start] - total) / (entries.length - 1);
  let cursor = first[start] + first[extent] + gap;
  return arrangeEdit(() => {
    for (const entry of entries.slice(1, -1)) {
      const position = absolutePosition(entry.object, objects);
      const shift = cursor - entry.box[start];
      if (horizontal) setAbsolutePosition(entry.object, position.x + shift, position.y, objects);
      else setAbsolutePosition(entry.object, position.x, position.y + shift, objects);
      cursor += entry.box[extent] + gap;
    }
  });
}

function matchSelectedSize(mode = "size") {
  const movable = selectedObjects().filter((object) => object.locked !== true);
  if (movable.length < 2) return false;
  const reference = movable.find((object) => object.id === selectedObjectId) || movable[0];
  return arrangeEdit(() => {
    for (const object of movable) {
      if (object === reference) continue;
      if (mode !== "height") object.width = Math.max(MATCH_SIZE_MIN, ruleNumber(reference.width, MATCH_SIZE_MIN));
      if (mode !== "width") object.height = Math.max(MATCH_SIZE_MIN, ruleNumber(reference.height, MATCH_SIZE_MIN));
    }
  });
}

// The inspector's fields for a multi-selection: `fields` holds the raw field texts by name
// (rotation, opacity in per cent, x, y, width, height in the document's unit); `changedId` is the
// changed input's id or its field name.
function applyMultiSelectionInputs(changedId, fields = readMultiSelectionFields()) {
  const selected = selectedObjects();
  if (selected.length < 2 || selected.some((object) => object.locked === true)) return false;
  const value = (name) => documentText(fields && fields[name]).trim();
  const changed = Object.keys(MULTI_SELECTION_INPUTS).find((name) => name === changedId || MULTI_SELECTION_INPUTS[name] === changedId);
  if (changed === "rotation" || changed === "opacity") {
    const text = value(changed);
    const number = ruleNumber(text, NaN);
    if (!text || !Number.isFinite(number)) return false;
    return arrangeEdit(() => {
      for (const object of selected) {
        if (changed === "rotation") object.rotation = ruleClamp(number, -MULTI_ROTATION_LIMIT, MULTI_ROTATION_LIMIT);
        else object.opacity = ruleClamp(number / 100, 0, 1);
      }
    });
  }
  const source = selectionBounds(selected);
  const snapshot = graphicsMember("selectionTransformSnapshot");
  const apply = graphicsMember("applySelectionTransformSnapshot");
  if (!source || !snapshot || !apply) return false;
  const objects = activeObjects();
  const getPosition = (entry) => absolutePosition(entry, objects);
  const field = (name, current) => (value(name) ? measurementToPx(value(name), current) : current);
  const target = {
    left: field("x", source.left),
    top: field("y", source.top),
    width: Math.max(1, field("width", source.width)),
    height: Math.max(1, field("height", source.height)),
  };
  return arrangeEdit(() => apply(snapshot(selected, { getPosition }), source, target, {
    minWidth: MATCH_SIZE_MIN, minHeight: MATCH_SIZE_MIN,
    setPosition: (object, x, y) => setAbsolutePosition(object, x, y, objects),
    setSize: (object, width, height) => Object.assign(object, { width, height }),
  }));
}

function selectSameType() {
  const primary = selectedObject();
  if (!primary) return false;
  const ids = isolationSelectableObjects().filter((object) => object.type === primary.type).map((object) => object.id);
  setSelection(ids, primary.id);
  renderSelectionAfterChange();
  return true;
}

// ---- helpers

function arrangeSelection(command) {
  const arrange = graphicsMember("arrangeZ");
  if (!selectedObjectIds.size || !arrange) return false;
  const objects = activeObjects();
  return arrangeEdit(() => {
    arrange(objects, [...selectedObjectIds], command);
    enforceTextPathLayerOrder(objects);
  });
}

// The change is one step whatever its graphics call answers, so that answer is not handed on.
function arrangeEdit(change, toast) {
  performEdit(() => {
    change();
  });
  if (toast) editorSeams.showToast(toast, "success");
  return true;
}

function alignmentShift(mode, box, target) {
  const targetWidth = target.right - target.left;
  const targetHeight = target.bottom - target.top;
  switch (mode) {
    case "left": return [target.left - box.left, 0];
    case "center": return [target.left + targetWidth / 2 - (box.left + box.width / 2), 0];
    case "right": return [target.right - (box.left + box.width), 0];
    case "top": return [0, target.top - box.top];
    case "middle": return [0, target.top + targetHeight / 2 - (box.top + box.height / 2)];
    default: return [0, target.bottom - (box.top + box.height)];
  }
}

// The inspector's multi-selection inputs, when the page shows them.
function readMultiSelectionFields() {
  const fields = {};
  for (const [name, id] of Object.entries(MULTI_SELECTION_INPUTS)) {
    const input = typeof document !== "undefined" ? document.getElementById(id) : null;
    fields[name] = input ? input.value : "";
  }
  return fields;
}
