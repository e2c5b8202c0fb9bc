// The editor's preview: plays a prepared copy of the open document from the first or the current slide,
// in the host's preview window when the desktop shell opens one, else in the page's own full-window
// modal (`previewModal` with the runtime on `previewHost`). While the modal is open, Escape closes it
// and no key reaches the editor's shortcuts.

// The host window's full-screen state, the in-window player, and whether the window was full screen when it opened.
let desktopFullscreenActive = false;
let runtimePreview = null;
let previewDesktopFullscreenAtOpen = null;

// The runtime's navigation bar stays hidden; keys, clicks and an idle cursor drive the show.
const PREVIEW_NAVIGATION = Object.freeze({
  show: false,
  showCounter: false,
  keyboard: true,
  clickAdvance: true,
  hideCursor: true,
  cursorIdleSeconds: 3,
});
const PREVIEW_RUNTIME_OPTIONS = Object.freeze({ respectViewerSizing: false, customVideoPlayer: true, picturesAsSeen: true });

let previewKeysBound = false;

// Answers true when a preview was shown, false when the document has no slides to play.
async function startPreview(fromCurrent) {
  if (!project || !Array.isArray(project.slides) || project.slides.length === 0) return false;
  const fromHere = fromCurrent === true;
  const title = previewTitle(fromHere);
  // The host's window takes the media by reference to the store's bytes; the page's own preview plays
  // the document as it is handed out.
  if (await openHostPreviewWindow(preparedPreviewProject(fromHere, presentationCore().clone(project)), title)) return true;
  await openInWindowPreview(preparedPreviewProject(fromHere, handedOutDocument(project)));
  return true;
}

// A deep copy of the open document set up to play; the open document itself is left as it is.
function preparedPreviewProject(fromCurrent, copy) {
  const settings = ruleIsRecord(copy.settings) ? copy.settings : {};
  settings.navigation = { ...recordOrEmpty(settings.navigation), ...PREVIEW_NAVIGATION };
  settings.startup = { ...recordOrEmpty(settings.startup), autoFullscreen: true };
  settings.startSlideId = previewStartSlide(fromCurrent).id;
  copy.settings = settings;
  return copy;
}

// The document title, else "Preview"; from the current slide also its number and name.
function previewTitle(fromCurrent) {
  const metadata = recordOrEmpty(project.metadata);
  const base = documentText(metadata.title).trim() || ruleText("preview", "Preview");
  if (!fromCurrent) return base;
  const slide = previewStartSlide(true);
  const number = ruleText("pageNumber", "Slide {n}", { n: project.slides.indexOf(slide) + 1 });
  const name = documentText(slide.name).trim();
  return `${base} — ${number}${name ? ` · ${name}` : ""}`;
}

// Closes the in-window preview; every step is best effort so the editor always gets its page back.
async function closeInWindowPreview() {
  const modal = previewElement("previewModal");
  unbindPreviewKeys();
  destroyRuntimePreview();
  // The page outside a full-screen element takes no focus, so the modal closes once full screen has ended.
  try {
    if (document.fullscreenElement && typeof document.exitFullscreen === "function") await document.exitFullscreen();
  } catch {
    // The browser may refuse; the modal closes regardless.
  }
  const wasFullscreen = previewDesktopFullscreenAtOpen === true;
  previewDesktopFullscreenAtOpen = null;
  try {
    if (!wasFullscreen && (await callBridge("isFullscreen")) === true) await callBridge("exitFullscreen");
  } catch (error) {
    warnQuietly("Preview full screen", error);
  }
  if (modal) modal.classList.add("hidden");
  return true;
}

// The host's full-screen flag, where the host can tell; false otherwise.
async function initFullscreenState() {
  try {
    desktopFullscreenActive = (await callBridge("isFullscreen")) === true;
  } catch {
    desktopFullscreenActive = false;
  }
  const bridge = desktopBridge();
  if (bridge && typeof bridge.onFullscreenChange === "function") {
    bridge.onFullscreenChange((value) => {
      desktopFullscreenActive = value === true;
      editorSeams.notifyRibbonState();
    });
  }
}

