// The editing layer of a linked story: one editable element over every frame of the story that the
// canvas shows, each layer frame holding its slice of the story with the newlines kept as tokens, so
// that text can move between frames while the user types. Built after every canvas pass, re-rendered
// from a fresh layout of the one story, and read back into the story root as canonical html.

const LINKED_STORY_FLOW_MARKS = Object.freeze({
  key: "data-tarvo-flow-paragraph-key",
  start: "data-tarvo-flow-continuation-start",
  end: "data-tarvo-flow-continuation-end",
  marginTop: "data-tarvo-flow-original-margin-top",
  marginBottom: "data-tarvo-flow-original-margin-bottom",
});
const LINKED_STORY_WRAP_FLOATS = ".runtime-text-wrap-exclusion, [data-tarvo-dtp-exclusion]";
const LINKED_STORY_LEAF_BLOCKS = "p, li, div";

function renderLinkedStoryEditOverlay() {
  const hadFocus = linkedStoryLayerLostFocus();
  for (const old of canvasStoryEditLayers()) old.remove();
  const object = inlineTextEditId ? activeObjects().find((item) => item.id === inlineTextEditId) : null;
  const frames = linkedStoryLayerChain(object);
  const canvas = els.canvas || document.getElementById("canvas");
  if (!frames || !canvas) return null;
  const segment = linkedStoryVisibleSegment(frames, object, canvas);
  if (!segment.length) return null;
  const flow = dtpTextFlow();
  try {
    keepDtpTextSlices(flow.layoutChain(project, frames));
  } catch (error) {
    console.warn("Tarvo Slidora: fresh linked-story edit layout failed", error);
  }
  const rootId = flow.storyRootId(frames[0]);
  const layer = document.createElement("div");
  layer.className = "dtp-story-edit-layer inline-text-editing";
  layer.contentEditable = "true";
  layer.spellcheck = true;
  layer.dataset.storyRootId = rootId;
  for (const { frame, view } of segment) {
    layer.append(linkedStoryLayerFrame(frame, view, dtpTextInfo(frame) || { html: "", start: 0, end: 0 }));
    const own = view.querySelector(":scope > .object-content");
    if (own) own.style.visibility = "hidden";
  }
  linkedStoryUpdateSegment(layer, { rootId, frameIds: segment.map(({ frame }) => frame.id) });
  bindLinkedStoryLayer(layer);
  canvas.append(layer);
  const bookmark = inlineTextStoryGlobalBookmark && inlineTextStoryGlobalBookmark.rootId === rootId ? inlineTextStoryGlobalBookmark : null;
  if (bookmark) linkedStorySelectBookmark(layer, bookmark, hadFocus);
  return layer;
}

// Lays the story out again and puts every layer frame's new slice in; the bookmark becomes the selection.
function refreshLinkedStoryEditView(bookmark, restoreNative = true) {
  const layer = document.querySelector(".dtp-story-edit-layer");
  const context = inlineTextStoryContext;
  if (!layer || !context) return false;
  const hadFocus = layer.contains(document.activeElement);
  inlineTextSelectionCaptureSuspended += 1;
  try {
    refreshDtpStoryLayout(context.rootId);
    for (const element of linkedStoryLayerFrames(layer)) {
      const frame = activeStoryFrame(element.dataset.storyFrameId);
      if (!frame) continue;
      const slice = dtpTextInfo(frame) || { html: "", start: 0, end: 0 };
      const content = linkedStoryFrameContent(element);
      styleTextFrameLike(content, frame);
      linkedStoryFillFrame(element, content, frame, slice);
    }
    linkedStoryUpdateSegment(layer, context);
    if (bookmark) linkedStorySelectBookmark(layer, bookmark, restoreNative && hadFocus);
  } finally {
    inlineTextSelectionCaptureSuspended -= 1;
  }
  return true;
}

// After a style or format command that edited the root html itself.
function refreshLinkedStoryAfterCanonicalFormat(bookmark) {
  if (bookmark) inlineTextStoryGlobalBookmark = { ...bookmark };
  setDirty(true);
  refreshLinkedStoryEditView(inlineTextStoryGlobalBookmark, true);
  showInlineTextSavedHighlight();
}

