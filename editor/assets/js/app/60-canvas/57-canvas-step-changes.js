// What the last history step changed, as the next view pass may trust it. A step that names the objects
// it wrote (a nudge, a drag's end, a typed key) leaves the rest of the document as the history's own
// snapshot trusts it: the head and every other object as the last whole canvas pass read them. That
// pass reads the named objects (and the connectors glued to them) again and takes every other object's
// values as it read them then; its aids that show neither objects nor the selection stay as they are
// when the step moved objects only. Any other step, an undo, a document swapped, or a step whose
// objects other views follow leaves no record, and the pass reads everything.

// { project, snapshot, basePass, objectIds: Set, placeOnly } until the next pass ends, while the step
// just recorded can be trusted; null otherwise.
let canvasStepRecord = null;
// The number of the last pass that read every object shown on the canvas.
let canvasWholePass = -1;
// snapshot of a step that moved objects only -> the snapshot before it.
const placeOnlySteps = new WeakMap();

// Called with each commit: `objectIds` names the only objects the step wrote, or is null.
function noteCanvasStep(objectIds, snapshot, previous) {
  canvasStepRecord = null;
  // Objects on a master page are part of the document's head, which every view's key holds.
  if (!objectIds || !project || canvasWholePass < 0 || viewPassOpen || activeScope !== "slide") return;
  const ids = new Set(objectIds);
  const objects = activeObjects();
  if (objects.some((object) => (object.parentId && ids.has(object.parentId)) || (ids.has(object.id) && object.parentId)
    || followsStepObjects(object, ids))) return;
  for (const object of objects) if (connectorGluedTo(object, ids)) ids.add(object.id);
  const placeOnly = objects.every((object) => !ids.has(object.id) || objectKeepsItsParts(object));
  canvasStepRecord = { project, snapshot, basePass: canvasWholePass, objectIds: ids, placeOnly };
  if (placeOnly && previous) placeOnlySteps.set(snapshot, previous);
}

// The snapshot before the step that made `snapshot`, when that step moved objects only; else null.
function snapshotBeforePlaceOnlyStep(snapshot) {
  return (snapshot && placeOnlySteps.get(snapshot)) || null;
}

// The record the current pass may trust, or null.
function trustedCanvasStep() {
  const record = canvasStepRecord;
  return record && record.project === project && record.snapshot === history[historyIndex] ? record : null;
}

// Whether the current pass may take an object's values as an earlier pass (number `pass`) read them.
function canvasStepKeeps(object, pass) {
  const record = trustedCanvasStep();
  return Boolean(record && pass >= record.basePass && !record.objectIds.has(object.id));
}

// A pass that read every object shown on the canvas.
function noteWholeCanvasPass() {
  canvasWholePass = viewPassNumber;
}

// The outermost pass has ended: a later one has no step it may trust.
function forgetCanvasStep() {
  canvasStepRecord = null;
}

// ---- helpers

// Whether the object's values but its place are those the last pass read: its step moved it only.
function objectKeepsItsParts(object) {
  const kept = viewPassParts.get(object);
  return Boolean(kept) && kept.pass >= canvasWholePass && sameItems(kept.parts, objectViewContentParts(object));
}

installEditorSeams({ noteHistoryStep: noteCanvasStep });
