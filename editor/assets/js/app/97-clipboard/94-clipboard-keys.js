// Cut, copy and paste inside text fields and a linked story's editing layer, through the platform
// clipboard (the web view's own clipboard commands do not reach the system clipboard in the desktop
// host), and the ribbon's edit command, which acts on a focused field or on the selected objects.

const CLIPBOARD_KEYS = Object.freeze(["x", "c", "v"]);

// Answers whether it took the key; the main handler asks it first.
function handlePackagedEditableClipboard(event) {
  if (!modKey(event) || event.altKey || !desktopBridge()) return false;
  const key = shortcutKey(event);
  if (!CLIPBOARD_KEYS.includes(key)) return false;
  const clipboard = platformTextClipboard();
  if (!clipboard) return false;
  if (storyEditingLayerHolds(event.target)) {
    event.preventDefault();
    storyClipboardKey(key, clipboard).catch((error) => warnQuietly("Clipboard", error));
    return true;
  }
  const field = textFieldOf(event.target);
  if (!field) return false;
  event.preventDefault();
  fieldClipboardKey(key, field, clipboard).catch((error) => warnQuietly("Clipboard", error));
  return true;
}

// The ribbon's "edit" and "select-all": a focused text field first, else the selected objects.
function handleEditMenuCommand(action) {
  const name = documentText(action).toLowerCase();
  const field = textFieldOf(document.activeElement);
  if (field) {
    if (name === "select-all") selectFieldContent(field);
    else {
      field.focus();
      try {
        document.execCommand(name);
      } catch {
        // The web view may refuse a command it does not know or may not run here.
      }
    }
    return true;
  }
  if (name === "cut") return runShortcutOperation(cutSelectedObjects);
  if (name === "copy") return runShortcutOperation(copySelectedObjects);
  if (name === "paste") return runShortcutOperation(pasteObjects);
  if (name === "select-all") return selectAllObjects();
  return false;
}

// A text field: an input other than a button, a text area, an editable element, or the nearest
// ancestor whose content editing is "true".
function textFieldOf(node) {
  if (!(node instanceof Element)) return null;
  if (node.tagName === "INPUT") return ["button", "submit", "reset"].includes(node.type) ? null : node;
  if (node.tagName === "TEXTAREA" || node.isContentEditable && node.getAttribute("contenteditable") !== null) return node;
  return node.closest("[contenteditable='true']");
}

// ---- helpers

function storyEditingLayerHolds(target) {
  if (!inlineTextStoryContext || !(target instanceof Node)) return false;
  const surface = activeInlineTextElement();
  return Boolean(surface && surface.contains(target));
}

async function storyClipboardKey(key, clipboard) {
  if (key === "v") {
    const text = documentText(await clipboard.readText());
    if (replaceLinkedStorySelection(plainTextToRichHtml(text), "insertFromPaste")) notePresentationPaste(text, inlineTextEditId);
    return;
  }
  const selection = window.getSelection();
  const text = selection ? selection.toString() : "";
  if (!(await clipboardWriteSucceeded(clipboard, text))) return;
  if (key === "x") replaceLinkedStorySelection("", "deleteByCut");
}

async function fieldClipboardKey(key, field, clipboard) {
  if (key === "v") {
    const held = fieldSelection(field);
    const text = documentText(await clipboard.readText());
    insertIntoField(field, held, text);
    return;
  }
  const held = fieldSelection(field);
  if (!held.text) return;
  // A cut keeps the text unless the clipboard really took it.
  if (!(await clipboardWriteSucceeded(clipboard, held.text)) || key !== "x") return;
  insertIntoField(field, held, "", "deleteByCut");
}

async function clipboardWriteSucceeded(clipboard, text) {
  try {
    return (await clipboard.writeText(text)) !== false;
  } catch {
    return false;
  }
}

// The selection of a field as it stands now: an input's range, or the document's range inside the element.
function fieldSelection(field) {
  if (isRangeField(field)) {
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    return { start, end, text: field.value.slice(start, end) };
  }
  const selection = window.getSelection();
  const range = selection && selection.rangeCount ? selection.getRangeAt(0) : null;
  if (!range || !field.contains(range.commonAncestorContainer)) return { range: null, text: "" };
  return { range: range.cloneRange(), text: range.toString() };
}

function insertIntoField(field, held, text, inputType = "insertFromPaste") {
  if (isRangeField(field)) {
    field.setRangeText(text, held.start, held.end, "end");
  } else {
    const selection = window.getSelection();
    if (held.range && selection) {
      selection.removeAllRanges();
      selection.addRange(held.range);
    }
    if (!insertTypedText(text)) insertTextNode(held.range, text);
  }
  field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType, data: inputType === "insertFromPaste" ? text : null }));
}

function insertTextNode(range, text) {
  if (!range) return;
  range.deleteContents();
  if (!text) return;
  const node = document.createTextNode(text);
  range.insertNode(node);
  range.setStartAfter(node);
  range.collapse(true);
}

function isRangeField(field) {
  return field.tagName === "TEXTAREA" || (field.tagName === "INPUT" && typeof field.setRangeText === "function"
    && field.selectionStart !== null);
}

function selectFieldContent(field) {
  field.focus();
  if (isRangeField(field)) {
    field.select();
    return;
  }
  const selection = window.getSelection();
  if (!selection) return;
  const range = document.createRange();
  range.selectNodeContents(field);
  selection.removeAllRanges();
  selection.addRange(range);
}
