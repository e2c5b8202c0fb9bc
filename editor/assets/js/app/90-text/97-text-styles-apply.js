// Named paragraph and character styles in the editor: the range a style command acts on, the style in
// use under the caret or selection, applying a style (editor command `text-style-apply`) and the
// "Text Styles" part of a text object's properties. Style ids come from files, so they are only ever
// compared as values, never built into a selector.

const TEXT_STYLE_REFERENCE_ATTRIBUTES = Object.freeze({ paragraph: "data-tarvo-paragraph-style", character: "data-tarvo-character-style" });

// The story html and offsets a style command acts on: the edited selection, else the whole story.
function canonicalTextRange(object) {
  const target = object && activeObjects().find((item) => item.id === object.id);
  if (!target) return null;
  const surface = inlineTextEditId === target.id ? activeInlineTextElement() : null;
  const story = inlineTextStoryGlobalBookmark;
  if (surface && surface.classList.contains("dtp-story-edit-layer") && story && inlineTextStoryContext && story.rootId === inlineTextStoryContext.rootId) {
    // The story's first frame may be on another slide.
    const root = storyRootOf(target);
    if (root && root.id === story.rootId) return { root, start: story.start, end: story.end, linked: true };
  }
  if (surface && inlineTextSelectionBookmark) {
    const canonical = canonicalStoryText(target);
    const [start, end] = [inlineTextSelectionBookmark.start, inlineTextSelectionBookmark.end]
      .map((offset) => canonicalTextOffset(surface.textContent, canonical, offset));
    return { root: target, start, end, linked: false };
  }
  const root = storyRootOf(target);
  return { root, start: 0, end: canonicalStoryText(root).length, linked: root !== target };
}

// The one style id in use over the selection; "" for none or for several.
function currentAppliedTextStyleId(kind, object) {
  const attribute = TEXT_STYLE_REFERENCE_ATTRIBUTES[kind];
  if (!attribute || !object) return "";
  const surface = inlineTextEditId === object.id ? activeInlineTextElement() : null;
  if (kind === "paragraph" && surface) {
    const blocks = liveParagraphBlocks(surface);
    if (blocks.length) return singleStyleValue(blocks.map((block) => block.getAttribute(attribute) || ""));
  }
  const range = canonicalTextRange(object);
  if (!range) return "";
  const root = appliedStyleStoryNodes(range.root);
  const caret = range.start === range.end;
  if (kind === "paragraph") {
    const blocks = textRangeNodes(root, range.start, range.end, { paragraph: true, collapsed: caret });
    return singleStyleValue(blocks.map((block) => block.getAttribute(attribute) || ""));
  }
  const segments = textRangeNodes(root, range.start, range.end, { collapsed: caret })
    .filter((segment) => caret || !/^\n*$/.test(segment.node.data.slice(segment.start, segment.end)));
  return singleStyleValue(segments.map((segment) => {
    const carrier = segment.node.parentElement ? segment.node.parentElement.closest("[data-tarvo-character-style]") : null;
    return carrier ? carrier.getAttribute(attribute) || "" : "";
  }));
}

// The story's canonical nodes, read for the caret's styles: parsed once for each text of the story,
// which keeps the format controls' refresh after a key from normalising a long story twice.
let appliedStyleStoryMemo = { html: null, nodes: null };
function appliedStyleStoryNodes(storyRoot) {
  const { html } = linkedStoryCanonicalRoot(storyRoot);
  if (appliedStyleStoryMemo.html !== html) appliedStyleStoryMemo = { html, nodes: parseInertHtml(html).content };
  return appliedStyleStoryMemo.nodes;
}

