// Editing a text frame on the canvas: beginning at the pointer, writing the surface back into the
// document as sanitised rich text, growing a plain frame while it is typed into, ending the edit, and
// re-entering it after undo or redo with the caret where the step began.

// The linked story being edited: its frames, its selection across them, a reflow and a selection
// refresh waiting for their frames, and an edit not yet written back.
let inlineTextStoryContext = null;
let inlineTextStoryGlobalBookmark = null;
let inlineTextStoryReflowFrame = 0;
let inlineTextSelectionRefreshFrame = 0;
let inlineTextStoryCanonicalEditPending = false;

const INLINE_FRAME_MAX_HEIGHT = 30000;
const INLINE_TRIPLE_CLICK_BLOCKS = "[data-tarvo-flow-paragraph-key], p, li, div";

// `point` is a click point {clientX, clientY}; without one the caret goes to the end of the text.
function beginInlineTextEdit(objectId, point) {
  return startInlineTextEdit(objectId, { point });
}

function finishInlineTextEdit(commit = true, rerender = true) {
  if (!inlineTextEditId) return false;
  const object = activeObjects().find((item) => item.id === inlineTextEditId);
  const surface = activeInlineTextElement();
  return performEdit(() => {
    if (surface && object && !surface.classList.contains("dtp-story-edit-layer")) {
      syncInlineRichTextObject(object, surface);
      growPlainTextFrame(object, surface);
    }
    if (surface) {
      surface.contentEditable = "false";
      surface.classList.remove("inline-text-editing");
    }
    if (isLinkedStoryLayer(surface)) removeLinkedStoryEditLayer(surface);
    if (inlineTextStoryReflowFrame) clearTimeout(inlineTextStoryReflowFrame);
    if (inlineTextSelectionRefreshFrame) cancelAnimationFrame(inlineTextSelectionRefreshFrame);
    clearInlineTextSavedHighlight();
    resetInlineTextEditState();
    for (const toolbar of inlineTextToolbars()) toolbar.remove();
    return true;
  }, { record: Boolean(commit), redraw: rerender ? "all" : false });
}

// Writes the surface into the document; a frame of a story replaces its own characters of the root's html.
// A story's layer changes the text only when asked to (`allowTextChange`), with what was just `entered`.
function syncInlineRichTextObject(object, surface = activeInlineTextElement(), options = {}) {
  const target = object && activeObjects().find((item) => item.id === object.id);
  if (!target || !surface) return false;
  if (isLinkedStoryLayer(surface)) return writeLinkedStoryLayerBack(options);
  const copy = surface.cloneNode(true);
  for (const float of copy.querySelectorAll(".runtime-text-wrap-exclusion, [data-tarvo-dtp-exclusion]")) float.remove();
  const html = normalizeEditableRichHtml(copy.innerHTML);
  const text = richTextPlainText(html);
  const context = inlineTextStoryContext;
  const root = context && Number.isFinite(context.start) ? activeObjects().find((item) => item.id === context.rootId) : null;
  const flow = window.TarvoDtpTextFlow;
  if (root && flow) {
    const storyHtml = normalizeLinkedStoryRichHtml(flow.replaceHtmlRange(documentText(root.content.html), context.start, context.end, html));
    root.content.html = storyHtml;
    root.content.text = richTextPlainText(storyHtml);
    context.end = context.start + text.length;
  } else {
    target.content = { ...(target.content || {}), html, text };
  }
  setDirty(true);
  if (surface.classList.contains("dtp-text-path-edit-proxy")) {
    refreshInlineTextPathEditOverlay(target);
  }
  return true;
}

// Frames grow downwards as text is typed; linked, path and wrapping frames keep their height.
function growPlainTextFrame(object, surface) {
  const target = object && activeObjects().find((item) => item.id === object.id);
  if (!target || !surface || !surface.classList.contains("object-content")) return false;
  const content = target.content || {};
  const style = target.style || {};
  if (content.prevFrameId || content.nextFrameId || content.textPathTargetId || style.wrapAroundObjects === true) return false;
  const overflow = Math.ceil(surface.scrollHeight - surface.clientHeight);
  if (!(overflow > 1)) return false;
  const old = ruleNumber(target.height, 0);
  const height = Math.min(INLINE_FRAME_MAX_HEIGHT, Math.max(10, old) + overflow + 4);
  if (!(height > old)) return false;
  target.height = height;
  const view = surface.closest(".canvas-object");
  if (view) view.style.height = `${height}px`;
  const field = target.id === selectedObjectId ? document.getElementById("objectHeightInput") : null;
  if (field) setMeasurementInputValue(field, Math.max(1, height));
  setDirty(true);
  return true;
}

// A triple click selects whole paragraphs rather than whatever the web view chose.
function normalizeTripleClickParagraphSelection(surface) {
  const selection = window.getSelection();
  if (!inlineTextEditId || !surface || !selection || selection.rangeCount === 0) return false;
  const current = selection.getRangeAt(0);
  if (!surface.contains(current.startContainer)) return false;
  const startNode = current.startContainer.nodeType === 1 ? current.startContainer : current.startContainer.parentElement;
  const block = startNode ? startNode.closest(INLINE_TRIPLE_CLICK_BLOCKS) : null;
  if (!block || block === surface || !surface.contains(block)) return false;
  const key = block.getAttribute("data-tarvo-flow-paragraph-key");
  const blocks = key && surface.classList.contains("dtp-story-edit-layer")
    ? [...surface.querySelectorAll("[data-tarvo-flow-paragraph-key]")].filter((node) => node.getAttribute("data-tarvo-flow-paragraph-key") === key)
    : [block];
  const range = document.createRange();
  range.setStart(blocks[0], 0);
  range.setEnd(blocks[blocks.length - 1], blocks[blocks.length - 1].childNodes.length);
  selectDocumentRange(range);
  inlineTextSelectionRange = range.cloneRange();
  inlineTextSelectionBookmark = selectionBookmarkFromRange(surface, range);
  if (isLinkedStoryLayer(surface)) inlineTextStoryGlobalBookmark = linkedStoryBookmarkFromRange(surface, range) || inlineTextStoryGlobalBookmark;
  showInlineTextSavedHighlight();
  refreshInlineTextFormatControls();
  return true;
}

