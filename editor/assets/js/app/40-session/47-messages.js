// The editor's messages: the text lookup `t` / `tf` over the catalogue of the current language with the
// editor's own English texts behind it and a readable form of any other key, loading that catalogue at
// start-up, the status bar line and the short notices (toasts) at the bottom of the editor. The
// catalogue lives in the session's `translations`, the same table the document rules read.

const EDITOR_FALLBACK_TEXTS = Object.freeze({
  ready: "Ready.",
  newPresentation: "New presentation",
  slideDefault: "Slide {n}",
  objectDefault: "{type} {n}",
  invalidProject: "The file is not a valid Tarvo Slidora project.",
  projectSaved: "Project saved.",
  projectOpened: "Project opened.",
  unsavedConfirm: "The project has unsaved changes. Continue without saving?",
  selectedObjects: "Selected objects: {n}",
  editingSlide: "Editing: Slide",
  editingMaster: "Editing: Master",
  editingMasterTop: "Editing: Keep on top",
  facingPages: "Facing pages",
  singlePages: "Single pages",
  inside: "Inside",
  outside: "Outside",
  firstPage: "First page",
  pageLayout: "Page layout",
  dehazeHelp: "Cuts atmospheric haze and gently restores local contrast.",
  showAdjustment: "Show adjustment",
  hideAdjustment: "Hide adjustment",
  toggleAdjustmentVisibility: "Toggle adjustment visibility",
});
const EDITOR_LANGUAGES = Object.freeze(["en", "hr", "sl"]);
const TOAST_DEFAULT_MS = 3000;

function t(key) {
  const name = key === null || key === undefined ? "" : String(key);
  if (ruleIsRecord(translations) && Object.prototype.hasOwnProperty.call(translations, name)
    && typeof translations[name] === "string") return translations[name];
  if (Object.prototype.hasOwnProperty.call(EDITOR_FALLBACK_TEXTS, name)) return EDITOR_FALLBACK_TEXTS[name];
  return humanizeKey(name);
}

function tf(key, values) {
  let text = t(key);
  for (const [name, value] of Object.entries(values || {})) {
    text = text.split(`{${name}}`).join(value === null || value === undefined ? "" : String(value));
  }
  return text;
}

// "colorDodge" reads "Color Dodge", "arrow-left" reads "Arrow left".
function humanizeKey(key) {
  const text = String(key === null || key === undefined ? "" : key)
    .replace(/([a-z0-9])([A-Z])/g, "$1 $2")
    .replace(/[_-]+/g, " ");
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// The catalogue of the chosen interface language; the built-in English texts stay behind it.
async function loadLocale() {
  const loader = window.TarvoI18n;
  let language = "en";
  try {
    const stored = await suiteSettingValue("ui.language", "system");
    language = EDITOR_LANGUAGES.includes(stored) ? stored : (navigator.language || "en");
  } catch {
    language = "en";
  }
  try {
    if (!loader) throw new Error("The translation loader is unavailable.");
    const loaded = await loader.load(language);
    setTranslations(catalogueOrEmpty(loaded && loaded.catalog) || catalogueOrEmpty(loader.catalog) || {});
  } catch (error) {
    console.warn("[Tarvo Slidora] locale load failed; using built-in English fallbacks.", error);
    setTranslations(catalogueOrEmpty(loader && loader.catalog) || translations);
  }
  document.documentElement.lang = (loader && loader.locale) || "en";
  try {
    if (loader) loader.localizeDocument(document);
  } catch {
    // The static texts keep their English markup.
  }
}

// The status bar line; the catalogue's "ready" text when empty.
function setStatus(message) {
  const target = els.statusText || document.getElementById("statusText");
  // A text written again, even the same one, makes WebKitGTK lay out and repaint the window around it.
  if (target) setIfChanged(target, "textContent", message ? String(message) : t("ready"));
}

// A short notice at the bottom of the editor; type "error" shows it as an error.
function showToast(message, type = "", duration = TOAST_DEFAULT_MS) {
  const region = els.toastRegion || document.getElementById("toastRegion") || document.body;
  if (!region) return null;
  const toast = document.createElement("div");
  toast.className = type === "error" ? "toast error" : "toast";
  toast.setAttribute("role", type === "error" ? "alert" : "status");
  toast.textContent = message === null || message === undefined ? "" : String(message);
  region.append(toast);
  const ms = Number.isFinite(Number(duration)) && Number(duration) > 0 ? Number(duration) : TOAST_DEFAULT_MS;
  window.setTimeout(() => toast.remove(), ms);
  return toast;
}

// ---- helpers

function catalogueOrEmpty(value) {
  return ruleIsRecord(value) ? value : null;
}

function suiteService(name) {
  const suite = window.TarvoSuite;
  const service = suite && suite[name];
  return service && typeof service === "object" ? service : null;
}

// A suite setting, else the fallback when the suite or its settings are not there.
async function suiteSettingValue(key, fallback) {
  const settings = suiteService("settings");
  if (!settings) return fallback;
  const value = await settings.get(key, fallback);
  return value === undefined || value === null ? fallback : value;
}
