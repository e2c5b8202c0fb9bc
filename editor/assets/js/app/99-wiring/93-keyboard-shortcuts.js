// The editor's one keyboard handler. Every key goes through one ordered list of rules: open pop-overs
// and edits in progress first, the protection guard, table cells, the commands' keys
// (their entries' `keys`, run through the command dispatcher), and last the Escape chain that backs out
// of menus, isolation and the selection. The first rule that matches decides; a rule that acts cancels
// the browser's own handling.

const ARROW_KEYS = Object.freeze(["arrowleft", "arrowright", "arrowup", "arrowdown"]);
const DELETE_KEYS = Object.freeze(["delete", "backspace"]);

let keyboardShortcutsBound = false;

function bindKeyboardShortcuts() {
  if (keyboardShortcutsBound) return;
  keyboardShortcutsBound = true;
  document.addEventListener("keydown", handleEditorKeydown);
}

// Answers whether a rule took the key. An open modal dialog owns every key (its focus trap closes it on
// Escape), so nothing here runs beneath it.
function handleEditorKeydown(event) {
  if (event.defaultPrevented || !project || modalSurfaceOpen()) return false;
  const key = shortcutKey(event);
  const taken = KEY_RULES.some((rule) => rule(event, key) === true);
  if (taken) event.preventDefault();
  return taken;
}

// ---- the rules, in their order of precedence

const KEY_RULES = Object.freeze([
  (event) => handlePackagedEditableClipboard(event),
  (event, key) => key === "escape" && closeIfOpen("historyPopover", () => hideHistoryPopover()),
  (event, key) => key === "escape" && closeIfOpen("stylePresetPopover",
    () => closeStylePresetPopover()),
  (event, key) => key === "escape" && closeIfOpen("tableCellContextMenu",
    () => hideTableCellContextMenu()),
  motionPathEditKeys,
  (event, key) => key === "escape" && Boolean(inlineTextEditId) && (finishInlineTextEdit(true), true),
  (event, key) => key === "escape" && finishLabelEdit(),
  (event, key) => key === "escape" && Boolean(imageCropEditId)
    && (finishImageCropEdit(false), true),
  (event, key) => key === "escape" && DRAWING_TOOLS.includes(activeTool) && !interaction && (backToSelectTool(), true),
  pathDraftKeys,
  pathNodeEditKeys,
  protectionGuard,
  tableCellKeys,
  (event, key) => key === "escape" && String(activeTool).startsWith("ink-")
    && (activateInkTool("select"), true),
  commandKey,
  (event, key) => key === "escape" && !inField(event) && escapeChain(),
]);

function motionPathEditKeys(event, key) {
  if (!motionPathCanvasEdit) return false;
  if (key === "escape") return runShortcutOperation(finishMotionPathCanvasEdit, false);
  if (key === "enter") return runShortcutOperation(finishMotionPathCanvasEdit, true);
  if (DELETE_KEYS.includes(key)) {
    return runShortcutOperation(deleteSelectedMotionPathWaypoint);
  }
  return false;
}

function finishLabelEdit() {
  if (shapeTextEditId) return runShortcutOperation(finishShapeTextEdit, true);
  if (flowchartTextEditId) return runShortcutOperation(finishFlowchartTextEdit, true);
  return false;
}

function pathDraftKeys(event, key) {
  if (!pathDraft) return false;
  if (key === "escape") {
    backToSelectTool();
    return true;
  }
  const nodes = Array.isArray(pathDraft.nodes) ? pathDraft.nodes : [];
  if (key === "enter" && nodes.length >= 2) return runShortcutOperation(finalizePathDraft);
  if (DELETE_KEYS.includes(key) && pathDraft.mode === "bezier") {
    nodes.pop();
    if (!nodes.length) backToSelectTool();
    else renderPathDraftOverlay();
    return true;
  }
  return false;
}

function pathNodeEditKeys(event, key) {
  if (!pathEditId) return false;
  if (key === "escape") return runShortcutOperation(finishPathEdit);
  if (DELETE_KEYS.includes(key)) return runShortcutOperation(deleteSelectedPathNode);
  return false;
}

// A key whose command may not run on a protected presentation is refused before the table cells see it.
function protectionGuard(event, key) {
  if (!presentationProtected() || inField(event)) return false;
  const binding = keyBindingFor(event, key, false);
  if (!binding || runsWhileProtected(binding.entry, binding.payload || {})) return false;
  editorSeams.showToast(ruleText("presentationProtected", "Presentation is protected."), "error");
  return true;
}

function tableCellKeys(event, key) {
  if (inField(event) || !tableCellSelection) return false;
  if (tableCellEdit) return typeAheadIntoTableCell(event);
  const objects = selectedObjects();
  const table = objects.length === 1 && objectKinds.kindCan(objects[0], "holdsCells") && objects[0].locked !== true ? objects[0] : null;
  if (!table || tableCellSelection.objectId !== table.id) return false;
  const { row, column } = tableCellSelection;
  if ((key === "enter" || key === "f2") && !modKey(event)) {
    return beginTableCellEdit(table.id, row, column);
  }
  if (tableTabPress(event)) {
    const next = tableNextVisibleCell(table.content, row, column, event.shiftKey ? -1 : 1);
    selectTableCell(table.id, next.row, next.column);
    return true;
  }
  if (ARROW_KEYS.includes(key) && !modKey(event)) {
    const next = tableArrowVisibleCell(table.content, row, column, event.key);
    selectTableCell(table.id, next.row, next.column, { extend: event.shiftKey });
    return true;
  }
  if (DELETE_KEYS.includes(key) && !modKey(event)) {
    return clearSelectedTableCells(table);
  }
  if (event.key.length === 1 && !modKey(event) && !event.altKey) {
    return beginTableCellTyping(table, event.key);
  }
  if (modKey(event) && !event.altKey && !event.shiftKey && (key === "c" || key === "v")) return tableSelectionClipboardKey(key);
  return false;
}

// The command a key stands for, through the dispatcher: in a text field only the bindings that act
// there (Mod+Z undoes the document's step, not the field's typing).
function commandKey(event, key) {
  const binding = keyBindingFor(event, key, inField(event));
  if (!binding) return false;
  return runShortcutOperation(runCommandEntry, binding.entry, binding.payload);
}

function escapeChain() {
  if (elementShown("stackedObjectMenu")) {
    hideStackedObjectMenu();
    return true;
  }
  if (elementShown("objectContextMenu")) {
    hideObjectContextMenu();
  }
  if (exitIsolation()) return true;
  clearSelection();
  renderSelectionAfterChange();
  editorSeams.notifyRibbonState();
  return true;
}

// ---- helpers

function inField(event) {
  const target = event.target;
  if (!(target instanceof Element)) return false;
  return ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName) || target.isContentEditable;
}

function elementShown(id) {
  const node = (els && els[id]) || document.getElementById(id);
  return Boolean(node && !node.classList.contains("hidden") && !node.hidden);
}

function closeIfOpen(id, close) {
  if (!elementShown(id)) return false;
  close();
  return true;
}

function backToSelectTool() {
  chooseTool("select", {}).catch((error) => warnQuietly("Tool", error));
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindKeyboardShortcuts, { once: true });
  else bindKeyboardShortcuts();
}