// The caret as the history keeps it: offsets with the frame and story they belong to.
function captureInlineBookmark() {
  if (!inlineTextEditId) return null;
  saveInlineTextSelection();
  const bookmark = inlineTextSelectionBookmark;
  if (!bookmark) return null;
  const frame = activeObjects().find((item) => item.id === inlineTextEditId);
  const root = frame && frame.content ? documentText(frame.content.storyRootId) : "";
  return { objectId: inlineTextEditId, storyRootId: root || inlineTextEditId, ...bookmark };
}

function resumeInlineTextEdit(objectId, bookmark) {
  return startInlineTextEdit(objectId, { bookmark });
}

// ---- helpers

function startInlineTextEdit(objectId, { point = null, bookmark = null } = {}) {
  const object = activeObjects().find((item) => item.id === objectId);
  if (!objectKinds.kindCan(object, "isTextFrame") || object.locked === true) return false;
  if (imageCropEditId) finishImageCropEdit(true);
  if (inlineTextEditId && inlineTextEditId !== objectId) finishInlineTextEdit(true, false);
  if (inlineTextEditId === objectId) {
    const surface = activeInlineTextElement();
    if (surface) surface.focus({ preventScroll: true });
    return true;
  }
  clearInlineTextSavedHighlight();
  refreshDtpTextLayout();
  resetInlineTextEditState();
  inlineTextStoryContext = inlineStoryContextFor(object);
  setInlineTextEditId(objectId);
  setSelection([objectId], objectId);
  renderCanvas();
  renderObjectProperties();
  requestAnimationFrame(() => afterCanvasViewsReleased(() => placeInlineCaret(objectId, point, bookmark)));
  return true;
}

function placeInlineCaret(objectId, point, bookmark) {
  if (inlineTextEditId !== objectId) return;
  const surface = activeInlineTextElement();
  if (!surface) return;
  surface.focus({ preventScroll: true });
  const range = rangeFromSelectionBookmark(surface, bookmark) || caretRangeAtPoint(surface, point) || endOfSurfaceRange(surface);
  selectDocumentRange(range);
  inlineTextSelectionRange = range.cloneRange();
  inlineTextSelectionBookmark = selectionBookmarkFromRange(surface, range);
  saveInlineTextSelection();
  refreshInlineTextFormatControls();
}

// The web view's caret at a client point, or null when it lies outside the surface.
function caretRangeAtPoint(surface, point) {
  if (!point || !Number.isFinite(point.clientX) || !Number.isFinite(point.clientY)) return null;
  if (surface.classList.contains("dtp-text-path-edit-proxy")) return pathProxyCaretRange(surface, point);
  let node = null;
  let offset = 0;
  if (typeof document.caretPositionFromPoint === "function") {
    const position = document.caretPositionFromPoint(point.clientX, point.clientY);
    if (position) ({ offsetNode: node, offset } = position);
  } else if (typeof document.caretRangeFromPoint === "function") {
    const found = document.caretRangeFromPoint(point.clientX, point.clientY);
    if (found) ({ startContainer: node, startOffset: offset } = found);
  }
  if (!node || !surface.contains(node)) return null;
  const range = document.createRange();
  range.setStart(node, offset);
  range.collapse(true);
  return range;
}

function pathProxyCaretRange(surface, point) {
  const textPath = window.TarvoDtpTextPath;
  const length = surface.textContent.length;
  const view = surface.closest(".object-content");
  const found = textPath
    ? Number(textPath.caretOffsetFromClientPoint(view, point.clientX, point.clientY)) : NaN;
  const offset = Number.isFinite(found) ? Math.max(0, Math.min(length, found)) : length;
  return rangeFromSelectionBookmark(surface, { start: offset, end: offset, collapsed: true });
}

// Only a frame linked to another edits a piece of a story; a frame on its own keeps its text as typed.
function inlineStoryContextFor(object) {
  const content = object.content || {};
  if (!documentText(content.prevFrameId) && !documentText(content.nextFrameId)) return null;
  const info = dtpTextInfo(object);
  if (!info || !info.rootId || !Number.isFinite(info.start)) return null;
  const end = Number.isFinite(info.end) ? info.end : info.start;
  return { rootId: info.rootId, start: info.start, end, segmentStart: info.start, segmentEnd: end, frameIds: [object.id] };
}

function resetInlineTextEditState() {
  setInlineTextEditId("");
  inlineTextSelectionRange = null;
  inlineTextSelectionBookmark = null;
  inlineTextStoryContext = null;
  inlineTextStoryGlobalBookmark = null;
  inlineTextStoryCanonicalEditPending = false;
  inlineTextStoryReflowFrame = 0;
  inlineTextSelectionRefreshFrame = 0;
}

function refreshInlineTextFormatControls() {
  updateInlineTextFormatUi();
}
