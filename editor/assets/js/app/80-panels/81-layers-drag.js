// Restacking the layers pane by dragging its rows with the pointer. The engine's own drag and drop is
// not used: it takes the pointer over from the page some time after the press, and a quick drag made
// before that ended in nothing. A press on a row becomes a drag once the pointer moves past the
// threshold; the list then holds the pointer, marks where the rows would land, and the release drops
// them above or below the row under it as one step.

// The press on a row until its release: { pointerId, rowId, startX, startY, ids } (ids once it drags).
let layerRowPress = null;

const LAYER_DRAG_THRESHOLD = 4;

function bindLayerRowDrag(list) {
  list.addEventListener("pointerdown", onLayerRowPointerDown);
  list.addEventListener("pointermove", onLayerRowPointerMove);
  list.addEventListener("pointerup", onLayerRowPointerUp);
  list.addEventListener("pointercancel", endLayerRowDrag);
  list.addEventListener("dragstart", (event) => event.preventDefault());
}

// ---- helpers

function onLayerRowPointerDown(event) {
  const row = layerRowOf(event.target);
  if (!row || event.button !== 0 || layerRowPress || event.target.closest("[data-layer-action]")
    || row.querySelector(".layer-name[contenteditable='true']")) return;
  layerRowPress = { pointerId: event.pointerId, rowId: row.dataset.layerId, startX: event.clientX, startY: event.clientY, ids: null };
}

function onLayerRowPointerMove(event) {
  const press = layerRowPress;
  if (!press || event.pointerId !== press.pointerId) return;
  if (!press.ids) {
    if (Math.hypot(event.clientX - press.startX, event.clientY - press.startY) <= LAYER_DRAG_THRESHOLD) return;
    startLayerRowDrag(event.currentTarget, press);
  }
  event.preventDefault();
  markLayerDrop(layerRowAt(event), event.clientY);
}

function onLayerRowPointerUp(event) {
  const press = layerRowPress;
  if (!press || event.pointerId !== press.pointerId) return;
  const row = press.ids ? layerRowAt(event) : null;
  endLayerRowDrag();
  if (row) reorderLayersByDrop(row.dataset.layerId, layerDropMode(row, event.clientY), press.ids);
}

// The rows that move are the selection's (a group with its members), taken with the pressed row.
function startLayerRowDrag(list, press) {
  if (!selectedObjectIds.has(press.rowId)) selectObjectFromLayers(press.rowId, false, true);
  const objects = activeObjects();
  const movable = selectedMovementObjects().filter((object) => !hasSelectedAncestor(object, objects)).map((object) => object.id);
  press.ids = movable.length ? movable : [press.rowId];
  try {
    list.setPointerCapture(press.pointerId);
  } catch {
    // A pointer already gone cannot be held; its release still ends the drag.
  }
}

// While the list holds the pointer every event names the list, so the row is found by the point.
function layerRowAt(event) {
  const element = document.elementFromPoint(event.clientX, event.clientY);
  const row = layerRowOf(element);
  return row && row.closest("#layersList") === event.currentTarget ? row : null;
}

function markLayerDrop(row, clientY) {
  for (const other of document.querySelectorAll("#layersList .drop-before, #layersList .drop-after")) {
    if (other !== row) other.classList.remove("drop-before", "drop-after");
  }
  if (!row) return;
  const mode = layerDropMode(row, clientY);
  row.classList.toggle("drop-before", mode === "before");
  row.classList.toggle("drop-after", mode === "after");
}

function endLayerRowDrag() {
  const list = document.getElementById("layersList");
  if (layerRowPress && list && list.hasPointerCapture(layerRowPress.pointerId)) list.releasePointerCapture(layerRowPress.pointerId);
  layerRowPress = null;
  markLayerDrop(null);
}

function layerDropMode(row, clientY) {
  const box = row.getBoundingClientRect();
  return clientY - box.top > box.height / 2 ? "after" : "before";
}
