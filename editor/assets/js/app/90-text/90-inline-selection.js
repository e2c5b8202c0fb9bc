// The caret and selection of the text frame being edited, kept as character offsets into the surface's
// text so they survive the canvas being rebuilt, and the saved-selection highlight shown while a
// toolbar field holds the focus and the surface has lost its own selection.

// The selection inside the text being edited, as a range and as offsets, and how many callers hold its capture.
let inlineTextSelectionRange = null;
let inlineTextSelectionBookmark = null;
let inlineTextSelectionCaptureSuspended = 0;

const INLINE_SAVED_HIGHLIGHT = "tarvo-rich-selection";

function selectionBookmarkFromRange(surface, range) {
  try {
    if (!surface || !range || !surface.contains(range.startContainer)) return null;
    const before = document.createRange();
    before.selectNodeContents(surface);
    before.setEnd(range.startContainer, range.startOffset);
    const start = before.toString().length;
    return { start, end: start + range.toString().length, collapsed: range.collapsed };
  } catch {
    return null;
  }
}

// The text node and offset at a character offset; past the end, the end of the last text.
function textPositionForOffset(surface, offset) {
  const walker = document.createTreeWalker(surface, NodeFilter.SHOW_TEXT);
  let seen = 0;
  let last = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    last = node;
    if (seen + node.data.length >= offset) return { node, offset: Math.max(0, Math.min(node.data.length, offset - seen)) };
    seen += node.data.length;
  }
  if (last) return { node: last, offset: last.data.length };
  return { node: surface, offset: surface.childNodes.length };
}

function rangeFromSelectionBookmark(surface, bookmark) {
  const offsets = surface ? bookmarkOffsets(bookmark) : null;
  if (!offsets) return null;
  const start = Math.max(0, offsets.start);
  return domRangeBetween(textPositionForOffset(surface, start), textPositionForOffset(surface, Math.max(start, offsets.end)));
}

// The offsets a caret bookmark names, its end never before its start; null when it names none.
function bookmarkOffsets(bookmark) {
  if (!bookmark || !Number.isFinite(Number(bookmark.start))) return null;
  const start = Number(bookmark.start);
  return { start, end: Number.isFinite(Number(bookmark.end)) ? Math.max(start, Number(bookmark.end)) : start };
}

// A range between two {node, offset} points; null when a point is missing or the range cannot hold it.
function domRangeBetween(from, to) {
  if (!from || !to) return null;
  try {
    const range = document.createRange();
    range.setStart(from.node, from.offset);
    range.setEnd(to.node, to.offset);
    return range;
  } catch {
    return null;
  }
}

function saveInlineTextSelection() {
  if (inlineTextSelectionCaptureSuspended > 0) return false;
  const surface = activeInlineTextElement();
  const selection = surface ? window.getSelection() : null;
  if (!selection || selection.rangeCount === 0) return false;
  const range = selection.getRangeAt(0);
  if (!surface.contains(range.startContainer) || !surface.contains(range.endContainer)) return false;
  inlineTextSelectionRange = range.cloneRange();
  inlineTextSelectionBookmark = selectionBookmarkFromRange(surface, range);
  // While an optimistic insert waits for its re-layout, the stored story caret is ahead of a stale layer.
  if (isLinkedStoryLayer(surface) && inlineTextStoryContext && !(inlineTextStoryCanonicalEditPending && range.collapsed)) {
    inlineTextStoryGlobalBookmark = linkedStoryBookmarkFromRange(surface, range) || inlineTextStoryGlobalBookmark;
  }
  showInlineTextSavedHighlight();
  refreshInlineTextPathOverlayFor(surface);
  return true;
}

function restoreInlineTextSelection({ focus = true } = {}) {
  const surface = activeInlineTextElement();
  if (!surface) return false;
  inlineTextSelectionCaptureSuspended += 1;
  try {
    if (focus) surface.focus({ preventScroll: true });
    const stored = inlineTextSelectionRange && surface.contains(inlineTextSelectionRange.startContainer) ? inlineTextSelectionRange : null;
    const story = isLinkedStoryLayer(surface) && inlineTextStoryContext && inlineTextStoryGlobalBookmark
      && inlineTextStoryGlobalBookmark.rootId === inlineTextStoryContext.rootId
      ? linkedStoryRangeFromGlobalBookmark(surface, inlineTextStoryGlobalBookmark) : null;
    const range = story || rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark) || (stored && stored.cloneRange()) || endOfSurfaceRange(surface);
    selectDocumentRange(range);
    inlineTextSelectionRange = range.cloneRange();
    inlineTextSelectionBookmark = selectionBookmarkFromRange(surface, range);
  } finally {
    inlineTextSelectionCaptureSuspended -= 1;
  }
  clearInlineTextSavedHighlight();
  refreshInlineTextPathOverlayFor(surface);
  return true;
}

function inlineTextHasRangeSelection() {
  const story = inlineTextStoryGlobalBookmark;
  if (isLinkedStoryLayer(activeInlineTextElement()) && story && inlineTextStoryContext && story.rootId === inlineTextStoryContext.rootId) {
    return story.end > story.start;
  }
  return Boolean(inlineTextSelectionBookmark) && !inlineTextSelectionBookmark.collapsed;
}

function showInlineTextSavedHighlight() {
  const registry = inlineHighlightRegistry();
  if (!registry) return;
  const surface = activeInlineTextElement();
  const bookmark = inlineTextSelectionBookmark;
  const range = bookmark && !bookmark.collapsed ? rangeFromSelectionBookmark(surface, bookmark) : null;
  if (range) registry.set(INLINE_SAVED_HIGHLIGHT, new window.Highlight(range));
  else registry.delete(INLINE_SAVED_HIGHLIGHT);
}

function clearInlineTextSavedHighlight() {
  const registry = inlineHighlightRegistry();
  if (registry) registry.delete(INLINE_SAVED_HIGHLIGHT);
}

function isLinkedStoryLayer(surface) {
  return Boolean(surface) && surface.classList.contains("dtp-story-edit-layer");
}

// ---- helpers

function inlineHighlightRegistry() {
  const highlights = typeof CSS !== "undefined" && CSS ? CSS.highlights : null;
  return highlights && typeof window.Highlight === "function" ? highlights : null;
}

function endOfSurfaceRange(surface) {
  const range = document.createRange();
  range.selectNodeContents(surface);
  range.collapse(false);
  return range;
}

function selectDocumentRange(range) {
  const selection = window.getSelection();
  if (!selection) return;
  selection.removeAllRanges();
  selection.addRange(range);
}

function refreshInlineTextPathOverlayFor(surface) {
  if (!surface.classList.contains("dtp-text-path-edit-proxy")) return;
  const object = activeObjects().find((item) => item.id === inlineTextEditId);
  if (object) refreshInlineTextPathEditOverlay(object);
}
