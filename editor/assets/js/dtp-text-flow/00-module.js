// Linked text frames (TarvoDtpTextFlow): stories whose text lives in their first frame and flows through
// the frames linked after it. This fragment holds what the others share: the shared style keys, the
// value readers, the inert HTML parser and the small editor of style attributes that keeps every other
// declaration exactly as written (so that taking a continuation mark off restores the markup byte for byte).

const SHARED_TEXT_STYLE_KEYS = Object.freeze(["fontFamily", "fontSize", "fontWeight", "color", "lineHeight", "textAlign",
  "fontStyle", "textDecoration", "letterSpacing", "verticalAlign", "textTransform"]);
const MAX_CHAIN_FRAMES = 200;
const MEASUREMENT_FAILED = "Tarvo DTP: DOM text-flow measurement failed; using deterministic fallback.";
const RANGE_EDIT_FAILED = "Tarvo DTP: story range edit failed; the story is left unchanged.";

const MARK = Object.freeze({
  key: "data-tarvo-flow-paragraph-key",
  start: "data-tarvo-flow-continuation-start",
  end: "data-tarvo-flow-continuation-end",
  marginTop: "data-tarvo-flow-original-margin-top",
  marginBottom: "data-tarvo-flow-original-margin-bottom",
});
const BLOCK_TAGS = new Set(["P", "DIV", "UL", "OL"]);
const NESTED_BLOCK_SELECTOR = "p, div, ul, ol, li";
const INLINE_FORMAT_TAGS = new Set(["SPAN", "FONT", "B", "STRONG", "I", "EM", "U", "S", "STRIKE", "SUB", "SUP", "A"]);
const LINE_BREAK_TAGS = new Set(["BR", "WBR"]);

function num(value, fallback) {
  const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return typeof number === "number" && Number.isFinite(number) ? number : fallback;
}

function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

function hasPage() {
  return typeof document !== "undefined" && Boolean(document) && typeof document.createElement === "function";
}

function contentOf(object) {
  if (!isRecord(object.content)) object.content = {};
  return object.content;
}

function styleOf(object) {
  if (!isRecord(object.style)) object.style = {};
  return object.style;
}

function tagOf(node) {
  return node && node.nodeType === 1 ? node.nodeName.toUpperCase() : "";
}

function isParagraph(node) {
  const tag = tagOf(node);
  if (tag === "P" || tag === "LI") return true;
  return tag === "DIV" && !node.querySelector(NESTED_BLOCK_SELECTOR);
}

// An inert parse: nothing in the markup runs or loads while the story is measured or edited.
function parseHtml(html) {
  const template = document.createElement("template");
  template.innerHTML = html === undefined || html === null ? "" : String(html);
  return template.content;
}

function serializeNodes(root) {
  const template = document.createElement("template");
  template.content.appendChild(root.cloneNode(true));
  return template.innerHTML;
}

function translate(key, fallback) {
  const i18n = window.TarvoI18n;
  return i18n ? i18n.t(key, fallback) : fallback;
}

// ---- style attribute declarations, edited in place

function styleSegments(element) {
  return String(element.getAttribute("style") || "").split(";");
}

function segmentProperty(segment) {
  const colon = segment.indexOf(":");
  return colon < 0 ? "" : segment.slice(0, colon).trim().toLowerCase();
}

function styleDeclarations(element) {
  return styleSegments(element).map((segment) => {
    const colon = segment.indexOf(":");
    return colon < 0 ? null : [segment.slice(0, colon).trim().toLowerCase(), segment.slice(colon + 1).trim()];
  }).filter((pair) => pair && pair[0] && pair[1]);
}

function styleValue(element, property) {
  const found = styleDeclarations(element).find(([name]) => name === property);
  return found ? found[1] : "";
}

function writeSegments(element, segments) {
  const text = segments.join(";");
  if (/^[\s;]*$/.test(text)) element.removeAttribute("style");
  else element.setAttribute("style", text);
}

function setStyleValue(element, property, value) {
  const segments = styleSegments(element);
  const index = segments.findIndex((segment) => segmentProperty(segment) === property);
  const declaration = `${property}:${value}`;
  if (index >= 0) segments[index] = declaration;
  else {
    let at = segments.length;
    while (at > 0 && !segments[at - 1].trim()) at -= 1;
    segments.splice(at, 0, declaration);
    if (at === 0 && segments.length > 1 && !segments[1].trim()) segments.splice(1, segments.length - 1);
  }
  writeSegments(element, segments);
}

function removeStyleValue(element, property) {
  if (!element.hasAttribute("style")) return;
  writeSegments(element, styleSegments(element).filter((segment) => segmentProperty(segment) !== property));
}
