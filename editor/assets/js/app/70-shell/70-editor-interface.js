// The editor's command interface `TarvoSlidesEditor`, through which the ribbon, the host bridge and the
// recording controller reach the document, and the interface theme (light or dark).

const DEFAULT_INK_COLOR = "#2563eb";

let inkColor = DEFAULT_INK_COLOR;

function createSlidesEditorInterface() {
  return Object.freeze({
    execute: (command, payload = {}) => runEditorCommand(command, payload),
    getState: () => ({ ...ribbonSelectionState(), ready: true, theme: currentUiTheme(), activeTool, inkColor }),
    refresh() {
      editorSeams.notifyRibbonState();
      return { ready: true, ...ribbonSelectionState() };
    },
    async insertObject(type, options) {
      const result = await runEditorCommand("insert", { type, options: ruleIsRecord(options) ? options : {} });
      requestAnimationFrame(() => editorSeams.refreshRulers());
      editorSeams.notifyRibbonState();
      return result === true;
    },
    insertLink: () => editSelectedObjectLink(),
    openSymbolPicker: (anchor) => openSymbolPicker(anchor),
    createQrCode: () => createQrCodeObject(),
    createBarcode: () => createBarcodeObject(),
    getProjectSnapshot: () => (project ? handedOutDocument(project) : null),
    setPresentationRecording(metadata) {
      if (!project) return false;
      if (ruleIsRecord(metadata)) project.recording = presentationCore().clone(metadata);
      else delete project.recording;
      commitHistory();
      editorSeams.notifyRibbonState();
      return true;
    },
    clearPresentationRecording() {
      if (project && project.recording !== null) {
        project.recording = null;
        commitHistory();
        editorSeams.notifyRibbonState();
      }
      return true;
    },
    getPresentationRecording: () => (project ? handedOutDocument(project.recording) : undefined),
    getPresentationId: () => (project && project.metadata ? project.metadata.id : undefined),
  });
}

// Theme from the suite setting: "dark" or "light" as stored, anything else follows the system.
async function initUiTheme() {
  let stored = "system";
  try {
    stored = await suiteSettingValue("ui.appearance", "system");
  } catch {
    stored = "system";
  }
  const dark = typeof window.matchMedia === "function" && window.matchMedia("(prefers-color-scheme: dark)").matches;
  const theme = stored === "dark" || stored === "light" ? stored : (dark ? "dark" : "light");
  document.documentElement.setAttribute("data-theme", theme);
  editorSeams.notifyRibbonState();
  return theme;
}

function applyUiTheme(theme) {
  const value = theme === "dark" ? "dark" : "light";
  document.documentElement.setAttribute("data-theme", value);
  const settings = suiteService("settings");
  if (settings && typeof settings.set === "function") {
    Promise.resolve()
      .then(() => settings.set("ui.appearance", value))
      .catch((error) => warnQuietly("Theme setting", error));
  }
  editorSeams.notifyRibbonState();
  return value;
}

function toggleUiTheme() {
  return applyUiTheme(currentUiTheme() === "dark" ? "light" : "dark");
}

function currentUiTheme() {
  return document.documentElement.getAttribute("data-theme") === "dark" ? "dark" : "light";
}
