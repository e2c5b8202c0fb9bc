// The page's own answers to the session seams it serves from the start: notices, questions, the text
// prompt, the editor state event, the canvas passes (a document just opened drawn first on the canvas)
// and the fit, and the slide list.

function installStartupSeams() {
  installEditorSeams({
    renderAll,
    renderOpenedDocument,
    renderSlideList: renderSlides,
    refreshRulers: renderRulers,
    notifyRibbonState,
    fitCanvasToWindow: (options) => (options && options.stable ? fitCanvasToWindowStable() : fitCanvasToWindow()),
    renderHistoryList,
    updateHistoryButtons: updateRibbonHistoryButtons,
    markSaveButton: markRibbonSaveButton,
    showToast,
    confirm: askEditorQuestion,
    promptText: openTextInputDialog,
    pickImage: pickPlaceholderImage,
  });
}

// A document just put in place: the canvas with its first slide is drawn first, and the slide cards
// and the panels once that frame is painted, so a large deck shows its slide without waiting for them.
function renderOpenedDocument() {
  renderCanvas();
  runAfterNextPaint(renderAll);
}

// The ribbon's History group follows the history at once, not only at the next state snapshot.
function updateRibbonHistoryButtons(flags) {
  const enabled = { "history-undo": flags && flags.undo === true, "history-redo": flags && flags.redo === true };
  for (const [command, on] of Object.entries(enabled)) {
    for (const button of ribbonCommandButtons(command)) button.disabled = !on;
  }
}

// Save carries a mark while the document has changes that are not saved.
function markRibbonSaveButton(dirtyNow) {
  for (const button of ribbonCommandButtons("file-save")) button.classList.toggle("has-unsaved-changes", dirtyNow === true);
}

// The ribbon keeps its controls by command: a search of the page walks every slide card's scene, and
// these run with every step.
function ribbonCommandButtons(command) {
  const ribbon = window.TarvoSlidesRibbon;
  return ribbon ? ribbon.commandControls(command) : [];
}

// The host's confirm answers with a promise, the browser's at once; both become a promise of a boolean.
async function askEditorQuestion(message) {
  try {
    return Boolean(await window.confirm(String(message)));
  } catch {
    return false;
  }
}
