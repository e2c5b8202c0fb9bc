// Formatting the text being edited: styling the selected characters in spans of their own, line
// spacing of the selected paragraphs, the base style of the whole object, the web view's editing
// commands, lists brought to one form whatever the engine produced, and removing formatting. The
// callers stamp the history step before and record it after; these only change the surface and write
// it back.

const INLINE_ALIGN_VALUES = Object.freeze({ justifyLeft: "left", justifyCenter: "center", justifyRight: "right", justifyFull: "justify" });
const INLINE_LIST_TAGS = Object.freeze({ insertUnorderedList: "UL", insertOrderedList: "OL" });
const INLINE_CLEAR_STOPS = Object.freeze(["P", "LI", "DIV", "TD", "TH"]);
const INLINE_SURFACE_STYLE_KEYS = Object.freeze(["color", "fontWeight", "lineHeight", "fontStyle", "textDecoration", "textTransform", "textAlign"]);
const INLINE_STYLE_REFERENCE = "[data-tarvo-paragraph-style], [data-tarvo-character-style]";

// Wraps each selected part of a text node in a span carrying the property; false without a range.
function applyInlineStyleToSavedSelection(property, value) {
  if (restyleLinkedStoryRange((flow, html, range) => flow.styleHtmlRange(html, range.start, range.end, property, value))) return true;
  const surface = activeInlineTextElement();
  const bookmark = inlineTextSelectionBookmark;
  if (!surface || !bookmark || bookmark.collapsed) return false;
  const runs = inlineTextRuns(surface, bookmark.start, bookmark.end);
  if (!runs.length) return false;
  for (const run of runs.reverse()) styleSpanFor(isolateTextPart(run)).style[property] = value;
  inlineTextSelectionRange = null;
  finishInlineSurfaceChange(surface);
  return true;
}

// Line spacing of every paragraph the selection touches; each paragraph's own runs lose theirs.
function applyInlineLineHeightToSavedSelection(value) {
  if (restyleLinkedStoryRange((flow, html, range) => flow.styleBlockRange(html, range.start, range.end, "lineHeight", String(value)))) return true;
  const surface = activeInlineTextElement();
  const bookmark = inlineTextSelectionBookmark;
  if (!surface || !bookmark || bookmark.collapsed) return false;
  const blocks = selectedInlineBlocks(surface, bookmark);
  if (!blocks.length) return false;
  for (const block of blocks) {
    block.style.lineHeight = String(value);
    for (const inner of block.querySelectorAll("[style]")) removeInlineStyle(inner, "line-height");
  }
  if (isLinkedStoryLayer(surface)) {
    // The other pieces of a paragraph split over frames take the spacing too, before and after the write.
    propagateLinkedContinuationBlockStyle("lineHeight", value);
    syncInlineRichTextObject(inlineEditedObject(), surface);
    propagateLinkedContinuationBlockStyle("lineHeight", value);
    scheduleLinkedStoryLiveReflow();
    setDirty(true);
    return true;
  }
  finishInlineSurfaceChange(surface);
  return true;
}

// The whole object's look (every frame of its story for the shared keys); inline values of the same
// property give way, except in text that names a style.
function setInlineBaseTextStyle(object, key, value) {
  const target = object && activeObjects().find((item) => item.id === object.id);
  if (!target) return false;
  const flow = window.TarvoDtpTextFlow;
  const shared = flow && flow.setSharedStyle(project, target, key, value);
  if (!shared) target.style = { ...(ruleIsRecord(target.style) ? target.style : {}), [key]: value };
  const stripper = { fontSize: stripRichTextInlineFontSize, lineHeight: stripRichTextInlineLineHeight, fontFamily: stripRichTextInlineFontFamily }[key];
  const root = storyRootOf(target);
  if (stripper && root && root.content) {
    root.content.html = stripper(documentText(root.content.html));
    root.content.text = richTextPlainText(root.content.html);
  }
  const surface = inlineTextEditId === target.id ? activeInlineTextElement() : null;
  if (isLinkedStoryLayer(surface)) {
    setDirty(true);
    refreshLinkedStoryEditView(inlineTextStoryGlobalBookmark, true);
    return true;
  }
  if (surface) {
    showBaseStyleOnSurface(surface, key, value);
    const property = { fontSize: "font-size", lineHeight: "line-height", fontFamily: "font-family" }[key];
    if (property) {
      for (const inner of surface.querySelectorAll("[style]")) if (!inner.matches(INLINE_STYLE_REFERENCE)) removeInlineStyle(inner, property);
      if (key === "fontFamily") for (const font of surface.querySelectorAll("font[face]")) if (!font.matches(INLINE_STYLE_REFERENCE)) font.removeAttribute("face");
      syncInlineRichTextObject(target, surface);
    }
    if (surface.classList.contains("dtp-text-path-edit-proxy")) refreshInlineTextPathEditOverlay(target);
  }
  setDirty(true);
  return true;
}

