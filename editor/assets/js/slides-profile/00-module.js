// The editor's ribbon: eight permanent tabs and four contextual ones whose controls each name an editor
// command and its payload. The ribbon holds no document logic: a click runs the command through
// TarvoSlidesEditor and the editor's state snapshot is mirrored back into the controls.
const ribbon = {};
const RIBBON_LOG = "[Tarvo Slidora]";

function translate(key, fallback) {
  const i18n = window.TarvoI18n;
  const fallbackText = fallback === undefined ? key : fallback;
  if (i18n) {
    const text = i18n.t(key, fallbackText);
    if (typeof text === "string" && text) return text;
  }
  return fallbackText;
}

function element(tag, classes, attributes = {}) {
  const node = document.createElement(tag);
  for (const name of [].concat(classes || [])) if (name) node.classList.add(name);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null && value !== false) node.setAttribute(name, String(value));
  }
  return node;
}

const TEXT_ESCAPES = Object.freeze({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" });

// Names from documents and the host enter markup only through here.
function escapeText(value) {
  return String(value).replace(/[&<>"']/g, (character) => TEXT_ESCAPES[character]);
}

function editorApi() {
  return window.TarvoSlidesEditor || null;
}
