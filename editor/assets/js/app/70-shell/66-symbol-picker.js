// The symbol picker: the UI kit's grid of common symbols, inserting the chosen one into the text field
// the user last worked in (inspector fields and inline editors), else into the selected table cell,
// else into the selected text object by starting to edit it.

// The symbol picker's popover and the text its symbols go into.
let lastSymbolTextTarget = null;
let symbolPickerPopover = null;

const SYMBOL_FIELD_EXCLUDED_TYPES = Object.freeze(["number", "range", "color", "checkbox", "radio", "file", "button",
  "submit", "reset", "password"]);
const SYMBOL_TARGET_SCOPES = ".inspector-panel, #canvas";

let symbolPickerAnchor = null;
let symbolTargetTrackingBound = false;

function openSymbolPicker(anchor) {
  if (!anchor) return false;
  closeSymbolPicker();
  symbolPickerAnchor = anchor;
  symbolPickerPopover = callKit("openSymbolPicker", null, anchor, {
    symbols: kitTable("DEFAULT_SYMBOLS", undefined),
    title: t("symbols"),
    closeLabel: t("close"),
    insertLabel: t("insertSymbol"),
    onSelect(symbol) {
      insertCommonSymbol(symbol);
      closeSymbolPicker();
    },
  }) || null;
  return true;
}

function closeSymbolPicker() {
  const popover = symbolPickerPopover;
  symbolPickerPopover = null;
  symbolPickerAnchor = null;
  if (popover && typeof popover.close === "function") popover.close();
}

// Inserts the symbol where the user was typing; answers whether it went somewhere.
function insertCommonSymbol(symbol) {
  const text = String(symbol === null || symbol === undefined ? "" : symbol);
  if (!text) return false;
  const target = lastSymbolTextTarget;
  if (target && target.isConnected) return insertSymbolIntoField(target, text);
  const object = selectedObjectId ? objectByIdInScope(selectedObjectId) : null;
  if (objectKinds.kindCan(object, "holdsCells") && appendSymbolToTableCell(object, text)) return true;
  if (objectKinds.kindCan(object, "isTextFrame")) {
    editorSeams.startTextEditing(object);
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const editor = document.activeElement;
      if (isSymbolTextTarget(editor)) insertSymbolIntoField(editor, text);
    }));
    return true;
  }
  editorSeams.showToast(t("selectTextFieldForSymbol"), "error");
  return false;
}

// Remembers the text field focused last inside the inspector or an inline editor; once.
function bindSymbolTargetTracking() {
  if (symbolTargetTrackingBound) return;
  symbolTargetTrackingBound = true;
  document.addEventListener("focusin", (event) => {
    const target = event.target;
    if (isSymbolTextTarget(target) && target.closest(SYMBOL_TARGET_SCOPES)) lastSymbolTextTarget = target;
  });
  document.addEventListener("pointerdown", (event) => {
    const node = symbolPickerPopover && symbolPickerPopover.node;
    const inside = (element) => Boolean(element) && (element === event.target || element.contains(event.target));
    if (symbolPickerPopover && !inside(node) && !inside(symbolPickerAnchor)) closeSymbolPicker();
  }, true);
}

// ---- helpers

function isSymbolTextTarget(element) {
  if (!element || element.nodeType !== 1) return false;
  if (element.isContentEditable || element.nodeName === "TEXTAREA") return true;
  return element.nodeName === "INPUT" && !SYMBOL_FIELD_EXCLUDED_TYPES.includes(String(element.type).toLowerCase());
}

function insertSymbolIntoField(target, text) {
  if (target.nodeName === "INPUT" || target.nodeName === "TEXTAREA") {
    const start = Number.isInteger(target.selectionStart) ? target.selectionStart : target.value.length;
    const end = Number.isInteger(target.selectionEnd) ? target.selectionEnd : start;
    target.value = target.value.slice(0, start) + text + target.value.slice(end);
    const caret = start + text.length;
    if (typeof target.setSelectionRange === "function") target.setSelectionRange(caret, caret);
    target.dispatchEvent(new Event("input", { bubbles: true }));
    target.dispatchEvent(new Event("change", { bubbles: true }));
    return true;
  }
  target.focus({ preventScroll: true });
  let inserted = false;
  try {
    inserted = typeof document.execCommand === "function" && document.execCommand("insertText", false, text);
  } catch {
    inserted = false;
  }
  if (!inserted) {
    const selection = window.getSelection();
    const range = selection && selection.rangeCount && target.contains(selection.getRangeAt(0).commonAncestorContainer)
      ? selection.getRangeAt(0) : null;
    const node = document.createTextNode(text);
    if (range) {
      range.deleteContents();
      range.insertNode(node);
      range.setStartAfter(node);
      range.collapse(true);
      selection.removeAllRanges();
      selection.addRange(range);
    } else {
      target.append(node);
    }
    target.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: text }));
  }
  return true;
}

// The selected cell of the selected table gets the symbol at the end of its text; one history step.
function appendSymbolToTableCell(object, text) {
  const cell = tableCellSelection && tableCellSelection.objectId === object.id ? tableCellSelection : null;
  if (!cell || object.locked) return false;
  const content = normalizeTableContent(object.content);
  const row = Number(cell.row);
  const column = Number(cell.column);
  if (!content.cells[row] || content.cells[row][column] === undefined) return false;
  return performEdit(() => {
    content.cells[row][column] += text;
    object.content = content;
    return true;
  });
}
