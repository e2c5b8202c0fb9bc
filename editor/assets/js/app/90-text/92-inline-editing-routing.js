// How the page reaches the inline editor: the history's seams, a press outside the frame being edited,
// and the page's selection changes while a frame is edited. The canvas pointer routing, when it is on
// the page, owns the presses and the second press on a frame; the page wiring owns the double-click.

function installInlineEditingSeams() {
  installEditorSeams({
    captureInlineBookmark,
    finishInlineEditing: (options) => finishInlineTextEdit(!options || options.commit !== false, false),
    finishLabelEditing() {
      if (shapeTextEditId) finishShapeTextEdit(true, false);
      if (flowchartTextEditId) finishFlowchartTextEdit(true, false);
    },
    resumeInlineEditing: (objectId, bookmark) => resumeInlineTextEdit(objectId, bookmark),
    startTextEditing: (object) => beginInlineTextEdit(object && typeof object === "object" ? object.id : object),
    recordWaitingTyping: flushLinkedStoryTypingCommit,
  });
}

function bindInlineEditingEvents() {
  document.addEventListener("selectionchange", onInlineSelectionChange);
  document.addEventListener("keydown", onInlineHistoryKey, true);
  document.addEventListener("beforeinput", onInlineHistoryInput, true);
}

// ---- helpers

// The web view keeps an undo stack of its own inside an editable surface; undo and redo there go to
// the document's history instead, which knows the caret of each step and every other edit.
function onInlineHistoryKey(event) {
  const surface = activeInlineTextElement();
  if (!surface || !(event.target instanceof Node) || !surface.contains(event.target)) return;
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  const action = key === "z" ? (event.shiftKey ? redo : undo) : key === "y" && !event.shiftKey ? redo : null;
  if (!action) return;
  event.preventDefault();
  event.stopPropagation();
  action();
}

function onInlineHistoryInput(event) {
  if (event.inputType !== "historyUndo" && event.inputType !== "historyRedo") return;
  const surface = activeInlineTextElement();
  if (!surface || !(event.target instanceof Node) || !surface.contains(event.target)) return;
  event.preventDefault();
  if (event.inputType === "historyUndo") undo();
  else redo();
}

function onInlineSelectionChange() {
  const surface = activeInlineTextElement();
  const selection = surface ? window.getSelection() : null;
  if (!selection || selection.rangeCount === 0 || !surface.contains(selection.getRangeAt(0).startContainer)) return;
  saveInlineTextSelection();
  scheduleInlineTextFormatUi();
}

if (typeof document !== "undefined") {
  installInlineEditingSeams();
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindInlineEditingEvents, { once: true });
  else bindInlineEditingEvents();
}
