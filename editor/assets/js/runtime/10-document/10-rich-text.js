// The rich-text sanitiser: the only road by which HTML from text content reaches the stage. It works on
// an inert template, keeps a short list of formatting elements, attributes and style properties, and
// unwraps everything else to its text.

const RICH_TEXT_TAGS = Object.freeze(["DIV", "P", "BR", "SPAN", "STRONG", "B", "EM", "I", "U", "S", "STRIKE",
  "SUB", "SUP", "UL", "OL", "LI", "A", "FONT"]);
const RICH_TEXT_ATTRIBUTES = Object.freeze({ A: ["href", "target", "rel"], FONT: ["color", "face", "size"] });
const RICH_TEXT_SHARED_ATTRIBUTES = Object.freeze(["data-tarvo-paragraph-style", "data-tarvo-character-style", "style"]);
const RICH_TEXT_STYLE_PROPERTIES = Object.freeze(["font-family", "font-size", "color", "background-color",
  "font-weight", "font-style", "text-decoration", "text-align", "vertical-align", "line-height", "letter-spacing",
  "text-transform", "margin-top", "margin-bottom", "text-indent", "padding-left", "padding-right"]);
const RICH_TEXT_LINK_SCHEMES = /^(?:https?:|mailto:|#)/i;
// The continuation marks a linked frame's slice carries; only slices keep them.
const RICH_TEXT_FLOW_MARKS = Object.freeze(["data-tarvo-flow-paragraph-key", "data-tarvo-flow-continuation-start",
  "data-tarvo-flow-continuation-end", "data-tarvo-flow-original-margin-top", "data-tarvo-flow-original-margin-bottom"]);

// `keepFlowMarks` is for a linked frame's slice, whose paragraphs carry continuation marks.
function sanitizeRichText(html, { keepFlowMarks = false } = {}) {
  const template = document.createElement("template");
  template.innerHTML = html === undefined || html === null ? "" : String(html);
  const shared = keepFlowMarks ? RICH_TEXT_SHARED_ATTRIBUTES.concat(RICH_TEXT_FLOW_MARKS) : RICH_TEXT_SHARED_ATTRIBUTES;
  sanitizeRichTextChildren(template.content, shared);
  return template.innerHTML;
}

function sanitizeRichTextChildren(parent, shared) {
  for (const node of [...parent.childNodes]) {
    if (node.nodeType === 3) continue;
    if (node.nodeType !== 1) {
      node.remove();
      continue;
    }
    const tag = node.nodeName.toUpperCase();
    if (!RICH_TEXT_TAGS.includes(tag)) {
      const unwrapped = document.createDocumentFragment();
      unwrapped.append(...(tag === "TEMPLATE" && node.content ? node.content.childNodes : node.childNodes));
      sanitizeRichTextChildren(unwrapped, shared);
      node.replaceWith(unwrapped);
      continue;
    }
    sanitizeRichTextAttributes(node, tag, shared);
    sanitizeRichTextChildren(node, shared);
  }
}

function sanitizeRichTextAttributes(element, tag, shared) {
  const allowed = (RICH_TEXT_ATTRIBUTES[tag] || []).concat(shared);
  for (const attribute of [...element.attributes]) {
    if (!allowed.includes(attribute.name.toLowerCase())) element.removeAttribute(attribute.name);
  }
  if (tag === "A") {
    const href = element.getAttribute("href");
    if (href !== null && !RICH_TEXT_LINK_SCHEMES.test(href.trim())) element.removeAttribute("href");
    if (element.getAttribute("target") === "_blank") element.setAttribute("rel", "noopener noreferrer");
    else element.removeAttribute("target");
  }
  if (element.hasAttribute("style")) {
    const kept = String(element.getAttribute("style")).split(";").map((declaration) => {
      const colon = declaration.indexOf(":");
      if (colon < 0) return "";
      const property = declaration.slice(0, colon).trim().toLowerCase();
      const value = declaration.slice(colon + 1).trim();
      if (!RICH_TEXT_STYLE_PROPERTIES.includes(property) || !value || /[<>]/.test(value)) return "";
      return `${property}:${value}`;
    }).filter(Boolean);
    if (kept.length) element.setAttribute("style", kept.join(";"));
    else element.removeAttribute("style");
  }
}