// A layer frame's html as the story holds it: no wrap floats, newlines as text, and the marks of a
// paragraph cut at the frame's edges put back, however the web view left the blocks.
function linkedStoryCanonicalEditableHtml(element) {
  const copy = linkedStoryFrameContent(element).cloneNode(true);
  for (const float of copy.querySelectorAll(LINKED_STORY_WRAP_FLOATS)) float.remove();
  for (const token of copy.querySelectorAll(`[${LINKED_STORY_TOKEN_ATTRIBUTE}]`)) token.replaceWith(document.createTextNode(token.textContent));
  const leaves = [...copy.querySelectorAll(LINKED_STORY_LEAF_BLOCKS)].filter((block) => !block.querySelector(LINKED_STORY_LEAF_BLOCKS + ", ul, ol"));
  const data = element.dataset;
  if (leaves.length && data.storyContinuationStart === "1") {
    linkedStoryMarkCut(leaves[0], LINKED_STORY_FLOW_MARKS.start, data.storyContinuationStartKey,
      LINKED_STORY_FLOW_MARKS.marginTop, data.storyContinuationStartMargin, "marginTop");
  }
  if (leaves.length && data.storyContinuationEnd === "1") {
    linkedStoryMarkCut(leaves[leaves.length - 1], LINKED_STORY_FLOW_MARKS.end, data.storyContinuationEndKey,
      LINKED_STORY_FLOW_MARKS.marginBottom, data.storyContinuationEndMargin, "marginBottom");
  }
  copy.normalize();
  return copy.innerHTML;
}

// Newlines become tokens: block separators directly in the content or in a list, and the newline after a line break.
function linkedStoryPrepareEditableContent(content) {
  const separators = [];
  for (const parent of [content, ...content.querySelectorAll("ul, ol")]) {
    for (const child of parent.childNodes) if (child.nodeType === 3 && child.data === "\n") separators.push(child);
  }
  for (const lineBreak of content.querySelectorAll("br")) {
    const next = lineBreak.nextSibling;
    if (next && next.nodeType === 3 && next.data.startsWith("\n")) {
      if (next.data.length > 1) next.splitText(1);
      separators.push(next);
    }
  }
  for (const text of separators) text.replaceWith(linkedStoryToken());
  return content;
}

function linkedStoryToken() {
  const token = document.createElement("span");
  token.className = "tarvo-story-offset-token";
  token.setAttribute(LINKED_STORY_TOKEN_ATTRIBUTE, "1");
  token.contentEditable = "false";
  token.setAttribute("aria-hidden", "true");
  token.textContent = "\n";
  return token;
}

// The layer goes and the frames underneath show their own text again.
function removeLinkedStoryEditLayer(layer) {
  const canvas = els.canvas || document.getElementById("canvas");
  for (const frame of linkedStoryLayerFrames(layer)) {
    const view = canvas ? canvasViewOf(frame.dataset.storyFrameId) : null;
    const own = view ? view.querySelector(":scope > .object-content") : null;
    if (own) own.style.visibility = "";
  }
  layer.remove();
}

// ---- helpers

// The chain's frames that the canvas shows, once each; none unless the edited frame is one of them.
function linkedStoryVisibleSegment(frames, object, canvas) {
  const views = new Map();
  for (const view of canvas.querySelectorAll(".canvas-object[data-object-id]")) {
    if (!views.has(view.dataset.objectId)) views.set(view.dataset.objectId, view);
  }
  if (!views.has(object.id)) return [];
  return frames.filter((frame) => views.has(frame.id)).map((frame) => ({ frame, view: views.get(frame.id) }));
}

function linkedStoryLayerFrame(frame, view, slice) {
  const flow = dtpTextFlow();
  const entry = flow.byId(project).get(frame.id);
  const position = absolutePosition(frame, entry ? entry.objects : activeObjects());
  const style = frame.style || {};
  const element = document.createElement("div");
  element.className = "dtp-story-edit-frame";
  element.dataset.storyFrameId = frame.id;
  Object.assign(element.style, {
    left: `${position.x}px`,
    top: `${position.y}px`,
    width: `${ruleNumber(frame.width, 0)}px`,
    height: `${ruleNumber(frame.height, 0)}px`,
    transform: `rotate(${ruleNumber(frame.rotation, 0)}deg) scaleX(${style.flipX === true ? -1 : 1}) scaleY(${style.flipY === true ? -1 : 1})`,
  });
  element.append(cloneLinkedStoryFrameContent(view, frame));
  linkedStoryFillFrame(element, linkedStoryFrameContent(element), frame, slice);
  return element;
}

// A copy of the frame view's content element without its editing state, to hold the frame's slice.
function cloneLinkedStoryFrameContent(view, frame) {
  const own = view.querySelector(":scope > .object-content");
  const content = own ? own.cloneNode(false) : document.createElement("div");
  if (!own) styleTextFrameLike(content, frame);
  for (const name of ["contenteditable", "spellcheck", "data-text-path-drawn"]) content.removeAttribute(name);
  content.className = "dtp-story-edit-frame-content object-content";
  content.style.visibility = "";
  return content;
}

