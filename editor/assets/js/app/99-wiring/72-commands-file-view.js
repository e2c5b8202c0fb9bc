// The File and View commands, which run on a protected presentation too (as do searching and going to a
// slide), and replacing text and fonts. Their entries' facets are described in `72-editor-commands.js`.

const ZOOM_KEY_STEP = 0.1;

const FILE_VIEW_COMMANDS = Object.freeze([
  { name: "file-new", whileProtected: always, run: async () => (await newProject(), true) },
  { name: "file-open", whileProtected: always, run: async () => (await openProject(), true) },
  { name: "file-open-recent", whileProtected: always, run: async (payload) => (await openProjectPath(payload.path)) === true },
  { name: "file-save", whileProtected: always, run: async () => (await saveProject(false)) === true, keys: [{ key: "s", mod: true, shift: false, inFields: true }] },
  { name: "file-save-as", whileProtected: always, run: async () => (await saveProject(true)) === true, keys: [{ key: "s", mod: true, shift: true, inFields: true }] },
  { name: "file-print", whileProtected: always, run: async () => (await printPresentationContent(), true) },
  { name: "file-export", whileProtected: always, run: () => openExportDialog() },
  { name: "project-settings", whileProtected: always, run: () => (openPresentationSetup(), undefined) },
  { name: "file-about", whileProtected: always, run: () => openAbout() },
  { name: "toggle-theme", whileProtected: always, run: () => (toggleUiTheme(), undefined),
    label: (state) => (state.uiTheme === "dark" ? ["lightMode", "Light Mode"] : ["darkMode", "Dark Mode"]) },
  { name: "preview", whileProtected: always, run: async (payload) => (await startPreview(payload.fromCurrent === true), undefined) },
  { name: "fit-canvas", whileProtected: always, run: (payload) => fitCanvas(payload.stable === true), keys: [{ key: "9", mod: true, inFields: true }] },
  // The host offers no full-screen query, so the state is only announced again.
  { name: "full-screen", whileProtected: always, run: () => (editorSeams.notifyRibbonState(), false) },
  { name: "toggle-rulers", whileProtected: always, run: () => toggleRulers() },
  { name: "editor-aid", whileProtected: always, run: (payload) => (toggleEditorAid(payload.kind === "grid" ? "grid" : "rulers"), notifiedTrue()) },
  { name: "toggle-snapping", whileProtected: always, run: () => (toggleSnappingMaster(), notifiedTrue()) },
  { name: "snap-option", whileProtected: always, run: (payload) => snapOption(documentText(payload.option)) },
  { name: "object-bounds", whileProtected: always, run: () => (toggleObjectBounds(), true) },
  { name: "linked-text-frames", whileProtected: always, run: () => (toggleLinkedTextFrames(), true) },
  { name: "layers-panel", whileProtected: always, run: () => (toggleSlidesLayersPane(), true) },
  { name: "search", whileProtected: always, run: () => findTextInProject() },
  { name: "go-to", whileProtected: always, run: () => goToSlideDialog() },
  // Run by keys only.
  { name: "zoom-reset", published: false, whileProtected: always, run: () => zoomTo(1), keys: [{ key: "0", mod: true, shift: false, inFields: true }] },
  { name: "zoom-in", published: false, whileProtected: always, run: () => zoomTo(zoom + ZOOM_KEY_STEP),
    keys: ["+", "="].map((key) => ({ key, mod: true, inFields: true })) },
  { name: "zoom-out", published: false, whileProtected: always, run: () => zoomTo(zoom - ZOOM_KEY_STEP),
    keys: ["-", "_"].map((key) => ({ key, mod: true, inFields: true })) },
  { name: "replace", run: () => replaceTextOnCurrentSlide() },
  { name: "font-replace", run: () => replaceFontsInPresentation() },
]);

// ---- helpers

function openAbout() {
  const about = window.TarvoAbout;
  if (about) about.open();
  return true;
}

function fitCanvas(stable) {
  editorSeams.fitCanvasToWindow({ stable });
  editorSeams.notifyRibbonState();
  return undefined;
}

function toggleRulers() {
  toggleEditorAid("rulers");
  requestAnimationFrame(() => editorSeams.refreshRulers());
  return notifiedTrue();
}

function snapOption(option) {
  if (["grid", "objects", "guides"].includes(option)) toggleSnapFromToolbar(option);
  return undefined;
}

function zoomTo(value) {
  setZoom(value);
  editorSeams.notifyRibbonState();
  return true;
}
