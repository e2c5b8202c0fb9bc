// The canonical story form: one shape for any story HTML, so that character offsets are stable across
// frames, edits and saves. Paragraphs sit at the top level, every line break is followed by a newline and
// neighbouring paragraphs and list items are one newline apart, so the end of one paragraph and the start
// of the next are different offsets.

const MAX_LIFT_ROUNDS = 20;
const ZERO_WIDTH_ONLY = /^[\u200b\u200c\u200d\u2060\ufeff]+$/;
const FONT_SIZE_VALUE = /^\d+(?:\.\d+)?(?:px|pt|em|rem|%)?$/i;

function normalizeStoryHtml(html) {
  if (!hasPage()) return html === undefined || html === null ? "" : String(html);
  return serializeNodes(canonicalNodes(html));
}

function textLengthFromNode(node) {
  return node && typeof node.textContent === "string" ? node.textContent.length : 0;
}

// The canonical nodes of a story, in an inert fragment.
function canonicalNodes(html) {
  const root = parseHtml(html);
  removeComments(root);
  clearMarks(root);
  liftBlocksOutOfWrappers(root);
  divisionsToParagraphs(root);
  gatherTopLevelInline(root);
  removeEmptyParagraphs(root);
  removeZeroWidthText(root);
  tidyInline(root);
  root.normalize();
  newlineAfterLineBreaks(root);
  separateBlocks(root, (node) => BLOCK_TAGS.has(tagOf(node)));
  for (const list of root.querySelectorAll("ul, ol")) separateBlocks(list, (node) => tagOf(node) === "LI");
  return root;
}

function removeComments(root) {
  const walker = document.createTreeWalker(root, 128);
  const comments = [];
  while (walker.nextNode()) comments.push(walker.currentNode);
  comments.forEach((comment) => comment.remove());
}

// Takes continuation marks off, giving each paragraph back the margins the marks kept aside.
function clearMarks(root) {
  const marked = root.querySelectorAll(Object.values(MARK).map((name) => `[${name}]`).join(","));
  for (const element of marked) {
    if (element.hasAttribute(MARK.start) || element.hasAttribute(MARK.marginTop)) {
      restoreMargin(element, "margin-top", element.getAttribute(MARK.marginTop));
    }
    if (element.hasAttribute(MARK.end) || element.hasAttribute(MARK.marginBottom)) {
      restoreMargin(element, "margin-bottom", element.getAttribute(MARK.marginBottom));
    }
    Object.values(MARK).forEach((name) => element.removeAttribute(name));
  }
}

function restoreMargin(element, property, original) {
  if (original) setStyleValue(element, property, original);
  else removeStyleValue(element, property);
}

function liftBlocksOutOfWrappers(root) {
  for (let round = 0; round < MAX_LIFT_ROUNDS; round += 1) {
    let changed = false;
    for (const node of [...root.childNodes]) {
      if (node.nodeType !== 1 || BLOCK_TAGS.has(tagOf(node))) continue;
      const blocks = [...node.children].filter((child) => BLOCK_TAGS.has(tagOf(child)));
      if (!blocks.length) continue;
      const inherited = wrapperVisualStyle(node);
      for (const block of blocks) {
        for (const [property, value] of inherited) {
          if (!styleValue(block, property)) setStyleValue(block, property, value);
        }
      }
      node.replaceWith(...node.childNodes);
      changed = true;
    }
    if (!changed) return;
  }
}

function wrapperVisualStyle(wrapper) {
  const declarations = styleDeclarations(wrapper);
  if (tagOf(wrapper) === "FONT") {
    const add = (property, value) => {
      if (value && !declarations.some(([name]) => name === property)) declarations.push([property, value]);
    };
    add("color", wrapper.getAttribute("color"));
    add("font-family", wrapper.getAttribute("face"));
    const size = String(wrapper.getAttribute("size") || "").trim();
    if (FONT_SIZE_VALUE.test(size)) add("font-size", /\d$/.test(size) ? `${size}px` : size);
  }
  return declarations;
}

function divisionsToParagraphs(root) {
  for (const division of [...root.querySelectorAll("div")].reverse()) {
    if (division.querySelector(NESTED_BLOCK_SELECTOR)) continue;
    const paragraph = document.createElement("p");
    for (const attribute of division.attributes) paragraph.setAttribute(attribute.name, attribute.value);
    paragraph.append(...division.childNodes);
    division.replaceWith(paragraph);
  }
}

