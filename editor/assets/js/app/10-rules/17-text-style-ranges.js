// Applying paragraph and character styles to a range of rich text given as text offsets: finding the
// text and blocks under a range, writing or removing the style references, and splitting nested
// character-style spans so that every character carries at most one character style.

const TEXT_STYLE_DETACHED_ATTRIBUTE = "data-tarvo-character-style-detached";
const TEXT_STYLE_FLATTEN_ROUNDS = 200;

// Text segments ({node, start, end} within the node) under [start, end), or for a caret the first
// node whose span holds the offset; with the paragraph option the enclosing P, LI or DIV blocks.
function textRangeNodes(root, start, end, options = {}) {
  const texts = collectTextNodeSpans(root);
  const total = texts.length ? texts[texts.length - 1].end : 0;
  const from = Math.round(ruleClamp(ruleNumber(start, 0), 0, total));
  const to = Math.round(ruleClamp(ruleNumber(end, from), from, total));
  const caret = options.collapsed === true || from === to;
  let segments;
  if (caret) {
    const hit = texts.find((span) => span.start <= from && from <= span.end);
    segments = hit ? [{ node: hit.node, start: from - hit.start, end: from - hit.start }] : [];
  } else {
    segments = texts.filter((span) => span.start < to && span.end > from)
      .map((span) => ({ node: span.node, start: Math.max(from, span.start) - span.start, end: Math.min(to, span.end) - span.start }));
  }
  if (!options.paragraph) return segments;
  const blocks = [];
  for (const segment of segments) {
    const block = enclosingTextBlock(root, segment.node);
    if (block && !blocks.includes(block)) blocks.push(block);
  }
  if (caret && !blocks.length) {
    const around = blockAroundTextOffset(root, from);
    if (around) blocks.push(around);
  }
  return blocks;
}

function applyParagraphStyleRangeToHtml(html, start, end, styleId, documentData) {
  const template = parseInertHtml(normalizeLinkedStoryRichHtml(html));
  const root = template.content;
  const from = ruleNumber(start, 0);
  const to = ruleNumber(end, from);
  let blocks = textRangeNodes(root, from, to, { paragraph: true, collapsed: from === to });
  if (!blocks.length && root.textContent.length === 0) {
    const paragraph = root.ownerDocument.createElement("p");
    paragraph.appendChild(root.ownerDocument.createElement("br"));
    root.appendChild(paragraph);
    blocks = [paragraph];
  }
  const resolved = styleId ? resolvedTextStyle("paragraph", styleId, documentData) : null;
  for (const block of blocks) {
    if (resolved) {
      block.setAttribute("data-tarvo-paragraph-style", styleId);
      applyTextStyleDefinitionToElement(block, "paragraph", resolved);
    } else {
      block.removeAttribute("data-tarvo-paragraph-style");
      clearTextStyleDefinitionFromElement(block, "paragraph");
    }
  }
  return normalizeLinkedStoryRichHtml(template.innerHTML);
}

