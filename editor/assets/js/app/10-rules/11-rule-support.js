// Small shared helpers of the document rules: lenient number and text reading, inert HTML parsing, the
// presentation core script, and the read-only seam through which the pure rules look at the editor
// session (the open document, the message catalogue, the active layer, the font catalogue) when the
// page has one. Everything here works without it.

const XHTML_NAMESPACE = "http://www.w3.org/1999/xhtml";

// What the rules read of the session that uses them. Each hook answers nothing until the session
// installs its own, so the rules run alone (the player, the document model's tests).
const ruleContext = {
  openDocument() {
    return null;
  },
  catalogue() {
    return null;
  },
  activeLayerObjects() {
    return [];
  },
  fontCatalog() {
    return null;
  },
};

// The session replaces the hooks it serves; names that are not hooks are ignored.
function installRuleContext(hooks) {
  for (const [name, hook] of Object.entries(hooks || {})) {
    if (typeof hook === "function" && typeof ruleContext[name] === "function") ruleContext[name] = hook;
  }
  return ruleContext;
}

// The document's own number rules, as the object kinds hold them for every surface.
function ruleNumber(value, fallback = 0) {
  return objectKinds.storedNumber(value, fallback);
}

function ruleClamp(value, min, max) {
  return objectKinds.clampNumber(value, min, max);
}

function ruleChoice(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

function ruleIsRecord(value) {
  return Boolean(value) && typeof value === "object" && !Array.isArray(value);
}

// Parses HTML into an inert template: nothing in it runs or loads while it is parsed or changed.
function parseInertHtml(html) {
  const template = document.createElement("template");
  template.innerHTML = html === null || html === undefined ? "" : String(html);
  return template;
}

function isHtmlElement(node, tagName) {
  return Boolean(node) && node.nodeType === 1 && node.namespaceURI === XHTML_NAMESPACE
    && (tagName === undefined || node.nodeName === tagName);
}

// The open document of the editor session, when the page keeps one.
function ruleOpenDocument() {
  const documentData = ruleContext.openDocument();
  return ruleIsRecord(documentData) ? documentData : null;
}

// The catalogue text of a key in the current language, else the given English text; "{name}"
// placeholders are filled from values.
function ruleText(key, english, values) {
  const translated = ruleContext.catalogue();
  const catalogue = ruleIsRecord(translated) ? translated : null;
  let text = catalogue && typeof catalogue[key] === "string" ? catalogue[key] : english;
  if (values) {
    for (const [name, value] of Object.entries(values)) text = text.split(`{${name}}`).join(String(value));
  }
  return text;
}

// The objects of the layer being edited, when the page has an active layer.
function ruleActiveLayerObjects() {
  const objects = ruleContext.activeLayerObjects();
  return Array.isArray(objects) ? objects : [];
}

// A new identifier: the prefix, a hyphen and a random version 4 UUID (time and random digits where
// the page has no UUID source).
function ruleNewId(prefix = "id") {
  const cryptoApi = typeof crypto !== "undefined" ? crypto : null;
  if (cryptoApi && typeof cryptoApi.randomUUID === "function") return `${prefix}-${cryptoApi.randomUUID()}`;
  const random = Math.random().toString(16).slice(2, 14).padEnd(12, "0");
  return `${prefix}-${Date.now().toString(16)}-${random}`;
}

// Text of a stored value: null and undefined read as empty, anything else as its text.
function documentText(value) {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

function presentationCore() {
  const core = typeof window !== "undefined" ? window.TarvoPresentationCore : null;
  if (!core) throw new Error("Tarvo Presentation Core is not loaded.");
  return core;
}

// The object kinds' registry: each kind's capabilities and shared view, and the lists of names.
const objectKinds = (typeof window !== "undefined" && window.TarvoObjectKinds) || null;
if (!objectKinds) throw new Error("Tarvo object kinds are not loaded.");

// What a shared view of the object kinds needs of the editor: its translated texts.
const KIND_VIEW_CONTEXT = Object.freeze({ translate: (key, fallback) => ruleText(key, fallback) });