// ---- helpers

function previewStartSlide(fromCurrent) {
  return (fromCurrent ? currentSlide() : null) || project.slides[0];
}

// The host's window; a refusal or an error falls back to the in-window preview.
async function openHostPreviewWindow(copy, title) {
  const bridge = desktopBridge();
  if (!bridge || typeof bridge.openPreviewWindow !== "function") return false;
  try {
    return Boolean(await bridge.openPreviewWindow(copy, title, storedPreviewMedium));
  } catch (error) {
    warnQuietly("Preview window", error);
    return false;
  }
}

// The host closed the preview window, whose page ended (its web process crashed or was killed).
function reportPreviewStopped() {
  showToast(ruleText("previewStopped", "The preview stopped."), "error");
}

// What the preview window's payload takes of a medium in the store: its data address and header.
function storedPreviewMedium(value) {
  return isMediumReference(value) ? { text: mediumText(value), header: mediumHead(value) } : null;
}

async function openInWindowPreview(copy) {
  const modal = previewElement("previewModal");
  const host = previewElement("previewHost");
  if (!modal || !host) throw new Error("The preview is unavailable.");
  let wasFullscreen = false;
  try {
    wasFullscreen = (await callBridge("isFullscreen")) === true;
  } catch {
    wasFullscreen = false;
  }
  destroyRuntimePreview();
  if (previewDesktopFullscreenAtOpen === null) previewDesktopFullscreenAtOpen = wasFullscreen;
  modal.classList.remove("hidden");
  bindPreviewKeys(modal);
  await enterPreviewFullscreen(modal);
  try {
    const runtime = window.TarvoPresentationRuntime.mount(host, copy, { ...PREVIEW_RUNTIME_OPTIONS });
    runtimePreview = runtime;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (runtimePreview === runtime) runtime.refreshLayout();
    }));
  } catch (error) {
    // A dark modal with nothing in it would only hide the editor.
    await closeInWindowPreview();
    throw error;
  }
  return true;
}

async function enterPreviewFullscreen(modal) {
  try {
    const bridge = desktopBridge();
    if (bridge && typeof bridge.enterFullscreen === "function") {
      await bridge.enterFullscreen();
    } else if (typeof modal.requestFullscreen === "function") {
      Promise.resolve(modal.requestFullscreen()).catch(() => {});
    }
  } catch {
    // The preview plays in the window when full screen is refused.
  }
}

function destroyRuntimePreview() {
  const runtime = runtimePreview;
  runtimePreview = null;
  if (!runtime) return;
  try {
    runtime.destroy();
  } catch (error) {
    warnQuietly("Preview", error);
  }
}

// Escape is taken before anything else sees it; other keys reach the runtime inside the modal and stop
// at the modal, and keys aimed elsewhere go nowhere.
function bindPreviewKeys(modal) {
  if (previewKeysBound) return;
  previewKeysBound = true;
  window.addEventListener("keydown", onPreviewWindowKey, true);
  modal.addEventListener("keydown", stopPreviewKey);
}

function unbindPreviewKeys() {
  if (!previewKeysBound) return;
  previewKeysBound = false;
  window.removeEventListener("keydown", onPreviewWindowKey, true);
  const modal = previewElement("previewModal");
  if (modal) modal.removeEventListener("keydown", stopPreviewKey);
}

function onPreviewWindowKey(event) {
  if (event.key === "Escape") {
    event.preventDefault();
    event.stopImmediatePropagation();
    closeInWindowPreview().catch((error) => warnQuietly("Preview", error));
    return;
  }
  const modal = previewElement("previewModal");
  if (!modal || !(event.target instanceof Node) || !modal.contains(event.target)) event.stopImmediatePropagation();
}

// Tab goes on to the preview's focus trap, which keeps it inside.
function stopPreviewKey(event) {
  if (!window.TarvoAccessibility.isTabPress(event)) event.stopPropagation();
}

function previewElement(id) {
  return (els && els[id]) || document.getElementById(id);
}

function recordOrEmpty(value) {
  return ruleIsRecord(value) ? value : {};
}