function applyInlineFontSize(size) {
  const value = ruleClamp(ruleNumber(size, typographyDefaults().fontSize), ...TEXT_SIZE_RANGE);
  return styleSelectionOrBase("fontSize", `${value}px`, value);
}

function applyInlineFontFamily(family) {
  const name = normalizeFontFamilyName(family);
  return styleSelectionOrBase("fontFamily", cssFontFamilyValue(name), name);
}

function applyInlineFontColor(color) {
  const hex = cssColorToHex(color, cssColorToHex(typographyDefaults().color, "#000000"));
  return styleSelectionOrBase("color", hex, hex);
}

// The web view's own commands (bold, italic, alignment, unlink ...); a failing command changes nothing.
function runRichTextCommand(command, value = null) {
  if (!restoreInlineTextSelection()) return false;
  runEngineCommand(String(command), value);
  const surface = activeInlineTextElement();
  saveInlineTextSelection();
  // On a story's layer an alignment reaches every piece of a paragraph split over frames.
  const alignment = isLinkedStoryLayer(surface) ? INLINE_ALIGN_VALUES[command] : "";
  if (alignment) propagateLinkedContinuationBlockStyle("textAlign", alignment);
  syncInlineRichTextObject(inlineEditedObject(), surface);
  if (alignment) {
    propagateLinkedContinuationBlockStyle("textAlign", alignment);
    scheduleLinkedStoryLiveReflow();
  }
  saveInlineTextSelection();
  return true;
}

// Lists, indent and outdent. The same list pressed again takes the list away, one block per item;
// otherwise the engine makes the list, which then takes the look of the text it holds.
function runRichTextListCommand(command) {
  if (!restoreInlineTextSelection()) return false;
  const surface = activeInlineTextElement();
  const inList = inlineTextSelectionInList();
  if ((command === "indent" || command === "outdent") && !inList) return false;
  const look = inlineTextSelectionStyle();
  const bookmark = inlineTextSelectionBookmark ? { ...inlineTextSelectionBookmark } : null;
  const tag = INLINE_LIST_TAGS[command];
  const sameLists = tag ? listsUnderSelection(surface, tag) : [];
  if (sameLists.length) {
    for (const list of sameLists) unwrapInlineList(list);
  } else {
    runEngineCommand(command, null);
    normalizeInlineListMarkup(surface);
  }
  inlineTextSelectionBookmark = bookmark;
  inlineTextSelectionRange = null;
  restoreInlineTextSelection();
  if (!sameLists.length && look) dressListsLikeText(surface, look);
  syncInlineRichTextObject(inlineEditedObject(), surface, { allowTextChange: true });
  if (isLinkedStoryLayer(surface)) scheduleLinkedStoryLiveReflow();
  restoreInlineTextSelection();
  saveInlineTextSelection();
  return true;
}

// Takes the selected characters out of every element but links and their paragraph, and the paragraph
// formatting off the paragraphs wholly selected; links stay.
function clearInlineTextFormatting() {
  const surface = activeInlineTextElement();
  if (!surface || !inlineTextHasRangeSelection()) return false;
  stampInlineHistoryBase();
  if (restyleLinkedStoryRange((flow, html, range) => flow.clearInlineFormattingRange(html, range.start, range.end))) {
    commitInlineTextMutation("removeFormat");
    refreshInlineTextFormatControls();
    return true;
  }
  const bookmark = { ...inlineTextSelectionBookmark };
  const runs = inlineTextRuns(surface, bookmark.start, bookmark.end);
  for (const run of runs.reverse()) climbOutOfFormatting(isolateTextPart(run), surface);
  for (const block of surface.querySelectorAll("p, li, div")) {
    if (block.querySelector("p, li, div") || !blockWhollyInside(surface, block, bookmark)) continue;
    block.removeAttribute("data-tarvo-paragraph-style");
    clearTextStyleDefinitionFromElement(block, "paragraph");
  }
  surface.normalize();
  inlineTextSelectionBookmark = bookmark;
  inlineTextSelectionRange = null;
  restoreInlineTextSelection();
  syncInlineRichTextObject(inlineEditedObject(), surface);
  restoreInlineTextSelection();
  saveInlineTextSelection();
  commitInlineTextMutation("removeFormat");
  refreshInlineTextFormatControls();
  return true;
}

