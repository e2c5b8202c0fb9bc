// The Insert and Draw commands: the tools, objects made at once, codes, comments, web pages, recordings
// and ink. Their entries' facets are described in `72-editor-commands.js`.

const SLIDES_EDITOR_TOOLS = Object.freeze(["select", "text", "shape", "line", "flowchart", "connector", "pen", "freehand",
  "image", "video", "audio", "table", "chart", "formula"]);
const DRAWING_TOOLS = Object.freeze(["text", "shape", "line", "flowchart", "connector"]);
const PATH_TOOLS = Object.freeze(["pen", "freehand"]);

const INSERT_COMMANDS = Object.freeze([
  { name: "tool", run: (payload) => toolCommand(documentText(payload.type) || "select", payload.options) },
  { name: "insert", run: (payload) => insertCommand(documentText(payload.type), payload.options) },
  { name: "qr-code", run: () => createQrCodeObject() },
  { name: "barcode", run: () => createBarcodeObject() },
  { name: "comment-add", run: () => createComment() },
  { name: "web-page", run: () => createWebObject() },
  { name: "record-media", run: () => (openAssetRecorder(), true) },
  { name: "ink-tool", run: (payload) => activateInkTool(documentText(payload.value)) },
  { name: "ink-color", run: (payload) => setInkColor(payload.value) },
]);

function workspaceAllowsTool(tool) {
  return SLIDES_EDITOR_TOOLS.includes(tool);
}

// The tool and insert commands: select, the drawing tools, the path tools, or an object made at once.
async function chooseTool(type, options, { insert = false } = {}) {
  if (type === "select" && !insert) {
    cancelPathDraft();
    setActiveTool("select");
    updateToolUi();
    renderSelectionAfterChange();
    return notifiedTrue();
  }
  if (DRAWING_TOOLS.includes(type)) {
    if (!activatePrimitiveDrawingTool(type, options)) return false;
    return notifiedTrue();
  }
  if (PATH_TOOLS.includes(type)) {
    cancelPathDraft();
    finishDirectObjectEditBeforeSelection();
    setActiveTool(type);
    updateToolUi();
    clearSelection();
    renderSelectionAfterChange();
    return notifiedTrue();
  }
  // A type the workspace does not know, or a picture picker closed without a file, inserts nothing.
  if (!(await createObject(type, options))) return false;
  requestAnimationFrame(() => editorSeams.refreshRulers());
  return notifiedTrue();
}

// ---- helpers

function toolCommand(type, options) {
  if (!workspaceAllowsTool(type)) return false;
  return chooseTool(type, ruleIsRecord(options) ? options : {});
}

function insertCommand(type, options) {
  if (!type) return false;
  return chooseTool(type, ruleIsRecord(options) ? options : {}, { insert: true });
}

function setInkColor(value) {
  chooseInkColor(value);
  return notifiedTrue();
}