function gatherTopLevelInline(root) {
  let run = [];
  const flush = (nextBlock) => {
    const shown = run.some((node) => node.nodeType !== 3 || /\S/.test(node.data));
    const kept = shown ? run.filter((node) => node.nodeType !== 3 || /\S/.test(node.data)) : [];
    run.filter((node) => !kept.includes(node)).forEach((node) => node.remove());
    if (kept.length) {
      if (tagOf(nextBlock) === "P") nextBlock.prepend(...kept);
      else {
        const paragraph = document.createElement("p");
        paragraph.append(...kept);
        root.insertBefore(paragraph, nextBlock);
      }
    }
    run = [];
  };
  for (const node of [...root.childNodes]) {
    if (BLOCK_TAGS.has(tagOf(node))) flush(node);
    else run.push(node);
  }
  flush(null);
}

function removeEmptyParagraphs(root) {
  for (const element of [...root.querySelectorAll("p, div")]) {
    if (element.querySelector(NESTED_BLOCK_SELECTOR) || element.querySelector("br")) continue;
    if (!/[^ \t\r\n\u200b\u200c\u200d\u2060\ufeff]/.test(element.textContent)) element.remove();
  }
}

function removeZeroWidthText(root) {
  for (const node of textNodes(root)) {
    if (ZERO_WIDTH_ONLY.test(node.data)) node.remove();
  }
}

// Empty formatting elements go (their line breaks stay in place), equal neighbours become one.
function tidyInline(parent) {
  for (const child of [...parent.childNodes]) {
    if (INLINE_FORMAT_TAGS.has(tagOf(child)) && child.textContent === "") child.replaceWith(...child.querySelectorAll("br"));
  }
  let node = parent.firstChild;
  while (node) {
    const next = node.nextSibling;
    if (next && sameInlineFormat(node, next)) {
      node.append(...next.childNodes);
      next.remove();
      continue;
    }
    node = next;
  }
  for (const child of [...parent.children]) tidyInline(child);
}

function sameInlineFormat(a, b) {
  const tag = tagOf(a);
  if (!INLINE_FORMAT_TAGS.has(tag) || tag !== tagOf(b) || a.attributes.length !== b.attributes.length) return false;
  return [...a.attributes].every((attribute) => b.getAttribute(attribute.name) === attribute.value);
}

function newlineAfterLineBreaks(root) {
  for (const lineBreak of root.querySelectorAll("br")) {
    const next = lineBreak.nextSibling;
    if (next && next.nodeType === 3) {
      if (!next.data.startsWith("\n")) next.data = `\n${next.data}`;
    } else lineBreak.after(document.createTextNode("\n"));
  }
}

// Exactly one newline between neighbouring items: white space between them becomes that newline.
function separateBlocks(container, isItem) {
  const nodes = [...container.childNodes];
  for (let index = 0; index < nodes.length; index += 1) {
    if (!isItem(nodes[index])) continue;
    let next = index + 1;
    const between = [];
    while (next < nodes.length && nodes[next].nodeType === 3 && !/\S/.test(nodes[next].data)) between.push(nodes[next++]);
    if (next >= nodes.length || !isItem(nodes[next])) continue;
    between.forEach((node) => node.remove());
    container.insertBefore(document.createTextNode("\n"), nodes[next]);
    index = next - 1;
  }
}

function textNodes(root) {
  const walker = document.createTreeWalker(root, 4);
  const found = [];
  while (walker.nextNode()) found.push(walker.currentNode);
  return found;
}

// Text nodes with their offsets in the canonical story text.
function textSpans(root) {
  let offset = 0;
  return textNodes(root).map((node) => {
    const span = { node, start: offset, end: offset + node.data.length };
    offset = span.end;
    return span;
  });
}

// Paragraph-level elements with the offsets they cover.
function paragraphSpans(root) {
  const spans = textSpans(root);
  return [...root.querySelectorAll("p, li, div")].filter(isParagraph).map((element) => {
    const inside = spans.filter((span) => element.contains(span.node));
    let start;
    if (inside.length) start = inside[0].start;
    else {
      const before = spans.filter((span) => element.compareDocumentPosition(span.node) & 2);
      start = before.length ? before[before.length - 1].end : 0;
    }
    return { element, start, end: inside.length ? inside[inside.length - 1].end : start };
  });
}