// ---- helpers

// On a story's layer with a range selected, a change of the story root's html over that range, shown
// by re-rendering the layer; false when there is no such range.
function restyleLinkedStoryRange(change) {
  const surface = activeInlineTextElement();
  const story = inlineTextStoryGlobalBookmark;
  const flow = window.TarvoDtpTextFlow;
  if (!isLinkedStoryLayer(surface) || !story || !inlineTextStoryContext || story.rootId !== inlineTextStoryContext.rootId || !(story.end > story.start) || !flow) return false;
  const root = activeObjects().find((item) => item.id === story.rootId) || storyRootOf(inlineEditedObject());
  if (!root) return false;
  const html = normalizeLinkedStoryRichHtml(change(flow, normalizeLinkedStoryRichHtml(documentText(root.content && root.content.html)), story));
  root.content = { ...(root.content || {}), html, text: richTextPlainText(html) };
  refreshLinkedStoryAfterCanonicalFormat(story);
  return true;
}

// The engine reports its own command as typed input; the command's caller records the step itself,
// once the markup is in its final form, so that report is kept from the surface.
function runEngineCommand(command, value) {
  const swallow = (event) => event.stopImmediatePropagation();
  document.addEventListener("beforeinput", swallow, true);
  document.addEventListener("input", swallow, true);
  try {
    document.execCommand(command, false, value);
  } catch {
    // The engine refused the command: the text stays as it was.
  } finally {
    document.removeEventListener("beforeinput", swallow, true);
    document.removeEventListener("input", swallow, true);
  }
}

function styleSelectionOrBase(key, cssValue, baseValue) {
  const object = inlineEditedObject();
  if (!object) return false;
  const done = inlineTextHasRangeSelection()
    ? applyInlineStyleToSavedSelection(key, cssValue)
    : setInlineBaseTextStyle(object, key, baseValue);
  refreshInlineTextFormatControls();
  return done;
}

// Splits a text node so that the run is a node of its own, and answers that node.
function isolateTextPart(run) {
  let node = run.node;
  if (run.to < node.data.length) node.splitText(run.to);
  if (run.from > 0) node = node.splitText(run.from);
  return node;
}

function styleSpanFor(node) {
  const parent = node.parentElement;
  if (parent && parent.tagName === "SPAN" && parent.childNodes.length === 1) return parent;
  const span = document.createElement("span");
  node.replaceWith(span);
  span.append(node);
  return span;
}

function removeInlineStyle(element, property) {
  element.style.removeProperty(property);
  if (!element.getAttribute("style")) element.removeAttribute("style");
}

// Writes the changed surface back and puts the selection where it was: into the surface when it has
// the focus, else as the saved highlight while a toolbar field keeps the focus.
function finishInlineSurfaceChange(surface) {
  syncInlineRichTextObject(inlineEditedObject(), surface);
  if (document.activeElement === surface) restoreInlineTextSelection();
  else showInlineTextSavedHighlight();
}

function selectedInlineBlocks(surface, bookmark) {
  const blocks = new Set();
  for (const run of inlineTextRuns(surface, bookmark.start, bookmark.end)) blocks.add(inlineBlockOf(surface, run.node.parentElement));
  if (!blocks.size) {
    const range = rangeFromSelectionBookmark(surface, bookmark);
    for (const node of range ? [range.startContainer, range.endContainer] : []) {
      blocks.add(inlineBlockOf(surface, node.nodeType === 1 ? node : node.parentElement));
    }
  }
  return [...blocks];
}

function showBaseStyleOnSurface(surface, key, value) {
  if (key === "verticalAlign") surface.style.alignContent = value === "center" ? "center" : value === "flex-end" ? "end" : "start";
  else if (key === "fontFamily") surface.style.fontFamily = cssFontFamilyValue(value);
  else if (key === "fontSize" || key === "letterSpacing") surface.style[key] = `${ruleNumber(value, 0)}px`;
  else if (INLINE_SURFACE_STYLE_KEYS.includes(key)) surface.style[key] = String(value);
}

// A frame that names no other root is its own (object ids are unique in a document).
function storyRootOf(object) {
  if (ruleIsRecord(object) && !namedStoryRoot(object)) return object;
  const flow = window.TarvoDtpTextFlow;
  const entry = flow ? flow.rootEntry(project, object) : null;
  return entry && entry.object ? entry.object : object;
}

