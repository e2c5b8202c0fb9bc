// Editor start-up: one routine, `init`, run once the page's scripts have all loaded. It renders a blank
// document before anything optional is wired, publishes `TarvoSlidesEditor`, announces
// "tarvo:slides-ready" once, wires the page and the host, then opens the project the host was started
// with or offers the recovery copy. A failure that escapes it leaves a fatal notice on the page.

const STARTUP_ERROR_LIMIT = 500;

let editorReadyAnnounced = false;
let criticalUiBound = false;
let startupEventsBound = false;

async function init() {
  const root = document.documentElement;
  const icons = window.TarvoIcons;
  if (icons) icons.hydrate(document);
  recordElementMap();
  await initUiTheme();
  if (startupPageLeft()) return;
  bindCriticalUiEvents();
  await loadLocale();
  await loadFontCatalog();
  await initFullscreenState();
  if (startupPageLeft()) return;

  performEdit(() => {
    showStartupBlankProject();
  }, { record: false });
  root.setAttribute("data-tarvo-editor-ready", "1");

  window.TarvoSlidesEditor = createSlidesEditorInterface();
  window.TarvoSlidoraMediaStore = publishedMediaStore();
  publishAutomationHooks();
  announceEditorReady();
  bindStartupEvents();
  bindEvents();
  window.TarvoColorPicker = colorPickerGlobal();
  setupColorPickerProxies(document);

  try {
    await loadPageTemplateLibrary();
  } catch (error) {
    console.warn("[Tarvo Slidora] page template library unavailable.", error);
  }
  await loadBuiltInLayoutNames();
  if (startupPageLeft()) return;

  let launched = false;
  if (!splashBackgroundRequested()) {
    startRecovery();
    try {
      launched = Boolean(await openLaunchProjectOrRecovery());
    } catch (error) {
      console.warn("[Tarvo Slidora] launch/recovery check failed.", error);
    }
  }
  if (startupPageLeft()) return;

  // Not on an animation frame: the host's first frame can come seconds later (see the stable fit).
  updateColorPickerProxies();
  const fitted = !launched && !dirty ? editorSeams.fitCanvasToWindow({ stable: true }) : undefined;
  requestAnimationFrame(() => editorSeams.refreshRulers());
  editorSeams.notifyRibbonState();
  await fitted;
  if (startupPageLeft()) return;
  window.TarvoPresentationCore.imagePipeline.startRasterWorkers();
  root.setAttribute("data-tarvo-editor-settled", "1");
}

// Whether this page has been left while its start-up waited (reloaded, or sent to another address).
// `window` always names the page the window shows now, so a start-up going on after that would publish
// its editor and bind its listeners on the next page, over that page's own, and take the project the
// host was started with in its place.
function startupPageLeft() {
  return window.document !== document;
}

// Leaves the error on the root element and a notice that stays on the page.
function reportStartupFailure(error) {
  console.error("[Tarvo Slidora] editor initialization failed:", error);
  const text = (value) => (value === undefined || value === null ? "" : String(value));
  const detail = text(error && error.stack) || text(error && error.message) || text(error) || "Unknown startup error";
  document.documentElement.setAttribute("data-tarvo-editor-init-error", detail.slice(0, STARTUP_ERROR_LIMIT));
  const box = document.createElement("div");
  box.className = "startup-fatal-error";
  box.setAttribute("role", "alert");
  box.textContent = `Tarvo Slidora could not finish starting: ${text(error && error.message) || text(error) || "Unknown error"}`;
  (document.getElementById("toastRegion") || document.body).append(box);
}

// ---- helpers

// The names every language gives the built-in layouts, so that a document made in one language shows
// them in another; a catalogue that cannot be read leaves only its names unknown.
async function loadBuiltInLayoutNames() {
  const folder = new URL("../assets/i18n/", document.baseURI);
  const catalogues = await Promise.all(EDITOR_LANGUAGES.map(async (language) => {
    try {
      const response = await fetch(new URL(`${language}.json`, folder));
      return response.ok ? await response.json() : null;
    } catch (error) {
      warnQuietly("Layout names", error);
      return null;
    }
  }));
  learnBuiltInLayoutNames(catalogues);
}

function recordElementMap() {
  const found = {};
  for (const element of document.querySelectorAll("[id]")) {
    if (!Object.prototype.hasOwnProperty.call(found, element.id)) found[element.id] = element;
  }
  setPageElements(found);
}

function announceEditorReady() {
  if (editorReadyAnnounced) return;
  editorReadyAnnounced = true;
  window.dispatchEvent(new CustomEvent("tarvo:slides-ready", { detail: ribbonSelectionState() }));
}

// Ruler redraws follow the canvas's scrolling and size; bound once per document.
function bindCriticalUiEvents() {
  const root = document.documentElement;
  if (criticalUiBound || root.getAttribute("data-tarvo-critical-ui-bound") === "1") return;
  criticalUiBound = true;
  const scroll = document.getElementById("canvasScroll");
  if (scroll) scroll.addEventListener("scroll", scheduleRulerRender, { passive: true });
  window.addEventListener("resize", scheduleRulerRender, { passive: true });
  if (typeof ResizeObserver === "function") {
    const observer = new ResizeObserver(refreshRulersAfterLayout);
    for (const id of ["canvasViewport", "canvasScroll", "canvasFrame", "canvasStage"]) {
      const element = document.getElementById(id);
      if (element) observer.observe(element);
    }
  }
  root.setAttribute("data-tarvo-critical-ui-bound", "1");
}

