// Story offsets in the editing layer of a linked story: a DOM point to its offset in the whole story
// and back, the bookmark of the selection, the range an edit replaces, and the trailing echo a stale
// layer would write back. The layer keeps every newline of the story as a token, so the text of a
// layer frame from its start to a point is exactly the story's text from the frame's slice start.

const LINKED_STORY_TOKEN_ATTRIBUTE = "data-tarvo-story-offset-token";
const LINKED_STORY_ECHO_MAX = 96;
const LINKED_STORY_ECHO_UNIT_MAX = 24;

// {offset, frameId} of a DOM point inside the layer, or null outside it.
function linkedStoryGlobalPoint(layer, node, offset) {
  if (!layer || !node || !layer.contains(node)) return null;
  let frame = null;
  let point = { node, offset };
  if (node === layer) {
    const frames = linkedStoryLayerFrames(layer);
    if (!frames.length) return null;
    const index = ruleClamp(Math.round(ruleNumber(offset, 0)), 0, frames.length - 1);
    frame = frames[index];
    const content = linkedStoryFrameContent(frame);
    point = offset >= frames.length ? { node: content, offset: content.childNodes.length } : { node: content, offset: 0 };
  } else {
    const element = node.nodeType === 1 ? node : node.parentElement;
    frame = element ? element.closest(".dtp-story-edit-frame") : null;
  }
  const content = frame ? linkedStoryFrameContent(frame) : null;
  if (!content) return null;
  const before = document.createRange();
  before.selectNodeContents(content);
  try {
    if (content.contains(point.node)) before.setEnd(point.node, point.offset);
    else before.collapse(true);
  } catch {
    before.collapse(true);
  }
  return { offset: ruleNumber(frame.dataset.storyStart, 0) + before.toString().length, frameId: frame.dataset.storyFrameId };
}

// {node, offset} of a story offset, in the affinity frame when the offset lies within it.
function linkedStoryDomPoint(layer, offset, frameId) {
  const frames = linkedStoryLayerFrames(layer);
  if (!frames.length) return null;
  const range = (frame) => [ruleNumber(frame.dataset.storyStart, 0), ruleNumber(frame.dataset.storyEnd, 0)];
  let frame = frameId ? frames.find((item) => item.dataset.storyFrameId === frameId) : null;
  if (frame && !(range(frame)[0] <= offset && offset <= range(frame)[1])) frame = null;
  if (!frame) {
    frame = frames.find((item, index) => {
      const [start, end] = range(item);
      if (start > offset) return false;
      if (offset < end) return true;
      const next = frames[index + 1];
      if (offset === end && next && range(next)[0] > end) return true;
      return !next && offset <= end;
    }) || frames.find((item) => range(item)[1] >= offset) || frames[frames.length - 1];
  }
  const content = linkedStoryFrameContent(frame);
  const local = ruleClamp(offset - range(frame)[0], 0, content.textContent.length);
  return linkedStoryTextPositionForOffset(content, local);
}

// A token counts its newline; an offset at a token's start lies before it, one just after it at the
// start of the next visible text, so the caret never sits inside a part the user cannot edit.
function linkedStoryTextPositionForOffset(content, offset) {
  const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
  let seen = 0;
  let lastVisible = null;
  let afterToken = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const token = linkedStoryTokenOf(node);
    if (token) {
      if (afterToken) return linkedStoryPointAfter(afterToken);
      if (offset === seen) return linkedStoryPointBefore(token);
      seen += node.data.length;
      if (offset === seen) afterToken = token;
      continue;
    }
    if (afterToken) return { node, offset: 0 };
    if (offset <= seen + node.data.length) return { node, offset: Math.max(0, offset - seen) };
    seen += node.data.length;
    lastVisible = node;
  }
  if (afterToken) return linkedStoryPointAfter(afterToken);
  if (lastVisible) return { node: lastVisible, offset: lastVisible.data.length };
  return { node: content, offset: content.childNodes.length };
}

function linkedStoryRangeFromGlobalBookmark(layer, bookmark) {
  const offsets = layer ? bookmarkOffsets(bookmark) : null;
  if (!offsets) return null;
  const { start, end } = offsets;
  const from = linkedStoryDomPoint(layer, start, bookmark.startFrameId);
  const to = end === start && bookmark.endFrameId === bookmark.startFrameId ? from : linkedStoryDomPoint(layer, end, bookmark.endFrameId);
  return domRangeBetween(from, to);
}

function linkedStoryBookmarkFromRange(layer, range) {
  const context = inlineTextStoryContext;
  if (!context || !range) return null;
  const start = linkedStoryGlobalPoint(layer, range.startContainer, range.startOffset);
  const end = range.collapsed ? start : linkedStoryGlobalPoint(layer, range.endContainer, range.endOffset);
  if (!start || !end) return null;
  const held = range.collapsed ? linkedStoryHeldBookmarkFor(start.offset) : null;
  if (held) return held;
  const [first, last] = end.offset < start.offset ? [end, start] : [start, end];
  return { rootId: context.rootId, start: first.offset, end: last.offset, collapsed: first.offset === last.offset,
    startFrameId: first.frameId, endFrameId: last.frameId };
}