// Applies a named style to the selection (a character style) or its paragraphs, else to the whole story.
function applyNamedTextStyle(kind, styleId) {
  const selection = activeObjects().filter((item) => selectedObjectIds.has(item.id));
  const object = selection.length === 1 && objectKinds.kindCan(selection[0], "isTextFrame") ? selection[0] : null;
  if (!object || !TEXT_STYLE_REFERENCE_ATTRIBUTES[kind]) return false;
  const editing = inlineTextEditId === object.id && Boolean(activeInlineTextElement());
  if (editing) {
    if (!inlineTextSelectionBookmark) saveInlineTextSelection();
    stampInlineHistoryBase();
    syncInlineRichTextObject(object);
  }
  if (kind === "character" && !(editing && inlineTextHasRangeSelection())) {
    editorSeams.showToast(t("selectTextForCharacterStyle"), "error");
    editorSeams.renderProperties();
    return false;
  }
  const range = canonicalTextRange(object);
  const id = documentText(styleId);
  const before = documentText(range.root.content && range.root.content.html);
  const apply = kind === "paragraph" ? applyParagraphStyleRangeToHtml : applyCharacterStyleRangeToHtml;
  const html = apply(before, range.start, range.end, id, project);
  if (html === normalizeLinkedStoryRichHtml(before)) {
    editorSeams.renderProperties();
    return false;
  }
  const restyle = () => {
    range.root.content = { ...(range.root.content || {}), html, text: richTextPlainText(html) };
    setDirty(true);
  };
  if (!editing) {
    return performEdit(() => {
      restyle();
      refreshDtpTextLayout();
      return true;
    });
  }
  restyle();
  commitInlineFormatMutation(`named-${kind}`, false);
  refreshDtpTextLayout();
  const bookmark = { start: range.start, end: range.end, collapsed: range.start === range.end };
  renderCanvas();
  editorSeams.renderProperties();
  requestAnimationFrame(() => {
    inlineTextSelectionBookmark = bookmark;
    inlineTextSelectionRange = null;
    restoreInlineTextSelection();
    refreshInlineTextFormatControls();
  });
  return true;
}

// The "Text Styles" part of a text object's properties: the two style selects and the manage button.
function textStylesPropertiesHtml(object) {
  const editingRange = Boolean(object) && inlineTextEditId === object.id && inlineTextHasRangeSelection();
  const select = (kind, label) => {
    const applied = object ? currentAppliedTextStyleId(kind, object) : "";
    const options = textStyleList(kind, project).map((style) => `<option value="${esc(style.id)}"${style.id === applied ? " selected" : ""}>${esc(style.name)}</option>`);
    const disabled = kind === "character" && !editingRange ? " disabled" : "";
    return `<label class="field"><span>${esc(t(label))}</span><select data-text-style-apply="${kind}"${disabled}><option value="">${esc(t("none"))}</option>${options.join("")}</select></label>`;
  };
  return `<details class="property-group text-styles-properties" open><summary>${esc(t("textStyles"))}</summary>
    ${select("paragraph", "paragraphStyle")}${select("character", "characterStyle")}
    <div class="button-row"><button type="button" data-manage-text-styles><span>${esc(t("manageTextStyles"))}</span></button></div>
  </details>`;
}

// ---- helpers

function canonicalStoryText(object) {
  return parseInertHtml(normalizeLinkedStoryRichHtml(documentText(object.content && object.content.html))).content.textContent;
}

// The canonical form separates paragraphs and list items by a newline the surface may not hold, and
// drops zero-width marks it may hold: an offset into the surface's text is carried across both.
function canonicalTextOffset(surfaceText, canonicalText, offset) {
  let source = 0;
  let target = 0;
  while (source < offset && target <= canonicalText.length) {
    if (surfaceText[source] === canonicalText[target]) {
      source += 1;
      target += 1;
    } else if (canonicalText[target] === "\n") target += 1;
    else source += 1;
  }
  return Math.min(target, canonicalText.length);
}

function singleStyleValue(values) {
  const distinct = new Set(values);
  return distinct.size === 1 ? [...distinct][0] : "";
}

// The paragraphs of the live selection in the surface: the caret's, or every one holding selected text.
function liveParagraphBlocks(surface) {
  const selection = window.getSelection();
  const live = selection && selection.rangeCount ? selection.getRangeAt(0) : null;
  const range = live && surface.contains(live.startContainer) ? live
    : inlineTextSelectionRange && surface.contains(inlineTextSelectionRange.startContainer) ? inlineTextSelectionRange
      : rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark);
  if (!range) return [];
  const blockOf = (node) => {
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    if (!element) return null;
    const block = element.closest("p, li, [data-tarvo-flow-paragraph-key]");
    if (block && block !== surface && surface.contains(block)) return block;
    const division = element.closest("div:not(.dtp-story-edit-frame):not(.dtp-story-edit-frame-content)");
    return division && division !== surface && surface.contains(division) ? division : null;
  };
  if (range.collapsed) return [blockOf(range.startContainer)].filter(Boolean);
  const blocks = new Set();
  const walker = document.createTreeWalker(surface, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (range.intersectsNode(node) && !/^\n*$/.test(node.data)) blocks.add(blockOf(node));
  }
  if (!blocks.size) for (const node of [range.startContainer, range.endContainer]) blocks.add(blockOf(node));
  return [...blocks].filter(Boolean);
}
