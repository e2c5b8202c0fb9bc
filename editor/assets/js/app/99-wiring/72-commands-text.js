// The Text commands: the font, the paragraph, text styles and the text frame's own actions. Their
// entries' facets are described in `72-editor-commands.js`.

const editingText = (state) => state.inlineTextEditing === true;

const TEXT_COMMANDS = Object.freeze([
  { name: "text-frame-edit", run: () => withPrimaryText((object) => (beginInlineTextEdit(object.id), true)) },
  { name: "text-frame-styles", run: () => withPrimaryText((object) => (openStylePresetPopover(object, null), true)) },
  { name: "text-frame-lock", edit: {}, run: () => withPrimaryText(toggleTextFrameLock) },
  { name: "text-frame-more", run: () => withPrimaryText((object) => (showObjectContextMenu(contextMenuEventBelow(object), object), true)) },
  { name: "text-font-family", run: (payload) => ribbonTextProperty("fontFamily", payload.value) },
  { name: "text-font-size", run: (payload) => ribbonTextProperty("fontSize", payload.value) },
  { name: "text-font-size-delta", run: (payload) => (changeRibbonFontSize(ruleNumber(payload.delta, 0)), true) },
  { name: "text-line-height", run: (payload) => ribbonTextProperty("lineHeight", payload.value) },
  { name: "text-line-height-more", run: () => openRibbonLineHeightMore() },
  { name: "text-bold", run: () => ribbonTextToggle("fontWeight", "700", "400") },
  { name: "text-italic", run: () => ribbonTextToggle("fontStyle", "italic", "normal") },
  { name: "text-underline", run: () => ribbonTextToggle("textDecoration", "underline", "none") },
  { name: "text-strike", run: () => ribbonTextToggle("textDecoration", "line-through", "none") },
  { name: "text-superscript", run: () => inlineRichTextCommand("superscript"), enabled: editingText },
  { name: "text-subscript", run: () => inlineRichTextCommand("subscript"), enabled: editingText },
  { name: "text-highlight", run: (payload) => applyRibbonTextHighlight(payload.value || HIGHLIGHT_DEFAULT_COLOR) },
  { name: "text-change-case", run: (payload) => applyRibbonTextCase(payload.value) },
  { name: "text-styles-manage", run: () => (openTextStylesDialog("paragraph"), true) },
  { name: "text-style-apply",
    run: (payload) => applyNamedTextStyle(payload.kind === "character" ? "character" : "paragraph", payload.styleId) },
  { name: "text-clear-formatting", run: () => clearInlineTextFormatting(), enabled: editingText },
  { name: "text-color", run: (payload) => ribbonTextProperty("color", payload.value) },
  { name: "text-align", run: (payload) => ribbonTextProperty("textAlign", payload.value) },
  { name: "text-vertical-align", run: (payload) => ribbonTextProperty("verticalAlign", payload.value) },
  { name: "text-columns", run: (payload) => ribbonTextProperty("columns", payload.value) },
  { name: "text-list",
    run: (payload) => inlineListCommand(payload.kind === "ordered" ? "insertOrderedList" : "insertUnorderedList"), enabled: editingText },
  { name: "text-indent", run: (payload) => inlineListCommand(payload.direction === "out" ? "outdent" : "indent"), enabled: editingText },
]);

// ---- helpers

// Runs the operation on the primary selected object when it is a text; false otherwise.
function withPrimaryText(operation) {
  const object = selectedObject();
  if (!objectKinds.kindCan(object, "isTextFrame")) return false;
  return operation(object) === true;
}

function toggleTextFrameLock(object) {
  object.locked = object.locked !== true;
  return true;
}

// A menu opened 4 px below the object's left bottom corner on the canvas, else at the window centre.
function contextMenuEventBelow(object) {
  const view = canvasViewOf(object.id);
  const box = view ? view.getBoundingClientRect() : null;
  const point = box ? { clientX: box.left, clientY: box.bottom + 4 } : { clientX: window.innerWidth / 2, clientY: window.innerHeight / 2 };
  return { ...point, preventDefault() {}, stopPropagation() {} };
}

function ribbonTextProperty(property, value) {
  applyRibbonTextProperty(property, value);
  return true;
}

function ribbonTextToggle(property, on, off) {
  toggleRibbonTextProperty(property, on, off);
  return true;
}

function inlineRichTextCommand(command) {
  if (!inlineTextEditId) return false;
  stampInlineHistoryBase();
  runRichTextCommand(command);
  commitInlineFormatMutation(command, false);
  return true;
}

function inlineListCommand(command) {
  if (!inlineTextEditId) return false;
  stampInlineHistoryBase();
  runRichTextListCommand(command);
  commitInlineFormatMutation(command, false);
  return true;
}