// The web view's own range before it acts, else the live selection, else the stored bookmark.
function linkedStoryBookmarkFromSelection(layer, event) {
  const targets = event && typeof event.getTargetRanges === "function" ? event.getTargetRanges() : [];
  if (targets && targets.length) {
    const target = targets[0];
    const range = document.createRange();
    try {
      range.setStart(target.startContainer, target.startOffset);
      range.setEnd(target.endContainer, target.endOffset);
      const found = linkedStoryBookmarkFromRange(layer, range);
      if (found) return found;
    } catch {
      // A target range the page cannot use falls through to the live selection.
    }
  }
  const selection = window.getSelection();
  if (selection && selection.rangeCount && layer.contains(selection.getRangeAt(0).startContainer)) {
    const found = linkedStoryBookmarkFromRange(layer, selection.getRangeAt(0));
    if (found) return found;
  }
  const stored = inlineTextStoryGlobalBookmark;
  return stored && inlineTextStoryContext && stored.rootId === inlineTextStoryContext.rootId ? { ...stored } : null;
}

// While an optimistic insert waits for its re-layout the layer may be stale, so the stored bookmark holds.
function linkedStoryEditBookmark(layer, event) {
  if (inlineTextStoryCanonicalEditPending && inlineTextStoryGlobalBookmark) return { ...inlineTextStoryGlobalBookmark };
  return linkedStoryBookmarkFromSelection(layer, event);
}

// {start, end} in the story's canonical text that an edit of the given type replaces.
function linkedStoryEditRangeInText(bookmark, inputType, text) {
  const start = ruleClamp(Math.round(ruleNumber(bookmark.start, 0)), 0, text.length);
  const end = ruleClamp(Math.round(ruleNumber(bookmark.end, start)), start, text.length);
  const type = documentText(inputType);
  if (end > start || !type.startsWith("delete")) return { start, end };
  if (type.includes("Backward") && start > 0) {
    return { start: start - (linkedStoryIsPair(text, start - 2) ? 2 : 1), end };
  }
  if (type.includes("Forward") && end < text.length) {
    return { start, end: end + (linkedStoryIsPair(text, end) ? 2 : 1) };
  }
  return { start, end };
}

// An extra of 1 to 96 characters after a non-empty text that repeats the text's last n characters.
function linkedStoryTrailingEcho(oldText, newText) {
  const before = documentText(oldText);
  const after = documentText(newText);
  if (!before || !after.startsWith(before)) return false;
  const extra = after.slice(before.length);
  if (extra.length < 1 || extra.length > LINKED_STORY_ECHO_MAX) return false;
  const most = Math.min(LINKED_STORY_ECHO_UNIT_MAX, before.length, extra.length);
  for (let unit = 1; unit <= most; unit += 1) {
    if (extra.length % unit) continue;
    const tail = before.slice(-unit);
    if (tail.repeat(extra.length / unit) === extra) return true;
  }
  return false;
}

// A write-back is a stale echo only while an optimistic insert waits for its re-layout, and only when
// what it adds is not the text the user has just entered: a composed "l" after "hel" is real typing.
function linkedStoryStaleEcho(oldText, newText, { pending, entered }) {
  if (!pending || !linkedStoryTrailingEcho(oldText, newText)) return false;
  const extra = documentText(newText).slice(documentText(oldText).length);
  return !entered || extra !== entered;
}

// ---- helpers

function linkedStoryLayerFrames(layer) {
  return layer ? [...layer.children].filter((child) => child.classList.contains("dtp-story-edit-frame")) : [];
}

function linkedStoryFrameContent(frame) {
  return frame.querySelector(".dtp-story-edit-frame-content") || frame;
}

function linkedStoryTokenOf(node) {
  const parent = node.parentElement;
  return parent && parent.hasAttribute(LINKED_STORY_TOKEN_ATTRIBUTE) ? parent : null;
}

function linkedStoryPointBefore(element) {
  return { node: element.parentNode, offset: [...element.parentNode.childNodes].indexOf(element) };
}

function linkedStoryPointAfter(element) {
  return { node: element.parentNode, offset: [...element.parentNode.childNodes].indexOf(element) + 1 };
}

function linkedStoryIsPair(text, index) {
  if (index < 0 || index + 1 >= text.length) return false;
  const high = text.charCodeAt(index);
  const low = text.charCodeAt(index + 1);
  return high >= 0xd800 && high <= 0xdbff && low >= 0xdc00 && low <= 0xdfff;
}