function applyCharacterStyleRangeToHtml(html, start, end, styleId, documentData) {
  const canonical = normalizeLinkedStoryRichHtml(html);
  const template = parseInertHtml(canonical);
  const root = template.content;
  const segments = textRangeNodes(root, start, end);
  if (!segments.length || segments.every((segment) => segment.start === segment.end)) return canonical;
  const resolved = styleId ? resolvedTextStyle("character", styleId, documentData) : null;
  for (const segment of [...segments].reverse()) {
    if (segment.start === segment.end || segment.node.parentNode === root) continue;
    if (/^\n*$/.test(segment.node.data.slice(segment.start, segment.end))) continue;
    let node = segment.node;
    if (segment.end < node.data.length) node.splitText(segment.end);
    if (segment.start > 0) node = node.splitText(segment.start);
    const parent = node.parentNode;
    const carrier = parent.closest ? parent.closest("[data-tarvo-character-style]") : null;
    let span = parent;
    if (!(isHtmlElement(parent, "SPAN") && parent.childNodes.length === 1)) {
      span = root.ownerDocument.createElement("span");
      node.replaceWith(span);
      span.appendChild(node);
    }
    if (resolved) {
      span.removeAttribute(TEXT_STYLE_DETACHED_ATTRIBUTE);
      span.setAttribute("data-tarvo-character-style", styleId);
      applyTextStyleDefinitionToElement(span, "character", resolved);
    } else if (carrier && carrier !== span) {
      span.removeAttribute("style");
      span.removeAttribute("data-tarvo-character-style");
      span.setAttribute(TEXT_STYLE_DETACHED_ATTRIBUTE, "1");
    } else {
      span.removeAttribute("data-tarvo-character-style");
      clearTextStyleDefinitionFromElement(span, "character");
    }
  }
  flattenNestedCharacterStyleSpans(root);
  for (const marked of root.querySelectorAll(`[${TEXT_STYLE_DETACHED_ATTRIBUTE}]`)) {
    marked.removeAttribute(TEXT_STYLE_DETACHED_ATTRIBUTE);
    clearTextStyleDefinitionFromElement(marked, "character");
  }
  return normalizeLinkedStoryRichHtml(template.innerHTML);
}

// Splits every character-style carrier that holds another styled (or detached) element into the part
// before it, the inner element with its own wrappers, and the part after it.
function flattenNestedCharacterStyleSpans(root) {
  if (!root || typeof root.querySelector !== "function") return root;
  const selector = `[data-tarvo-character-style] [data-tarvo-character-style], [data-tarvo-character-style] [${TEXT_STYLE_DETACHED_ATTRIBUTE}]`;
  for (let round = 0; round < TEXT_STYLE_FLATTEN_ROUNDS; round += 1) {
    const inner = root.querySelector(selector);
    if (!inner) break;
    const outer = inner.parentElement.closest("[data-tarvo-character-style]");
    const owner = outer.ownerDocument;
    const before = owner.createRange();
    before.setStart(outer, 0);
    before.setEndBefore(inner);
    const after = owner.createRange();
    after.setStartAfter(inner);
    after.setEnd(outer, outer.childNodes.length);
    const pieces = [];
    const beforeContent = before.cloneContents();
    const afterContent = after.cloneContents();
    if (fragmentHasContent(beforeContent)) pieces.push(shellWith(outer, beforeContent));
    let middle = inner;
    for (let wrapper = inner.parentElement; wrapper && wrapper !== outer; wrapper = wrapper.parentElement) {
      const copy = wrapper.cloneNode(false);
      copy.appendChild(middle);
      middle = copy;
    }
    pieces.push(middle);
    if (fragmentHasContent(afterContent)) pieces.push(shellWith(outer, afterContent));
    outer.replaceWith(...pieces);
  }
  return root;
}

// ---- helpers

function collectTextNodeSpans(root) {
  const spans = [];
  if (!root || !root.ownerDocument && root.nodeType !== 9) return spans;
  const owner = root.nodeType === 9 ? root : root.ownerDocument;
  const walker = owner.createTreeWalker(root, 4);
  let offset = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    spans.push({ node, start: offset, end: offset + node.data.length });
    offset += node.data.length;
  }
  return spans;
}

function enclosingTextBlock(root, node) {
  for (let element = node.parentNode; element && element !== root; element = element.parentNode) {
    if (element.nodeType === 1 && ["P", "LI", "DIV"].includes(element.nodeName.toUpperCase())) return element;
  }
  return null;
}

// The innermost block whose text begins at or before the offset (the last one in document order).
function blockAroundTextOffset(root, offset) {
  let found = null;
  for (const block of root.querySelectorAll("p, li, div")) {
    const range = block.ownerDocument.createRange();
    range.setStart(root, 0);
    range.setEndBefore(block);
    if (range.toString().length <= offset) found = block;
  }
  return found;
}

function fragmentHasContent(fragment) {
  return fragment.textContent.length > 0 || Boolean(fragment.querySelector("br"));
}

function shellWith(element, content) {
  const shell = element.cloneNode(false);
  shell.appendChild(content);
  return shell;
}