function listsUnderSelection(surface, tag) {
  const range = rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark);
  if (!range) return [];
  const listOf = (node) => {
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    const list = element ? element.closest(tag) : null;
    return list && surface.contains(list) ? list : null;
  };
  const lists = new Set([listOf(range.startContainer), listOf(range.endContainer)].filter(Boolean));
  for (const list of surface.querySelectorAll(tag)) if (range.intersectsNode(list)) lists.add(list);
  return [...lists];
}

// Each item becomes a block of its own keeping its attributes (but the number), or a line break when empty.
function unwrapInlineList(list) {
  const blocks = [...list.childNodes].map((child) => {
    if (child.nodeType !== 1 || child.tagName !== "LI") return child;
    const block = document.createElement("div");
    for (const attribute of child.attributes) if (attribute.name !== "value") block.setAttribute(attribute.name, attribute.value);
    block.append(...child.childNodes);
    if (!block.childNodes.length) block.append(document.createElement("br"));
    return block;
  });
  list.replaceWith(...blocks);
}

// Engines differ in the markup a list command leaves (a list inside a paragraph, a paragraph inside
// an item, spans restating the look the item has anyway, a closing line break): lists are lifted out of
// paragraphs and items hold their text directly, as the other engine writes them.
function normalizeInlineListMarkup(surface) {
  for (const list of surface.querySelectorAll("p > ul, p > ol")) liftOutOfParagraph(list);
  for (const item of surface.querySelectorAll("li")) {
    const only = item.children.length === 1 && item.childNodes.length === 1 ? item.firstElementChild : null;
    if (only && only.tagName === "P") only.replaceWith(...only.childNodes);
    for (const span of [...item.querySelectorAll("span[style]")].reverse()) {
      if (span.attributes.length === 1 && restatesParentLook(span)) span.replaceWith(...span.childNodes);
    }
    const last = item.lastChild;
    if (last && last.nodeName === "BR" && item.textContent.length > 0) last.remove();
  }
  for (const paragraph of surface.querySelectorAll("p")) {
    if (!paragraph.childNodes.length) paragraph.remove();
  }
}

function restatesParentLook(span) {
  const own = window.getComputedStyle(span);
  const parent = window.getComputedStyle(span.parentElement);
  return [...span.style].every((property) => own.getPropertyValue(property) === parent.getPropertyValue(property));
}

function liftOutOfParagraph(list) {
  const paragraph = list.parentElement;
  const after = paragraph.cloneNode(false);
  while (list.nextSibling) after.append(list.nextSibling);
  paragraph.after(list);
  if (after.childNodes.length) list.after(after);
}

function dressListsLikeText(surface, look) {
  const range = rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark);
  if (!range) return;
  const values = {
    fontFamily: look.fontFamily ? cssFontFamilyValue(look.fontFamily) : "",
    fontSize: look.fontSize ? `${look.fontSize}px` : "",
    color: look.color || "",
    fontWeight: look.fontWeight ? String(look.fontWeight) : "",
    fontStyle: look.fontStyle || "",
    textDecoration: look.textDecoration && look.textDecoration !== "none" ? look.textDecoration : "",
    lineHeight: look.lineHeight ? String(look.lineHeight) : "",
  };
  const touched = [...surface.querySelectorAll("ul, ol, li")].filter((element) => range.intersectsNode(element));
  for (const element of touched) {
    for (const [property, value] of Object.entries(values)) if (value) element.style[property] = value;
  }
}

// Lifts a text node out of every formatting element up to its paragraph; a link keeps its place but
// loses its look.
function climbOutOfFormatting(node, surface) {
  let climbing = node;
  for (let parent = climbing.parentElement; parent && parent !== surface && !INLINE_CLEAR_STOPS.includes(parent.tagName);
    parent = climbing.parentElement) {
    isolateChild(parent, climbing);
    if (parent.tagName === "A") {
      parent.removeAttribute("style");
      parent.removeAttribute("data-tarvo-character-style");
      climbing = parent;
    } else {
      parent.replaceWith(climbing);
    }
  }
}

// Splits a parent into up to three copies so that the child is the only child of the middle one.
function isolateChild(parent, child) {
  const before = parent.cloneNode(false);
  const after = parent.cloneNode(false);
  while (parent.firstChild !== child) before.append(parent.firstChild);
  while (child.nextSibling) after.append(child.nextSibling);
  if (before.childNodes.length) parent.before(before);
  if (after.childNodes.length) parent.after(after);
}

function blockWhollyInside(surface, block, bookmark) {
  const text = block.textContent;
  if (!text.trim()) return false;
  const range = document.createRange();
  range.selectNodeContents(surface);
  range.setEnd(block, 0);
  const start = range.toString().length;
  return start >= bookmark.start && start + text.length <= bookmark.end;
}