function linkedStoryFillFrame(element, content, frame, slice) {
  const flow = dtpTextFlow();
  element.dataset.storyStart = String(ruleNumber(slice.start, 0));
  element.dataset.storyEnd = String(ruleNumber(slice.end, 0));
  content.innerHTML = typeof slice.html === "string" ? slice.html : "";
  for (const float of content.querySelectorAll(LINKED_STORY_WRAP_FLOATS)) float.remove();
  linkedStoryStoreBoundary(element, content);
  linkedStoryPrepareEditableContent(content);
  if (flow) {
    flow.applyContinuationPresentation(content, (dtpEffectiveTextStyle(frame).textAlign) || "left");
  }
  const entry = flow ? flow.byId(project).get(frame.id) : null;
  applyTextWrapExclusions(content, frame, entry ? entry.objects : activeObjects());
}

// Whether the slice begins or ends inside a paragraph, which paragraph, and its margin before the cut.
function linkedStoryStoreBoundary(element, content) {
  const marks = LINKED_STORY_FLOW_MARKS;
  const first = content.querySelector(`[${marks.start}]`);
  const ends = content.querySelectorAll(`[${marks.end}]`);
  const last = ends.length ? ends[ends.length - 1] : null;
  const data = element.dataset;
  for (const name of ["storyContinuationStart", "storyContinuationStartKey", "storyContinuationStartMargin",
    "storyContinuationEnd", "storyContinuationEndKey", "storyContinuationEndMargin"]) delete data[name];
  if (first) {
    data.storyContinuationStart = "1";
    data.storyContinuationStartKey = first.getAttribute(marks.key) || "";
    data.storyContinuationStartMargin = first.getAttribute(marks.marginTop) || "";
  }
  if (last) {
    data.storyContinuationEnd = "1";
    data.storyContinuationEndKey = last.getAttribute(marks.key) || "";
    data.storyContinuationEndMargin = last.getAttribute(marks.marginBottom) || "";
  }
}

function linkedStoryMarkCut(block, mark, key, keptMargin, margin, property) {
  block.setAttribute(mark, "1");
  if (key) block.setAttribute(LINKED_STORY_FLOW_MARKS.key, key);
  block.setAttribute(keptMargin, margin || "");
  block.style[property] = "0";
}

function linkedStoryUpdateSegment(layer, context) {
  const frames = linkedStoryLayerFrames(layer);
  const segmentStart = frames.length ? ruleNumber(frames[0].dataset.storyStart, 0) : 0;
  const segmentEnd = frames.length ? ruleNumber(frames[frames.length - 1].dataset.storyEnd, 0) : 0;
  layer.dataset.segmentStart = String(segmentStart);
  layer.dataset.segmentEnd = String(segmentEnd);
  inlineTextStoryContext = {
    rootId: context.rootId, segmentStart, segmentEnd,
    frameIds: frames.map((frame) => frame.dataset.storyFrameId),
  };
}

// The bookmark becomes the stored selection; the live one too when the layer holds the focus.
function linkedStorySelectBookmark(layer, bookmark, live) {
  inlineTextStoryGlobalBookmark = { ...bookmark };
  const range = linkedStoryRangeFromGlobalBookmark(layer, bookmark);
  if (!range) return;
  inlineTextSelectionRange = range.cloneRange();
  inlineTextSelectionBookmark = selectionBookmarkFromRange(layer, range);
  if (live) {
    holdLinkedStoryCaret(bookmark);
    inlineTextSelectionCaptureSuspended += 1;
    try {
      layer.focus({ preventScroll: true });
      selectDocumentRange(range);
    } finally {
      inlineTextSelectionCaptureSuspended -= 1;
    }
  } else {
    showInlineTextSavedHighlight();
  }
}

// A canvas pass drops the old layer with the focus in it; the new one takes the focus back.
function linkedStoryLayerLostFocus() {
  const old = canvasStoryEditLayers()[0];
  if (old) return old.contains(document.activeElement);
  const active = document.activeElement;
  return Boolean(inlineTextEditId) && (!active || active === document.body);
}

// The edit layers on the canvas, where they are put: every canvas pass asks, and a search of the whole
// page walks every slide card's scene as well.
function canvasStoryEditLayers() {
  const canvas = els.canvas || document.getElementById("canvas");
  return canvas ? [...canvas.children].filter((node) => node.classList.contains("dtp-story-edit-layer")) : [];
}

function activeStoryFrame(id) {
  const entry = dtpTextFlow() ? dtpTextFlow().byId(project).get(id) : null;
  return entry ? entry.object : null;
}
