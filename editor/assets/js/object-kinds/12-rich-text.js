// Rich text: the one sanitiser every stored text fragment passes before it is kept or shown, by the
// editor and the player alike. It works on inert trees, keeps a short list of formatting elements (of
// the HTML namespace only: an `a` inside an SVG is not a link), their attributes and style properties,
// unwraps every other element to its text, drops what is neither element nor text, and lets a link
// only reach the web, mail or a place in the text.

const RICH_TEXT_TAGS = Object.freeze(["DIV", "P", "BR", "SPAN", "STRONG", "B", "EM", "I", "U", "S", "STRIKE",
  "SUB", "SUP", "UL", "OL", "LI", "A", "FONT"]);
const RICH_TEXT_ELEMENT_ATTRIBUTES = Object.freeze({ A: ["href", "target", "rel"], FONT: ["color", "face", "size"] });
const RICH_TEXT_SHARED_ATTRIBUTES = Object.freeze(["data-tarvo-paragraph-style", "data-tarvo-character-style", "style"]);
// The continuation marks a linked frame's slice carries; only slices keep them.
const RICH_TEXT_FLOW_MARKS = Object.freeze(["data-tarvo-flow-paragraph-key", "data-tarvo-flow-continuation-start",
  "data-tarvo-flow-continuation-end", "data-tarvo-flow-original-margin-top", "data-tarvo-flow-original-margin-bottom"]);
const RICH_TEXT_STYLE_PROPERTIES = Object.freeze(["font-family", "font-size", "color", "background-color",
  "font-weight", "font-style", "text-decoration", "text-align", "vertical-align", "line-height", "letter-spacing",
  "text-transform", "margin-top", "margin-bottom", "text-indent", "padding-left", "padding-right"]);
const RICH_TEXT_LINK_SCHEMES = /^(?:https?:|mailto:|#)/i;
const XHTML_NAMESPACE = "http://www.w3.org/1999/xhtml";

// The clean markup of a fragment. `keepFlowMarks` is for a linked frame's slice.
function sanitizeRichText(html, options) {
  const template = document.createElement("template");
  template.innerHTML = html === undefined || html === null ? "" : String(html);
  sanitizeRichTextNodes(template.content, options);
  return template.innerHTML;
}

// Sanitises the children of a parsed fragment in place: a caller that reads both the clean markup and
// its text parses once. An unknown element is unwrapped where it stands and its children walked next;
// a template's children are its inert content, which is dropped with it.
function sanitizeRichTextNodes(parent, { keepFlowMarks = false } = {}) {
  const shared = keepFlowMarks ? RICH_TEXT_SHARED_ATTRIBUTES.concat(RICH_TEXT_FLOW_MARKS) : RICH_TEXT_SHARED_ATTRIBUTES;
  sanitizeRichTextChildren(parent, shared);
  return parent;
}

function sanitizeRichTextChildren(parent, shared) {
  let child = parent.firstChild;
  while (child) {
    const next = child.nextSibling;
    if (child.nodeType === 1) {
      const tag = child.nodeName.toUpperCase();
      if (child.namespaceURI !== XHTML_NAMESPACE || !RICH_TEXT_TAGS.includes(tag)) {
        const first = child.firstChild;
        child.replaceWith(...child.childNodes);
        child = first || next;
        continue;
      }
      sanitizeRichTextAttributes(child, tag, shared);
      sanitizeRichTextChildren(child, shared);
    } else if (child.nodeType !== 3) {
      child.remove();
    }
    child = next;
  }
}

function sanitizeRichTextAttributes(element, tag, shared) {
  const allowed = RICH_TEXT_ELEMENT_ATTRIBUTES[tag] || [];
  for (const attribute of [...element.attributes]) {
    const name = attribute.name.toLowerCase();
    if (!allowed.includes(name) && !shared.includes(name)) element.removeAttribute(attribute.name);
  }
  if (tag === "A") sanitizeRichTextLink(element);
  if (element.hasAttribute("style")) {
    const style = richTextStyle(element.getAttribute("style"));
    if (style) element.setAttribute("style", style);
    else element.removeAttribute("style");
  }
}

// A link keeps an address of its schemes, trimmed, and opens a new window only without its opener.
function sanitizeRichTextLink(element) {
  if (element.hasAttribute("href")) {
    const href = element.getAttribute("href").trim();
    if (RICH_TEXT_LINK_SCHEMES.test(href)) element.setAttribute("href", href);
    else element.removeAttribute("href");
  }
  if (element.hasAttribute("target")) {
    if (element.getAttribute("target") === "_blank") element.setAttribute("rel", "noopener noreferrer");
    else element.removeAttribute("target");
  }
}

// The declarations of a style text whose property is kept and whose value can close no markup,
// written without spaces.
function richTextStyle(styleText) {
  const kept = [];
  for (const piece of String(styleText || "").split(";")) {
    const colon = piece.indexOf(":");
    if (colon <= 0) continue;
    const name = piece.slice(0, colon).trim().toLowerCase();
    const value = piece.slice(colon + 1).trim();
    if (RICH_TEXT_STYLE_PROPERTIES.includes(name) && value && !/[<>]/.test(value)) kept.push(`${name}:${value}`);
  }
  return kept.join(";");
}
