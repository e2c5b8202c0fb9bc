// Rich text of text objects: the one sanitiser every stored fragment passes, the clean-up of the empty
// inline shells that editing leaves behind, and the conversions between plain text, pasted HTML and the
// stored fragment. All of it works on inert templates, so nothing in a fragment ever runs.

const RICH_TEXT_ZERO_WIDTH_RE = /[\u200B\u200C\u200D\u2060\uFEFF]/g;
const RICH_TEXT_INLINE_GHOST_TAGS = Object.freeze(["SPAN", "FONT", "STRONG", "B", "EM", "I", "U", "S", "STRIKE",
  "SUB", "SUP", "A"]);
const RICH_TEXT_ZERO_WIDTH_TEST = new RegExp(RICH_TEXT_ZERO_WIDTH_RE.source);
const RICH_TEXT_INLINE_GHOST_SELECTOR = RICH_TEXT_INLINE_GHOST_TAGS.map((tag) => tag.toLowerCase()).join(", ");
const RICH_TEXT_PLAIN_MEMO_CHARACTERS = 8e6;

// HTML -> its plain text, left by every fragment sanitised here (the document's texts when it is read, each
// text an edit writes): the search gathers the text of every frame, and parsing is all that costs. It is
// emptied once it holds more characters than the limit. `clean` holds those of its keys the sanitiser wrote.
const richTextPlainMemo = { texts: new Map(), characters: 0, clean: new Set() };

function sanitizeRichTextHtml(value) {
  return sanitizeRichTextTemplate(parseInertHtml(value)).innerHTML;
}

// Sanitises a parsed fragment in place. Parsing is most of what a fragment costs, so a caller that needs
// both the clean HTML and its text reads them from this one tree.
function sanitizeRichTextTemplate(template) {
  objectKinds.sanitizeRichTextNodes(template.content);
  cleanupEmptyRichTextFormatting(template.content);
  return template;
}

// Most fragments hold no zero-width character and many no inline element, and each pass below is skipped
// when what it looks for is not there: Replace All cleans a fragment for every text it changes.
function cleanupEmptyRichTextFormatting(root) {
  if (!root || typeof root.querySelectorAll !== "function") return root;
  const zeroWidthOnly = (text) => text.length > 0 && text.replace(RICH_TEXT_ZERO_WIDTH_RE, "").length === 0;
  if (RICH_TEXT_ZERO_WIDTH_TEST.test(root.textContent)) {
    for (const element of root.querySelectorAll("*")) {
      for (const child of [...element.childNodes]) {
        if (child.nodeType === 3 && zeroWidthOnly(child.data)) child.remove();
      }
    }
  }
  if (!root.querySelector(RICH_TEXT_INLINE_GHOST_SELECTOR)) return root;
  const elements = [...root.querySelectorAll("*")].reverse();
  for (const element of elements) {
    if (!element.parentNode || !RICH_TEXT_INLINE_GHOST_TAGS.includes(element.nodeName.toUpperCase())) continue;
    if (element.textContent.replace(RICH_TEXT_ZERO_WIDTH_RE, "").length > 0) continue;
    const breaks = element.querySelectorAll("br").length;
    const owner = element.ownerDocument;
    const replacements = Array.from({ length: breaks }, () => owner.createElement("br"));
    element.replaceWith(...replacements);
  }
  return root;
}

function plainTextToRichHtml(value) {
  return objectKinds.textLinesHtml(value === null || value === undefined ? "" : String(value));
}

function normalizeRichTextContent(content) {
  const record = ruleIsRecord(content) ? content : {};
  const source = "html" in record ? (record.html === null ? "" : record.html) : plainTextToRichHtml(record.text === undefined ? "" : record.text);
  return sanitizedRichText(parseInertHtml(source));
}

// The clean HTML and text of a parsed fragment, sanitised in place.
function sanitizedRichText(template) {
  sanitizeRichTextTemplate(template);
  const html = template.innerHTML;
  const text = template.content.textContent;
  rememberRichTextPlainText(html, text);
  richTextPlainMemo.clean.add(html);
  return { html, text };
}

function richTextPlainText(html) {
  const source = html === null || html === undefined ? "" : String(html);
  const known = richTextPlainMemo.texts.get(source);
  if (known !== undefined) return known;
  const text = sanitizeRichTextTemplate(parseInertHtml(source)).content.textContent;
  rememberRichTextPlainText(source, text);
  return text;
}

