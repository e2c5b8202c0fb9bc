// The editor's command interface `TarvoSlidesEditor`, through which the ribbon, the host bridge and the
// recording controller reach the document; the interface theme (light or dark); and the editor state
// the page announces with "tarvo:slides-state" until the full ribbon snapshot takes over that seam.

const DEFAULT_INK_COLOR = "#2563eb";

let inkColor = DEFAULT_INK_COLOR;

function createSlidesEditorInterface() {
  return Object.freeze({
    execute: (command, payload = {}) => Promise.resolve(handleDesktopMenuCommand(command, payload)),
    getState: () => ({ ...editorRibbonState(), ready: true, theme: currentUiTheme(), activeTool, inkColor }),
    refresh() {
      editorSeams.notifyRibbonState();
      return { ...editorRibbonState(), ready: true };
    },
    async insertObject(type, options) {
      const result = await handleDesktopMenuCommand("insert", { type, options: ruleIsRecord(options) ? options : {} });
      requestAnimationFrame(() => editorSeams.refreshRulers());
      editorSeams.notifyRibbonState();
      return result === true;
    },
    // The link dialog of the selected object belongs to the object links; until the page has it, no link.
    insertLink: () => Promise.resolve(false),
    openSymbolPicker: (anchor) => openSymbolPicker(anchor),
    // QR codes and barcodes are created with the object creation tools; without them nothing is inserted.
    createQrCode: () => Promise.resolve(false),
    createBarcode: () => Promise.resolve(false),
    getProjectSnapshot: () => (project ? presentationCore().clone(project) : null),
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
    getPresentationRecording: () => (project ? project.recording : undefined),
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

// Whether the document is edit-protected.
function presentationProtected() {
  return Boolean(project && project.settings && project.settings.protection && project.settings.protection.enabled === true);
}

function currentUiTheme() {
  return document.documentElement.getAttribute("data-theme") === "dark" ? "dark" : "light";
}

// The state fields every listener can rely on; not ready while there is no document.
function editorRibbonState() {
  if (!project) return { ready: false };
  const selected = [...selectedObjectIds].map((objectId) => objectByIdInScope(objectId)).filter(Boolean);
  const single = selected.length === 1 ? selected[0] : null;
  return {
    ready: true,
    canUndo: historyIndex > 0,
    canRedo: historyIndex < history.length - 1,
    canHistory: history.length > 1,
    activeShapeType,
    selectionCount: selected.length,
    fullScreen: desktopFullscreenActive,
    selectionType: single ? String(single.type || "") : "",
    selectionTypes: [...new Set(selected.map((object) => String(object.type || "")))],
    canCut: selected.length > 0,
    canCopy: selected.length > 0,
    canPaste: objectClipboard.length > 0,
  };
}

// Announces the editor state; a failing listener never breaks an editor operation.
function publishEditorState() {
  try {
    const detail = { activeTool, inkColor, ...editorRibbonState() };
    window.dispatchEvent(new CustomEvent("tarvo:slides-state", { detail }));
  } catch (error) {
    warnQuietly("Editor state", error);
  }
}
