// The Edit commands: history, the clipboard, selecting, deleting, duplicating, renaming, nudging and
// the copied style. Their entries' facets are described in `72-editor-commands.js`.

const NUDGE_STEP = 1;
const NUDGE_SHIFT_STEP = 10;
// The Edit menu's actions that leave a protected document as it is.
const EDIT_ACTIONS_READING = Object.freeze(["copy", "select-all"]);

const EDIT_COMMANDS = Object.freeze([
  { name: "undo", run: () => (undo(), true) },
  { name: "redo", run: () => (redo(), true) },
  { name: "history-undo", run: () => historyKey(undo), enabled: (state) => state.canUndo === true,
    keys: [{ key: "z", mod: true, shift: false, inFields: true }] },
  { name: "history-redo", run: () => historyKey(redo), enabled: (state) => state.canRedo === true,
    keys: [{ key: "z", mod: true, shift: true, inFields: true }, { key: "y", mod: true, inFields: true }] },
  { name: "history-show", run: () => (toggleHistoryPopover(), true), whileProtected: always },
  { name: "edit", run: (payload) => editMenuCommand(documentText(payload.action)),
    whileProtected: (payload) => EDIT_ACTIONS_READING.includes(documentText(payload.action)) },
  { name: "select-all", run: () => editMenuCommand("select-all"), whileProtected: always, keys: [{ key: "a", mod: true }] },
  { name: "duplicate", run: () => (duplicateSelectedObject(), true), keys: [{ key: "d", mod: true, shift: false }] },
  { name: "copy-style", run: () => (copySelectedStyle(), true) },
  { name: "paste-style", run: () => (pasteSelectedStyle(), notifiedTrue()) },
  { name: "format-painter", run: () => runRibbonFormatPainter() },
  // Run by keys and the object menu only.
  { name: "cut", published: false, run: () => cutSelectedObjects(), keys: [{ key: "x", mod: true }] },
  { name: "copy", published: false, run: () => copySelectedObjects(), whileProtected: always, keys: [{ key: "c", mod: true }] },
  { name: "paste", published: false, run: () => pasteObjects(), keys: [{ key: "v", mod: true, shift: false }] },
  { name: "paste-in-place", published: false, run: () => pasteObjectsInPlace(), keys: [{ key: "v", mod: true, shift: true }] },
  { name: "duplicate-in-place", published: false, run: () => duplicateSelectedInPlace(),
    keys: [{ key: "d", mod: true, shift: true }] },
  { name: "rename", published: false, run: () => renameSelectedObject(), keys: [{ key: "f2", mod: false }] },
  // The selected guide, else the selected objects.
  { name: "delete", published: false, run: () => (selectedGuideId ? (deleteProjectGuide(selectedGuideId), true) : deleteSelectedObject()),
    keys: ["delete", "backspace"].map((key) => ({ key, mod: false })) },
  { name: "nudge", published: false, run: (payload) => nudgeSelection(payload.dx, payload.dy), keys: nudgeKeys() },
]);

// Moves the movable selection by (dx, dy) stage pixels, one history step; false when nothing moved.
function nudgeSelection(dx, dy) {
  const targets = selectedMovementObjects();
  const x = ruleNumber(dx, 0);
  const y = ruleNumber(dy, 0);
  if (!targets.length || (x === 0 && y === 0)) return false;
  // The ribbon hears of the step once the frame showing it is painted.
  whileRibbonStateWaits(() => {
    performEdit(() => {
      for (const object of targets) {
        object.x = ruleNumber(object.x, 0) + x;
        object.y = ruleNumber(object.y, 0) + y;
      }
      return true;
    }, { touchedObjectIds: targets.map((object) => object.id), onlyTouched: true, redraw: () => renderNudgedObjects(targets) });
    notifyRibbonState();
  });
  return true;
}

// A nudge moves its objects and nothing else: their views are placed where they now stand (the whole
// canvas where other views follow them) and the slide's card follows; the place the object's tab shows
// follows once the page has settled. The editor's whole pass cost a full slide its frame. One pass, so
// the card reads the objects the step left alone as the canvas did.
function renderNudgedObjects(objects) {
  inViewPass(() => {
    renderObjectViewsInPlace(objects);
    renderSlides();
  });
  runOnceSettled(renderObjectProperties);
}

// An undo or redo: the ribbon hears of it once, after the pass (the step's own announcement waits
// and is then made needless).
function historyKey(action) {
  hideHistoryPopover();
  whileRibbonStateWaits(action);
  editorSeams.notifyRibbonState();
  return true;
}

// ---- helpers

function editMenuCommand(action) {
  handleEditMenuCommand(action);
  return notifiedTrue();
}

// The arrow keys without Alt: one stage pixel, with Shift ten.
function nudgeKeys() {
  const directions = { arrowleft: [-1, 0], arrowright: [1, 0], arrowup: [0, -1], arrowdown: [0, 1] };
  return Object.entries(directions).flatMap(([key, [x, y]]) => [[false, NUDGE_STEP], [true, NUDGE_SHIFT_STEP]].map(([shift, step]) =>
    ({ key, mod: false, shift, alt: false, payload: { dx: x * step, dy: y * step } })));
}
