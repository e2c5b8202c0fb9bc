// Typing into a linked story's editing layer: every key becomes an edit of the story root's canonical
// html at story offsets. A plain insertion at a caret shows at once in the layer and the one story is
// laid out again 72 ms after the last key; everything else re-renders the layer from a fresh layout.
// Input the layer leaves to the web view (composition, its own commands) is read back from the layer.

const LINKED_STORY_REFLOW_DELAY = 72;
const LINKED_STORY_HANDLED_INPUT = Object.freeze(["insertText", "insertReplacementText", "insertLineBreak",
  "insertParagraph", "insertFromPaste"]);
const LINKED_STORY_FAST_INPUT = Object.freeze(["insertText", "insertReplacementText", "insertLineBreak", "insertParagraph"]);
const LINKED_STORY_NAVIGATION_KEYS = Object.freeze(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"]);
const LINKED_STORY_LINE_BREAK = "<br>\n";

let linkedStoryComposing = false;
// A caret put back after a space that ends a paragraph: the web view moves it before that space, which
// it does not draw, so a key typed there would land on the wrong side of it.
let linkedStoryHeldCaret = null;
// The canonical form of the root html this layer last wrote, so a run of keys parses a long story once a key.
let linkedStoryCanonicalMemo = { source: null, html: "", text: "" };
// The input type of a typed step not yet recorded in the history.
let linkedStoryTypingCommit = "";

// Replaces the selection (or the bookmark given) by the html; answers whether the story changed.
function replaceLinkedStorySelection(html, inputType, givenBookmark) {
  const layer = document.querySelector(".dtp-story-edit-layer");
  const flow = dtpTextFlow();
  const context = inlineTextStoryContext;
  const bookmark = givenBookmark || (layer ? linkedStoryEditBookmark(layer, null) : null);
  const root = context ? activeStoryFrame(context.rootId) : null;
  if (!layer || !flow || !bookmark || !root) return false;
  linkedStoryHeldCaret = null;
  const type = documentText(inputType) || "insertText";
  const { html: before, text: beforeText } = linkedStoryCanonicalRoot(root);
  const oldLength = beforeText.length;
  const range = linkedStoryEditRangeInText(bookmark, type, beforeText);
  const replacement = sanitizeRichTextHtml(documentText(html));
  if (range.start === range.end && (type.startsWith("delete") || !replacement)) return false;
  if (inlineInputKind(type) !== "typing") flushLinkedStoryTypingCommit();
  // Keys typed while their step waits to be recorded belong to that step, which keeps its first caret.
  if (!linkedStoryTypingCommit) stampInlineHistoryBase(linkedStoryHistoryBookmark(layer, bookmark));
  const typed = range.start === range.end ? linkedStoryTypedText(type, replacement) : null;
  const quick = typed === null ? null : flow.insertCanonicalText(before, range.start, typed);
  let after = quick;
  try {
    // Both parts are sanitised and the range edit answers the canonical form, so it is stored as it comes.
    if (after === null) after = flow.replaceHtmlRange(before, range.start, range.end, replacement, { strict: true });
  } catch (error) {
    console.warn("Tarvo Slidora: linked story edit failed", error);
    refreshLinkedStoryEditView(inlineTextStoryGlobalBookmark || bookmark, true);
    return false;
  }
  const afterText = quick === null ? parseInertHtml(after).content.textContent
    : beforeText.slice(0, range.start) + typed + beforeText.slice(range.start);
  const inserted = Math.max(0, afterText.length - Math.max(0, oldLength - (range.end - range.start)));
  const caret = range.start + inserted;
  const affinity = bookmark.endFrameId || bookmark.startFrameId || "";
  const next = { rootId: context.rootId, start: caret, end: caret, collapsed: true, startFrameId: affinity, endFrameId: affinity };
  root.content = { ...(root.content || {}), html: after, text: afterText };
  linkedStoryCanonicalMemo = { source: after, html: after, text: afterText };
  inlineTextSelectionBookmark = null;
  inlineTextSelectionRange = null;
  inlineTextStoryCanonicalEditPending = true;
  setDirty(true);
  if (bookmark.collapsed !== false && bookmark.start === bookmark.end && LINKED_STORY_FAST_INPUT.includes(type)
    && applyLinkedStoryOptimisticInsert(layer, bookmark, next, replacement)) {
    if (inlineInputKind(type) === "typing") commitLinkedStoryTypingAfterPaint(type);
    else commitInlineTextMutation(type);
    scheduleLinkedStoryLiveReflow();
    return true;
  }
  inlineTextStoryCanonicalEditPending = false;
  refreshLinkedStoryEditView(next, true);
  refreshInlineTextFormatControls();
  linkedStoryTypingCommit = "";
  commitInlineTextMutation(type);
  return true;
}

// The text a key types, when its html is one plain run of text.
function linkedStoryTypedText(type, html) {
  if (type !== "insertText" && type !== "insertReplacementText") return null;
  const nodes = parseInertHtml(html).content.childNodes;
  return nodes.length === 1 && nodes[0].nodeType === 3 ? nodes[0].data : null;
}

// A typed key's history step is recorded once the key is painted; keys typed before then join it.
function commitLinkedStoryTypingAfterPaint(type) {
  if (!linkedStoryTypingCommit) runAfterNextPaint(flushLinkedStoryTypingCommit);
  linkedStoryTypingCommit = type;
}

// Records the waiting typing step now: before any other step, an undo, or the end of the edit.
function flushLinkedStoryTypingCommit() {
  const type = linkedStoryTypingCommit;
  if (!type) return;
  linkedStoryTypingCommit = "";
  whileRibbonStateWaits(() => commitInlineTextMutation(type));
}

// Puts the inserted nodes in the layer at the caret and shifts the slice ranges after it.
function applyLinkedStoryOptimisticInsert(layer, bookmark, next, html) {
  try {
    const range = linkedStoryRangeFromGlobalBookmark(layer, bookmark);
    const frame = range && range.collapsed ? linkedStoryFrameOf(layer, range.startContainer) : null;
    if (!frame || !linkedStoryFrameContent(frame).contains(range.startContainer)) return false;
    const fragment = linkedStoryPrepareEditableContent(parseInertHtml(html).content.cloneNode(true));
    const nodes = [...fragment.childNodes];
    if (!nodes.length) return false;
    range.insertNode(document.importNode(fragment, true));
    const placed = linkedStoryInsertedLast(range, nodes.length);
    shiftLinkedStoryFrameRanges(layer, frame, Math.max(0, next.start - bookmark.start));
    const caret = document.createRange();
    if (placed && placed.nodeType === 3) caret.setStart(placed, placed.data.length);
    else if (placed) caret.setStartAfter(placed);
    else return false;
    caret.collapse(true);
    inlineTextSelectionCaptureSuspended += 1;
    try {
      selectDocumentRange(caret);
    } finally {
      inlineTextSelectionCaptureSuspended -= 1;
    }
    inlineTextStoryGlobalBookmark = { ...next, startFrameId: frame.dataset.storyFrameId, endFrameId: frame.dataset.storyFrameId };
    inlineTextSelectionRange = caret.cloneRange();
    inlineTextSelectionBookmark = selectionBookmarkFromRange(layer, caret);
    return true;
  } catch (error) {
    console.warn("Tarvo Slidora: linked story insert failed", error);
    return false;
  }
}

// Typing in a row lays the story out once, 72 ms after the last key.
function scheduleLinkedStoryLiveReflow() {
  if (inlineTextStoryReflowFrame) clearTimeout(inlineTextStoryReflowFrame);
  inlineTextStoryReflowFrame = setTimeout(runLinkedStoryLiveReflow, LINKED_STORY_REFLOW_DELAY);
}

// The layer branch of writing the surface back: the layer frames' html joined with the frames the
// canvas does not show and the overset rest. Answers whether it wrote.
function writeLinkedStoryLayerBack({ allowTextChange = false, entered = "" } = {}) {
  const layer = document.querySelector(".dtp-story-edit-layer");
  const flow = dtpTextFlow();
  const context = inlineTextStoryContext;
  const root = context ? activeStoryFrame(context.rootId) : null;
  if (!layer || !flow || !root) return false;
  const frames = flow.chain(project, context.rootId);
  const { html: before, text: oldText } = linkedStoryCanonicalRoot(root);
  const pieces = frames.map((frame) => {
    const element = linkedStoryLayerFrames(layer).find((item) => item.dataset.storyFrameId === frame.id);
    if (element) return linkedStoryCanonicalEditableHtml(element);
    const slice = dtpTextInfo(frame);
    return slice && typeof slice.html === "string" ? slice.html : "";
  });
  const total = oldText.length;
  const shownEnd = linkedStoryShownEnd(layer, frames);
  if (shownEnd < total) pieces.push(flow.sliceHtml(before, shownEnd, total));
  const html = normalizeLinkedStoryRichHtml(flow.combineFragments(pieces));
  const newText = parseInertHtml(html).content.textContent;
  const stale = linkedStoryStaleEcho(oldText, newText, { pending: inlineTextStoryCanonicalEditPending, entered });
  if (newText !== oldText && (!allowTextChange || stale)) {
    refreshLinkedStoryEditView(inlineTextStoryGlobalBookmark, true);
    return false;
  }
  root.content = { ...(root.content || {}), html, text: newText };
  linkedStoryCanonicalMemo = { source: html, html, text: newText };
  setDirty(true);
  return true;
}

// Line spacing or alignment set on a paragraph reaches its pieces in other frames and the story root.
function propagateLinkedContinuationBlockStyle(property, value) {
  const layer = document.querySelector(".dtp-story-edit-layer");
  const bookmark = inlineTextSelectionBookmark;
  const root = inlineTextStoryContext ? activeStoryFrame(inlineTextStoryContext.rootId) : null;
  if (!layer || !bookmark || !root) return false;
  const blocks = linkedStoryTouchedBlocks(layer, bookmark);
  const keys = new Set(blocks.map((block) => block.getAttribute(LINKED_STORY_FLOW_MARKS.key)).filter(Boolean));
  for (const element of layer.querySelectorAll(`[${LINKED_STORY_FLOW_MARKS.key}]`)) {
    if (keys.has(element.getAttribute(LINKED_STORY_FLOW_MARKS.key))) blocks.push(element);
  }
  if (!blocks.length) return false;
  const cssName = property.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
  for (const block of new Set(blocks)) linkedStorySetBlockStyle(block, cssName, value);
  const template = parseInertHtml(normalizeLinkedStoryRichHtml(documentText(root.content && root.content.html)));
  const leaves = [...template.content.querySelectorAll(LINKED_STORY_LEAF_BLOCKS)].filter((block) => !block.querySelector(LINKED_STORY_LEAF_BLOCKS + ", ul, ol"));
  for (const key of keys) {
    const leaf = leaves[Number(key.slice(1))];
    if (/^p\d+$/.test(key) && leaf) linkedStorySetBlockStyle(leaf, cssName, value);
  }
  const html = sanitizeRichTextHtml(template.innerHTML);
  root.content = { ...(root.content || {}), html, text: richTextPlainText(html) };
  const flow = dtpTextFlow();
  for (const content of layer.querySelectorAll(".dtp-story-edit-frame-content")) flow.applyContinuationPresentation(content, "");
  return true;
}

// Keeps a caret placed after a paragraph's closing space as it is, until the user moves it.
function holdLinkedStoryCaret(bookmark) {
  const root = bookmark && bookmark.collapsed !== false ? activeStoryFrame(bookmark.rootId) : null;
  const text = root ? linkedStoryCanonicalRoot(root).text : "";
  const at = bookmark ? bookmark.start : 0;
  linkedStoryHeldCaret = root && at > 0 && text[at - 1] === " " && (at === text.length || text[at] === "\n") ? { ...bookmark } : null;
}

// The held caret for a live caret the web view moved before the closing space.
function linkedStoryHeldBookmarkFor(offset) {
  const held = linkedStoryHeldCaret;
  return held && offset === held.start - 1 ? { ...held } : null;
}

// ---- helpers

// The frame holding `delta` more characters of the story (fewer when negative) ends that much later, and
// the frames after it start and end that much later.
function shiftLinkedStoryFrameRanges(layer, frame, delta) {
  if (!delta) return;
  const frames = linkedStoryLayerFrames(layer);
  const owner = frames.indexOf(frame);
  frames.forEach((element, index) => {
    if (index < owner) return;
    if (index > owner) element.dataset.storyStart = String(ruleNumber(element.dataset.storyStart, 0) + delta);
    element.dataset.storyEnd = String(ruleNumber(element.dataset.storyEnd, 0) + delta);
  });
  layer.dataset.segmentEnd = String(ruleNumber(layer.dataset.segmentEnd, 0) + delta);
  if (inlineTextStoryContext) inlineTextStoryContext.segmentEnd += delta;
}

function linkedStoryFrameOf(layer, node) {
  const element = node && (node.nodeType === 1 ? node : node.parentElement);
  const frame = element ? element.closest(".dtp-story-edit-frame") : null;
  return frame && layer.contains(frame) ? frame : null;
}

function linkedStoryRootTextLength() {
  const root = inlineTextStoryContext ? activeStoryFrame(inlineTextStoryContext.rootId) : null;
  return root ? linkedStoryCanonicalRoot(root).text.length : 0;
}

function linkedStoryCanonicalRoot(root) {
  const source = documentText(root.content && root.content.html);
  if (linkedStoryCanonicalMemo.source === source) return linkedStoryCanonicalMemo;
  const html = normalizeLinkedStoryRichHtml(source);
  linkedStoryCanonicalMemo = { source, html, text: parseInertHtml(html).content.textContent };
  return linkedStoryCanonicalMemo;
}

function runLinkedStoryLiveReflow() {
  inlineTextStoryReflowFrame = 0;
  if (!inlineTextEditId || !document.querySelector(".dtp-story-edit-layer")) {
    inlineTextStoryCanonicalEditPending = false;
    return;
  }
  // A composition in progress would be torn out of the layer; the re-layout waits for its end.
  if (linkedStoryComposing) {
    scheduleLinkedStoryLiveReflow();
    return;
  }
  refreshLinkedStoryEditView(inlineTextStoryGlobalBookmark, true);
  inlineTextStoryCanonicalEditPending = false;
  refreshInlineTextFormatControls();
}

function bindLinkedStoryLayer(layer) {
  // A composition open in a layer that a redraw replaced never ends there.
  linkedStoryComposing = false;
  layer.addEventListener("beforeinput", (event) => whileRibbonStateWaits(() => onLinkedStoryBeforeInput(event, layer)));
  layer.addEventListener("input", (event) => {
    if (LINKED_STORY_HANDLED_INPUT.includes(event.inputType) && !event.isComposing) return;
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    whileRibbonStateWaits(() => writeLinkedStoryFromWebView(event.inputType || "edit", event.data));
  });
  layer.addEventListener("compositionstart", () => {
    linkedStoryComposing = true;
  });
  layer.addEventListener("compositionend", (event) => {
    linkedStoryComposing = false;
    writeLinkedStoryFromWebView("insertFromComposition", event.data);
  });
  layer.addEventListener("paste", (event) => {
    event.preventDefault();
    const data = event.clipboardData;
    const plain = data ? data.getData("text/plain") : "";
    const html = normalizedPasteRichHtml(data ? data.getData("text/html") : "", plain);
    if (replaceLinkedStorySelection(html, "insertFromPaste")) notePresentationPaste(plain, inlineTextStoryContext ? inlineTextStoryContext.rootId : "");
  });
  layer.addEventListener("mouseup", (event) => {
    inlineTextStoryCanonicalEditPending = false;
    linkedStoryHeldCaret = null;
    if (event.detail >= 3) requestAnimationFrame(() => normalizeTripleClickParagraphSelection(layer) || saveInlineTextSelection());
    else saveInlineTextSelection();
  });
  layer.addEventListener("keyup", (event) => {
    if (!LINKED_STORY_NAVIGATION_KEYS.includes(event.key) && !event.shiftKey) return;
    inlineTextStoryCanonicalEditPending = false;
    linkedStoryHeldCaret = null;
    saveInlineTextSelection();
  });
  layer.addEventListener("keydown", (event) => onLinkedStoryKeyDown(event));
  layer.addEventListener("focus", () => saveInlineTextSelection());
}

function onLinkedStoryBeforeInput(event, layer) {
  const type = event.inputType;
  if (event.isComposing) return;
  let replacement = null;
  if (type === "insertText" || type === "insertReplacementText") {
    const data = event.data !== null && event.data !== undefined ? event.data
      : event.dataTransfer ? event.dataTransfer.getData("text/plain") : "";
    replacement = documentText(data).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  } else if (type.startsWith("delete")) replacement = "";
  else if (type === "insertLineBreak" || type === "insertParagraph") replacement = LINKED_STORY_LINE_BREAK;
  else if (type === "insertFromPaste" && event.data) replacement = plainTextToRichHtml(event.data);
  if (replacement === null) return;
  event.preventDefault();
  event.stopPropagation();
  replaceLinkedStorySelection(replacement, type, linkedStoryEditBookmark(layer, event));
}

// Enter is a line break inside the paragraph in a linked story, with or without Shift.
function onLinkedStoryKeyDown(event) {
  // A shortcut or a key that leaves the edit acts on the story with every typed key recorded.
  if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey) flushLinkedStoryTypingCommit();
  if (event.key === "Escape") {
    finishInlineTextEdit(true);
    return;
  }
  if (event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === " ") {
    event.preventDefault();
    replaceLinkedStorySelection(" ", "insertText");
  } else if (event.key === "Enter") {
    event.preventDefault();
    replaceLinkedStorySelection(LINKED_STORY_LINE_BREAK, event.shiftKey ? "insertLineBreak" : "insertParagraph");
  }
}

