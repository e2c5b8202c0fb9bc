// Kit basics: the version, the design metrics, the small number and text helpers every control uses, and
// the look-ups of the companion modules (accessibility, icons), which are found by name at each call.

const KIT_VERSION = "1.49.0";

ui.VERSION = KIT_VERSION;

ui.DESIGN_METRICS = Object.freeze({
  ribbon: Object.freeze({
    tabFontSize: 12, buttonFontSize: 10, groupFontSize: 10, iconSize: 22, primaryIconSize: 26, smallIconSize: 14,
    compactIconSize: 15, buttonRadius: 5, controlRadius: 4, controlHeight: 27, fontGroupWidth: 300,
    fontFamilyWidth: 132, fontSizeWidth: 56, fontCommandWidth: 26, dropdownCaretSize: 10, dropdownCaretGap: 4,
  }),
  dialog: Object.freeze({ width: 480, radius: 9, controlRadius: 5, buttonHeight: 30, aboutWidth: 460, aboutIconSize: 88 }),
});

ui.clamp = function clamp(n, a, b) {
  const value = Number(n);
  return Math.min(Math.max(Number.isNaN(value) ? 0 : value, a), b);
};

ui.round = function round(n, p = 1) {
  const value = Number(n);
  if (!Number.isFinite(value)) return Number.isNaN(value) ? 0 : value;
  const factor = 10 ** p;
  return Math.round(value * factor) / factor;
};

const ESCAPED_HTML_CHARACTERS = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" };

ui.escapeHtml = function escapeHtml(s) {
  return String(s ?? "").replace(/[&<>"']/g, (character) => ESCAPED_HTML_CHARACTERS[character]);
};

// Steps owned by later fragments of the kit that the boot and the observer run when they are present
// (the ribbon's font-size combo boxes install themselves here).
const kitHooks = { installFontSizeCombos: null };

function kitMemberAvailable(name) {
  const member = Object.getOwnPropertyDescriptor(ui, name);
  return Boolean(member && typeof member.value === "function");
}

function kitHasDom() {
  return typeof document !== "undefined" && document !== null && typeof document.createElement === "function";
}

function requireDom(name) {
  if (!kitHasDom()) throw new Error(`TarvoUI.${name} requires DOM.`);
}

function accessibilityModule() {
  return typeof window !== "undefined" && window.TarvoAccessibility ? window.TarvoAccessibility : null;
}

function iconsModule() {
  return typeof window !== "undefined" && window.TarvoIcons ? window.TarvoIcons : null;
}

// The markup of a named icon: the caller's icon function first, then the icon module; empty when neither draws it.
function iconMarkup(iconFunction, name) {
  if (typeof iconFunction === "function") {
    const markup = iconFunction(name);
    if (markup) return String(markup);
  }
  const icons = iconsModule();
  if (icons) {
    const markup = icons.svg(name);
    if (markup) return String(markup);
  }
  return "";
}

function redrawIcons(root) {
  const icons = iconsModule();
  if (icons) icons.hydrate(root);
}

// A close button's face: the icon "x", or the multiplication sign when no icon can be drawn.
function fillCloseButton(button, iconFunction) {
  const markup = iconMarkup(iconFunction, "x");
  if (markup) button.innerHTML = markup;
  else button.textContent = "×";
}

function focusWithoutScroll(element) {
  if (!element || typeof element.focus !== "function") return;
  try {
    element.focus({ preventScroll: true });
  } catch {
    element.focus();
  }
}

function lowerCaseForPage(text) {
  const locale = kitHasDom() ? document.documentElement.lang || undefined : undefined;
  try {
    return String(text).toLocaleLowerCase(locale);
  } catch {
    return String(text).toLowerCase();
  }
}

function classTokens(value) {
  return String(value ?? "").split(/\s+/).filter(Boolean);
}

function kitElement(tag, classes, attributes) {
  const element = document.createElement(tag);
  for (const name of classes ? classTokens(Array.isArray(classes) ? classes.join(" ") : classes) : []) {
    element.classList.add(name);
  }
  for (const [name, value] of Object.entries(attributes || {})) element.setAttribute(name, String(value));
  return element;
}

function kitButton(classes, label, attributes) {
  const button = kitElement("button", classes, { type: "button", ...attributes });
  button.textContent = label;
  return button;
}

// The scope itself (when it matches) followed by its matching descendants.
function selfAndDescendants(scope, selector) {
  const found = [];
  if (scope && scope.nodeType === 1 && scope.matches(selector)) found.push(scope);
  if (scope && typeof scope.querySelectorAll === "function") found.push(...scope.querySelectorAll(selector));
  return found;
}

// Hidden for the keyboard: the page's `hidden` class or aria-hidden on the element or an ancestor up to `container`.
function hiddenWithin(element, container) {
  for (let node = element; node && node !== container; node = node.parentElement) {
    if (node.classList.contains("hidden") || node.getAttribute("aria-hidden") === "true") return true;
  }
  return false;
}