// Page-wide listeners, the host's hooks and the suite's open requests; bound once.
function bindStartupEvents() {
  if (startupEventsBound) return;
  startupEventsBound = true;
  window.addEventListener("tarvo:locale-changed", onEditorLocaleChanged);
  window.addEventListener("tarvo:office-settings-applied", (event) => {
    applyOfficeSettings(event && event.detail).catch((error) => warnQuietly("Settings", error));
  });
  bindSelectPickerControls();
  bindSymbolTargetTracking();
  bindZoomControls();
  bindHostHooks();
  bindSuiteIntents();
}

function onEditorLocaleChanged() {
  try {
    const loader = window.TarvoI18n;
    setTranslations(catalogueOrEmpty(loader && loader.catalog) || translations);
    // Writing the language restyles the whole page, every thumbnail included: only a new one is written.
    const language = (loader && loader.locale) || "en";
    if (document.documentElement.lang !== language) document.documentElement.lang = language;
    renderPageTemplates();
    const evidence = window.TarvoZundaEvidenceUI;
    if (evidence) evidence.refreshText();
    if (project) {
      performEdit(() => {
        renewUntouchedStartupProject();
      }, { record: false });
      editorSeams.notifyRibbonState();
    }
  } catch (error) {
    console.warn("[Tarvo Slidora] locale refresh failed.", error);
  }
}

async function applyOfficeSettings(detail) {
  const settingsModule = window.TarvoSettings;
  const settings = ruleIsRecord(detail) ? detail
    : (settingsModule ? settingsModule.current() : {});
  const ui = ruleIsRecord(settings) && ruleIsRecord(settings.ui) ? settings.ui : {};
  const root = document.documentElement;
  const resolve = (name, value) => (settingsModule && typeof settingsModule[name] === "function" ? settingsModule[name](value) : "");
  const language = resolve("resolveLanguage", ui.language) || root.lang || "en";
  const theme = resolve("resolveAppearance", ui.appearance) || currentUiTheme();
  try {
    const loader = window.TarvoI18n;
    if (loader) await loader.load(language);
  } catch {
    // The current catalogue stays.
  }
  performEdit(() => {
    root.lang = language;
    root.setAttribute("data-theme", theme);
  }, { record: false });
  editorSeams.renderProperties();
  startRecovery();
  setDirty(dirty);
}

function bindHostHooks() {
  const bridge = desktopBridge();
  if (!bridge) return;
  const hook = (name, ...args) => {
    if (typeof bridge[name] !== "function") return;
    try {
      bridge[name](...args);
    } catch (error) {
      warnQuietly(`Host hook ${name}`, error);
    }
  };
  hook("onOpenProjectPath", (path) => openProjectPath(path));
  hook("onRequestSaveAndClose", saveBeforeClose);
}

// The host holds the window open while the document is unsaved: save, then tell it whether to close.
async function saveBeforeClose() {
  let saved = false;
  try {
    saved = (await saveProject(false)) === true;
  } catch (error) {
    console.error("[Tarvo Slidora] Save before close failed", error);
    showToast(errorMessage(error, ruleText("commandFailed", "The command could not be completed.")), "error");
  } finally {
    await callBridge("closeSaveResult", saved);
  }
  return saved;
}

function bindSuiteIntents() {
  const intents = suiteService("intents");
  if (!intents) return;
  intents.on((intent) => {
    handleOpenIntent(intent).catch((error) => warnQuietly("Open request", error));
  });
  Promise.resolve().then(() => intents.consumePending()).catch((error) => warnQuietly("Open request", error));
}

async function handleOpenIntent(intent) {
  if (!ruleIsRecord(intent) || intent.action !== "open" || intent.targetApp !== "tarvo-slidora") return false;
  const resource = ruleIsRecord(intent.resource) ? intent.resource : {};
  const key = documentText(resource.webPayloadKey).trim();
  if (!key) return documentText(resource.path) ? openProjectPath(resource.path) : false;
  if (!(await confirmReplaceCurrent())) return false;
  let previousPath = "";
  try {
    previousPath = documentText(await callBridge("getProjectPath"));
  } catch {
    previousPath = "";
  }
  try {
    const result = await callBridge("openWebPayload", key, resource.webPayloadPersistent === true);
    if (!ruleIsRecord(result) || result.canceled || !result.data) return false;
    loadProjectData(result.data);
    await clearRecoveryCopy();
    await recordRecentProject(result);
    showToast(t("projectOpened"));
    editorSeams.fitCanvasToWindow({ stable: true });
    return true;
  } catch (error) {
    await restoreDesktopProjectPath(previousPath);
    showToast(errorMessage(error, t("invalidProject")), "error");
    return false;
  }
}

function startEditor() {
  installStartupSeams();
  init().catch(reportStartupFailure);
}

if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", startEditor, { once: true });
else startEditor();
