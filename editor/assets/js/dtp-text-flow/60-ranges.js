// Editing a story by canonical character offsets, so that a selection spanning several frames is one
// range of the story: replacing a range, styling its characters or its paragraphs, and clearing its
// formatting. Every operation returns canonical HTML.

const PARAGRAPH_FORMAT_PROPERTIES = Object.freeze(["font-family", "font-size", "font-weight", "color", "line-height",
  "text-align", "font-style", "text-decoration", "letter-spacing", "text-transform", "margin-top", "margin-bottom",
  "text-indent", "padding-left", "padding-right"]);
const LIFT_BOUNDARY_TAGS = new Set(["P", "LI", "DIV", "TD", "TH", "UL", "OL"]);

// A failed edit gives the story back unchanged; with { strict: true } it throws instead, so the editor
// can report it and record no history step.
function replaceHtmlRange(html, start, end, replacement, options) {
  const input = html === undefined || html === null ? "" : String(html);
  if (!hasPage()) return input;
  try {
    return replaceRange(input, start, end, replacement);
  } catch (error) {
    if (isRecord(options) && options.strict === true) throw new Error(translate("storyEditFailed", "The text could not be changed."));
    console.warn(RANGE_EDIT_FAILED, error);
    return input;
  }
}

// Typing one run of text into the middle of a text node of a story already in canonical form: the
// characters go straight into the markup, which gives what `replaceHtmlRange` gives for the same
// insertion without parsing the story. Answers null wherever the caret is not inside one text node, or
// the text is one the canonical form would change (a newline, zero-width characters, only spaces in a
// story with no other text), so the caller takes the full edit instead.
function insertCanonicalText(html, offset, text) {
  const input = typeof html === "string" ? html : "";
  const typed = typeof text === "string" ? text : "";
  if (!typed || !Number.isInteger(offset) || offset < 1 || /[\n\r\u200b-\u200d\u2060\ufeff]/.test(typed)) return null;
  if (RAW_TEXT_ELEMENTS.test(input)) return null;
  const at = canonicalTextIndex(input, offset);
  if (at < 0) return null;
  if (!/\S/.test(typed) && !/\S/.test(input.replace(/<[^>]*>|&nbsp;/g, " "))) return null;
  const escaped = typed.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\u00a0/g, "&nbsp;");
  return input.slice(0, at) + escaped + input.slice(at);
}

function styleHtmlRange(html, start, end, property, value) {
  if (!hasPage()) return html === undefined || html === null ? "" : String(html);
  const root = canonicalNodes(html);
  const { from, to } = clampRange({ length: root.textContent.length }, start, end);
  const name = cssPropertyName(property);
  if (!name || from === to) return serializeNodes(root);
  for (const piece of splitPieces(root, from, to)) {
    if (isSeparator(piece) || /^\n+$/.test(piece.data)) continue;
    let span = piece.parentNode;
    if (tagOf(span) !== "SPAN" || span.childNodes.length !== 1) {
      span = document.createElement("span");
      piece.replaceWith(span);
      span.appendChild(piece);
    }
    writeStyle(span, name, value);
  }
  return normalizeStoryHtml(serializeNodes(root));
}

function styleBlockRange(html, start, end, property, value) {
  if (!hasPage()) return html === undefined || html === null ? "" : String(html);
  const root = canonicalNodes(html);
  const { from, to } = clampRange({ length: root.textContent.length }, start, end);
  const name = cssPropertyName(property);
  if (!name) return serializeNodes(root);
  for (const { element } of paragraphsInRange(root, from, to)) {
    writeStyle(element, name, value);
    if (name === "line-height") {
      for (const styled of element.querySelectorAll("[style]")) removeStyleValue(styled, "line-height");
    }
  }
  return normalizeStoryHtml(serializeNodes(root));
}

function clearInlineFormattingRange(html, start, end) {
  if (!hasPage()) return html === undefined || html === null ? "" : String(html);
  const root = canonicalNodes(html);
  const { from, to } = clampRange({ length: root.textContent.length }, start, end);
  const whole = paragraphSpans(root).filter((span) => span.start >= from && span.end <= to && to > from);
  for (const piece of splitPieces(root, from, to)) {
    if (piece.data === "\n" && (isSeparator(piece) || tagOf(piece.previousSibling) === "BR")) continue;
    liftOutOfFormatting(piece);
  }
  for (const { element } of whole) {
    element.removeAttribute("data-tarvo-paragraph-style");
    PARAGRAPH_FORMAT_PROPERTIES.forEach((name) => removeStyleValue(element, name));
  }
  return normalizeStoryHtml(serializeNodes(root));
}

// ---- helpers

// Elements whose text the serialiser writes unescaped, where counting characters in the markup fails.
const RAW_TEXT_ELEMENTS = /<(?:script|style|textarea|title|xmp|iframe|noembed|noframes|noscript|plaintext|template)\b/i;

// The index in serialised markup after the story's `offset`-th character when that character and the
// next are in the same text node; -1 otherwise. A serialised text escapes only &, <, > and no-break
// spaces, each as one entity; a tag's quoted attribute values may hold a bare ">".
function canonicalTextIndex(html, offset) {
  let count = 0;
  let index = 0;
  while (index < html.length) {
    const char = html[index];
    if (char === "<") {
      if (html.startsWith("<!--", index)) {
        const close = html.indexOf("-->", index + 4);
        if (close < 0) return -1;
        index = close + 3;
        continue;
      }
      let quote = "";
      index += 1;
      while (index < html.length && (quote || html[index] !== ">")) {
        if (quote && html[index] === quote) quote = "";
        else if (!quote && (html[index] === "\"" || html[index] === "'")) quote = html[index];
        index += 1;
      }
      index += 1;
      continue;
    }
    index = char === "&" ? html.indexOf(";", index) + 1 : index + 1;
    if (index <= 0) return -1;
    count += 1;
    if (count === offset) return index < html.length && html[index] !== "<" ? index : -1;
  }
  return -1;
}