// What the web view itself put in the layer (a composed letter, one of its commands) goes to the story.
function writeLinkedStoryFromWebView(inputType, data) {
  const layer = document.querySelector(".dtp-story-edit-layer");
  if (!layer) return;
  saveInlineTextSelection();
  const selection = window.getSelection();
  const caret = selection && selection.rangeCount && layer.contains(selection.getRangeAt(0).startContainer)
    ? linkedStoryBookmarkFromRange(layer, selection.getRangeAt(0)) : null;
  const owner = selection && selection.rangeCount ? linkedStoryFrameOf(layer, selection.getRangeAt(0).startContainer) : null;
  const lengthBefore = linkedStoryRootTextLength();
  if (!writeLinkedStoryLayerBack({ allowTextChange: true, entered: documentText(data) })) return;
  // Until the story is laid out again the frames keep their place in it only if their ranges follow
  // what the web view added or took away: a key typed next is placed by them.
  if (owner) shiftLinkedStoryFrameRanges(layer, owner, linkedStoryRootTextLength() - lengthBefore);
  if (caret) inlineTextStoryGlobalBookmark = caret;
  scheduleLinkedStoryLiveReflow();
  commitInlineTextMutation(inputType);
}

// The history keeps the caret as offsets into the layer's text, as it does for any surface.
function linkedStoryHistoryBookmark(layer, bookmark) {
  const range = linkedStoryRangeFromGlobalBookmark(layer, bookmark);
  const local = range ? selectionBookmarkFromRange(layer, range) : null;
  return local ? { objectId: inlineTextEditId, storyRootId: bookmark.rootId, ...local } : null;
}

