// The seams between the canvas and the features above it: what the canvas's passes draw beside and
// over the canvas, and the editors it hands an object to. Each hook does nothing (or answers nothing)
// until the page installs its own, so the canvas draws and selects without the panels and editors.

const canvasSeams = {
  // The panels after a whole pass, the panels and properties that show the selection, the overlays
  // over the views (bottom first), what a pass clears first and what it draws on the frame after, and
  // what follows the dragged objects at each drag step beside the canvas's own.
  renderPanels() {},
  renderSelectionPanels() {},
  renderSelectionProperties() {},
  renderProjectProperties() {},
  canvasOverlays() {
    return [];
  },
  clearCanvasToolbars() {},
  afterCanvasPass() {},
  followDragStep() {},
  // Views: a table's content, the nodes of the path being edited, and how the picture being adjusted
  // is shown ({ before, live }: its original, or the adjustments being dragged).
  buildTableContent() {},
  renderPathNodeEditor() {},
  imageViewFlags() {
    return { before: false, live: false };
  },
  // The editors the canvas hands an object to: ending the direct edits but the next object's, editing
  // on the canvas after a second press, the dialog of an object edited in one, the quick toolbar's
  // actions that open an editor or a menu, and closing the picture adjustments.
  finishDirectEdits() {},
  beginCanvasEdit() {},
  openObjectEditor() {},
  runQuickEditorAction() {},
  closeImageAdjustments() {},
  // The view of the text frame or label being edited made its editing surface: `wireTextSurface(surface,
  // object, pathHost)` (the drawn text on a path, or null), `wireLabelSurface(label, object, kind)`.
  wireTextSurface() {},
  wireLabelSurface() {},
};

// The page replaces the hooks it serves; names that are not hooks are ignored.
function installCanvasSeams(hooks) {
  for (const [name, hook] of Object.entries(hooks || {})) {
    if (typeof hook === "function" && typeof canvasSeams[name] === "function") canvasSeams[name] = hook;
  }
  return canvasSeams;
}