function replaceRange(html, start, end, replacement) {
  const root = canonicalNodes(html);
  const { from, to } = clampRange({ length: root.textContent.length }, start, end);
  const lineBreaks = [];
  const merges = [];
  for (const span of textSpans(root)) {
    for (let offset = Math.max(from, span.start); offset < Math.min(to, span.end); offset += 1) {
      if (span.node.data[offset - span.start] !== "\n") continue;
      const before = span.node.previousSibling;
      if (offset === span.start && tagOf(before) === "BR") lineBreaks.push(before);
      else if (isSeparator(span.node) && sameParagraphKind(before, span.node.nextSibling)) merges.push([before, span.node.nextSibling]);
    }
  }
  const touched = new Set();
  for (const piece of splitPieces(root, from, to)) {
    for (let parent = piece.parentNode; parent && parent !== root; parent = parent.parentNode) touched.add(parent);
    piece.remove();
  }
  lineBreaks.forEach((lineBreak) => lineBreak.remove());
  const mergedInto = new Map();
  const resolve = (element) => (mergedInto.has(element) ? resolve(mergedInto.get(element)) : element);
  for (const [first, second] of merges) {
    const target = resolve(first);
    target.append(...second.childNodes);
    second.remove();
    mergedInto.set(second, target);
  }
  const depth = (node) => { let count = 0; for (let at = node; at.parentNode; at = at.parentNode) count += 1; return count; };
  for (const element of [...touched].sort((a, b) => depth(b) - depth(a))) {
    if (root.contains(element) && element.textContent === "" && !element.querySelector("br")) element.remove();
  }
  root.normalize();
  const inserted = parseHtml(replacement);
  if (inserted.childNodes.length) insertAt(root, from, inserted);
  if (!/\S/.test(root.textContent)) return "";
  return normalizeStoryHtml(serializeNodes(root));
}

// Puts nodes at a story offset; paragraphs in them split the paragraph they land in.
function insertAt(root, offset, fragment) {
  const spans = textSpans(root);
  const span = spans.find((candidate) => candidate.start < offset && offset <= candidate.end)
    || spans.find((candidate) => candidate.start === offset);
  if (!span) {
    root.appendChild(fragment);
    return;
  }
  const range = root.ownerDocument.createRange();
  range.setStart(span.node, offset - span.start);
  range.collapse(true);
  const hasBlocks = [...fragment.childNodes].some((node) => BLOCK_TAGS.has(tagOf(node)));
  let topLevel = span.node;
  while (topLevel.parentNode && topLevel.parentNode !== root) topLevel = topLevel.parentNode;
  if (!hasBlocks || topLevel === span.node) {
    range.insertNode(fragment);
    return;
  }
  range.setEndAfter(topLevel);
  const rest = range.extractContents();
  const blocks = [...fragment.childNodes];
  topLevel.after(...blocks);
  blocks[blocks.length - 1].after(rest);
}

function splitPieces(root, from, to) {
  const pieces = [];
  for (const span of textSpans(root)) {
    const a = Math.max(from, span.start);
    const b = Math.min(to, span.end);
    if (a >= b) continue;
    let node = span.node;
    if (a > span.start) node = node.splitText(a - span.start);
    if (b < span.end) node.splitText(b - a);
    pieces.push(node);
  }
  return pieces;
}

// The newline between two paragraphs or list items, which belongs to neither.
function isSeparator(node) {
  const parent = node.parentNode;
  return Boolean(parent) && (parent.nodeType === 11 || tagOf(parent) === "UL" || tagOf(parent) === "OL");
}

function sameParagraphKind(a, b) {
  const tag = tagOf(a);
  return (tag === "P" || tag === "DIV" || tag === "LI") && tag === tagOf(b) && a.parentNode === b.parentNode;
}

function paragraphsInRange(root, from, to) {
  return paragraphSpans(root).filter((span) => (from === to
    ? span.start <= from && from <= span.end
    : span.start < to && span.end > from));
}

function cssPropertyName(property) {
  return String(property === undefined || property === null ? "" : property).trim()
    .replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`).toLowerCase();
}

function writeStyle(element, name, value) {
  const text = value === undefined || value === null ? "" : String(value).trim();
  if (text) setStyleValue(element, name, text);
  else removeStyleValue(element, name);
}

// Splits every formatting element around the piece up to its paragraph and moves the piece out; a link
// stays a link around the piece, without its own look.
function liftOutOfFormatting(piece) {
  let current = piece;
  while (current.parentNode && current.parentNode.nodeType === 1 && !LIFT_BOUNDARY_TAGS.has(tagOf(current.parentNode))) {
    const parent = current.parentNode;
    const after = parent.cloneNode(false);
    while (current.nextSibling) after.appendChild(current.nextSibling);
    let moved = current;
    if (tagOf(parent) === "A") {
      moved = parent.cloneNode(false);
      moved.removeAttribute("style");
      moved.removeAttribute("data-tarvo-character-style");
      moved.appendChild(current);
    }
    parent.after(moved);
    moved.after(after);
    if (!after.firstChild) after.remove();
    if (!parent.firstChild) parent.remove();
    current = moved;
  }
}