function normalizeEditableRichHtml(html) {
  const template = sanitizeRichTextTemplate(parseInertHtml(html));
  return template.content.textContent.length === 0 ? "" : template.innerHTML;
}

function normalizedPasteRichHtml(html, text) {
  const plain = text === null || text === undefined ? "" : String(text);
  if (html === null || html === undefined || String(html) === "") return plainTextToRichHtml(plain);
  const template = parseInertHtml(sanitizeRichTextHtml(html));
  const root = template.content;
  if (!/^[\r\n]/.test(plain)) {
    while (root.firstChild && isPasteEdgeFiller(root.firstChild)) root.firstChild.remove();
  }
  if (!/[\r\n]$/.test(plain)) {
    while (root.lastChild && isPasteEdgeFiller(root.lastChild)) root.lastChild.remove();
  }
  return sanitizeRichTextHtml(template.innerHTML);
}

function stripRichTextInlineLineHeight(html) {
  return stripRichTextInlineProperty(html, "line-height", "[data-tarvo-paragraph-style]", null);
}

function stripRichTextInlineFontSize(html) {
  return stripRichTextInlineProperty(html, "font-size",
    "[data-tarvo-paragraph-style], [data-tarvo-character-style]", "size");
}

function stripRichTextInlineFontFamily(html) {
  return stripRichTextInlineProperty(html, "font-family",
    "[data-tarvo-paragraph-style], [data-tarvo-character-style]", "face");
}

function normalizeLinkedStoryRichHtml(html) {
  const clean = sanitizeRichTextHtml(html);
  const flow = typeof window !== "undefined" ? window.TarvoDtpTextFlow : null;
  if (!flow) return clean;
  return sanitizeRichTextHtml(flow.normalizeStoryHtml(clean));
}

// ---- helpers

function rememberRichTextPlainText(html, text) {
  const memo = richTextPlainMemo;
  if (memo.texts.has(html)) return;
  if (memo.characters > RICH_TEXT_PLAIN_MEMO_CHARACTERS) {
    memo.texts.clear();
    memo.clean.clear();
    memo.characters = 0;
  }
  memo.texts.set(html, text);
  memo.characters += html.length + text.length;
}

// Splits a style text at ";" into [name, value] pairs: name trimmed and lower-cased, value trimmed.
function parseStyleDeclarations(styleText) {
  const declarations = [];
  for (const piece of String(styleText || "").split(";")) {
    const colon = piece.indexOf(":");
    if (colon <= 0) continue;
    declarations.push([piece.slice(0, colon).trim().toLowerCase(), piece.slice(colon + 1).trim()]);
  }
  return declarations;
}

// Sets (or, with an empty value, removes) one declaration in an element's style attribute, keeping
// the attribute in the sanitiser's compact form and dropping it when nothing is left.
function setInlineStyleProperty(element, name, value) {
  const declarations = parseStyleDeclarations(element.getAttribute("style")).filter(([key]) => key !== name);
  const text = value === "" || value === null || value === undefined ? "" : String(value);
  if (text) declarations.push([name, text]);
  const style = declarations.map(([key, val]) => `${key}:${val}`).join(";");
  if (style) element.setAttribute("style", style);
  else element.removeAttribute("style");
}

function isPasteEdgeFiller(node) {
  if (node.nodeType === 3) return node.data.trim() === "";
  if (node.nodeType !== 1) return false;
  const tag = node.nodeName.toUpperCase();
  if (tag === "BR") return true;
  return (tag === "P" || tag === "DIV") && node.textContent.replace(/\u00A0/g, " ").trim() === "";
}

function stripRichTextInlineProperty(html, property, keepSelector, fontAttribute) {
  const template = parseInertHtml(sanitizeRichTextHtml(html));
  for (const element of template.content.querySelectorAll("[style]")) {
    if (!element.matches(keepSelector)) setInlineStyleProperty(element, property, "");
  }
  if (fontAttribute) {
    for (const font of template.content.querySelectorAll("font")) font.removeAttribute(fontAttribute);
  }
  return sanitizeRichTextHtml(template.innerHTML);
}