function linkedStoryInsertedLast(range, count) {
  // insertNode leaves the range starting before the inserted nodes; the last of them is count - 1 further on.
  const container = range.startContainer;
  if (container.nodeType === 1) return container.childNodes[range.startOffset + count - 1] || null;
  let node = container.nextSibling;
  for (let index = 1; node && index < count; index += 1) node = node.nextSibling;
  return node;
}

// Where the frames' text ends in the story: the last layer frame's end when it is the chain's last
// frame, else the last frame's laid-out end moved by what was typed since.
function linkedStoryShownEnd(layer, frames) {
  const elements = linkedStoryLayerFrames(layer);
  const last = frames[frames.length - 1];
  const lastElement = elements.find((item) => item.dataset.storyFrameId === last.id);
  if (lastElement) return ruleNumber(lastElement.dataset.storyEnd, 0);
  const finalShown = elements[elements.length - 1];
  const laidOut = finalShown ? dtpTextInfo(activeStoryFrame(finalShown.dataset.storyFrameId)) : null;
  const shift = finalShown && laidOut ? ruleNumber(finalShown.dataset.storyEnd, 0) - ruleNumber(laidOut.end, 0) : 0;
  const slice = dtpTextInfo(last);
  return slice ? ruleNumber(slice.end, 0) + shift : 0;
}

function linkedStoryTouchedBlocks(layer, bookmark) {
  const range = rangeFromSelectionBookmark(layer, bookmark);
  if (!range) return [];
  const blockOf = (node) => {
    const element = node.nodeType === 1 ? node : node.parentElement;
    const block = element ? element.closest(`[${LINKED_STORY_FLOW_MARKS.key}], p, li`) : null;
    return block && layer.contains(block) ? block : null;
  };
  const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
  const blocks = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const touched = range.collapsed
      ? node === range.startContainer
      : range.intersectsNode(node) && !(node === range.endContainer && range.endOffset === 0) && !(node === range.startContainer && range.startOffset === node.data.length);
    if (touched && !linkedStoryTokenOf(node)) blocks.push(blockOf(node));
  }
  if (!blocks.some(Boolean)) blocks.push(blockOf(range.startContainer), blockOf(range.endContainer));
  return blocks.filter(Boolean);
}

function linkedStorySetBlockStyle(block, cssName, value) {
  block.style.setProperty(cssName, String(value));
  if (cssName !== "line-height") return;
  for (const inner of block.querySelectorAll("[style]")) {
    inner.style.removeProperty("line-height");
    if (!inner.getAttribute("style")) inner.removeAttribute("style");
  }
}
