// The seams between the document rules of the session and the editor page: drawing, toasts, questions
// and the canvas-side text editor. Each hook does nothing until the editor page installs its own, so
// the session's rules (history, lifecycle, slides, masters, templates) run and are tested without a
// canvas. Also the page companions the session calls: the host bridge, the authorship journal, the
// recovery storage and the document title state.

const EDITOR_APP_NAME = "Tarvo Slidora";

const editorSeams = {
  // Drawing.
  renderAll() {},
  renderOpenedDocument() {},
  renderSlideList() {},
  renderProperties() {},
  renderHistoryList() {},
  renderPageTemplates() {},
  notifyRibbonState() {},
  updateHistoryButtons() {},
  markSaveButton() {},
  fitCanvasToWindow() {},
  refreshRulers() {},
  resetPageSearch() {},
  // Messages and questions: `confirm` answers a promise of a boolean; `promptText` ({title, label,
  // value, confirmLabel}) a promise of the entered text, or null when cancelled.
  showToast() {},
  confirm() {
    return Promise.resolve(false);
  },
  promptText() {
    return Promise.resolve(null);
  },
  // The new-project dialog: `readNewProjectDialog` answers {title, width, height, pages}.
  showNewProjectDialog() {},
  closeNewProjectDialog() {},
  readNewProjectDialog() {
    return {};
  },
  // Text editing on the canvas: the caret bookmark of the frame being edited, resuming an edit, and
  // recording typed keys that wait.
  captureInlineBookmark() {
    return null;
  },
  finishInlineEditing() {},
  // The shape or flowchart label being edited keeps what was typed and stops being edited.
  finishLabelEditing() {},
  resumeInlineEditing() {},
  // Typed keys whose history step waits for the paint are recorded now.
  recordWaitingTyping() {},
  // Each step recorded, with the objects it names, so the canvas keeps the views it did not touch.
  noteHistoryStep() {},
  startTextEditing() {},
  openChartDataEditor() {},
  openChartEditor() {},
  // The commands: what the ribbon shows of each ({ name: { enabled, label } } from the ribbon's state),
  // and running the one a context menu's item names ([name, payload]).
  ribbonCommandFacets() {
    return {};
  },
  runMenuCommand() {},
  // The formatting under the caret of the text frame being edited, or null.
  textFormatSnapshot() {
    return null;
  },
  // The properties panel's section of the selected text's look: its markup, and a change made in it.
  textAppearanceHtml() {
    return "";
  },
  applyTextAppearance() {},
  // The table cell menu closes when the object menu opens.
  hideCellMenu() {},
  // The editors the properties panel's buttons open on the selected object: "crop", "replace-media"
  // (a new medium for it), "edit-web" (its address).
  editSelectedObject() {
    return false;
  },
  // A medium the user chooses, remembered among the recent assets: {dataUrl, name, size} or null.
  pickMedia() {
    return Promise.resolve(null);
  },
  // Media: a picture for a layout placeholder, {dataUrl, fileName, naturalWidth, naturalHeight} or null.
  pickImage() {
    return Promise.resolve(null);
  },
};

// The editor page replaces the hooks it serves; names that are not hooks are ignored.
function installEditorSeams(hooks) {
  for (const [name, hook] of Object.entries(hooks || {})) {
    if (typeof hook === "function" && typeof editorSeams[name] === "function") editorSeams[name] = hook;
  }
  return editorSeams;
}

function desktopBridge() {
  const bridge = typeof window !== "undefined" ? window.tarvoDesktop : null;
  return bridge && typeof bridge === "object" ? bridge : null;
}

function authorshipJournal() {
  const journal = typeof window !== "undefined" ? window.TarvoAuthorshipJournal : null;
  return journal || null;
}

function recoveryStore() {
  const platform = typeof window !== "undefined" ? window.TarvoPlatform : null;
  const store = platform ? platform.recovery : null;
  return store || null;
}

// Calls a bridge method when the bridge has it; the answer is awaited, a missing method answers undefined.
async function callBridge(name, ...args) {
  const bridge = desktopBridge();
  if (!bridge || typeof bridge[name] !== "function") return undefined;
  return bridge[name](...args);
}

let documentTitleController = null;

// The document title state of the settings module, created once when the module is there.
function documentTitleState() {
  if (documentTitleController) return documentTitleController;
  const settings = typeof window !== "undefined" ? window.TarvoSettings : null;
  if (!settings) return null;
  documentTitleController = settings.createDocumentState({
    appName: EDITOR_APP_NAME,
    getTitle: documentTitleText,
    desktop: desktopBridge(),
  });
  return documentTitleController;
}

function documentTitleText() {
  const title = project && project.metadata ? documentText(project.metadata.title).trim() : "";
  return title || "Presentation";
}

function withTitleState(method, value) {
  const state = documentTitleState();
  if (state && typeof state[method] === "function") state[method](value);
}

function warnQuietly(context, error) {
  console.warn(`[Tarvo] ${context}:`, error && error.message ? error.message : error);
}
