// The editor's command dispatcher: one table from command name to operation, run by `execute` of
// `TarvoSlidesEditor`, the host menus and the ribbon. A name without an entry is no error: it answers
// nothing and changes nothing. The table holds the commands whose operations the page has.

const EDITOR_COMMANDS = {
  undo() {
    undo();
    return true;
  },
  redo() {
    redo();
    return true;
  },
  "page-add"() {
    addSlide();
    editorSeams.notifyRibbonState();
    return true;
  },
  "page-reset"() {
    resetCurrentSlideFormatting();
    return true;
  },
  "page-manage": () => openSlideLayoutDesignerCanvas(),
  async "slide-save-template"() {
    await saveCurrentPageAsTemplate();
    return true;
  },
  async "file-new"() {
    await newProject();
    return true;
  },
  async "file-open"() {
    await openProject();
    return true;
  },
  "file-open-recent": (payload) => openProjectPath(payload.path),
  "file-save": () => saveProject(false),
  "file-save-as": () => saveProject(true),
  "file-about"() {
    const about = window.TarvoAbout;
    if (about && typeof about.open === "function") about.open();
    return true;
  },
  "ink-color"(payload) {
    const color = normalizeHexColor(payload.value, "");
    if (color) inkColor = color;
    editorSeams.notifyRibbonState();
    return true;
  },
  "toggle-theme"() {
    toggleUiTheme();
    return undefined;
  },
  "full-screen"() {
    editorSeams.notifyRibbonState();
    return false;
  },
  preview: (payload) => startPreview(payload.fromCurrent === true),
};

// Answers a promise of the command's result; unknown names answer undefined.
async function handleDesktopMenuCommand(command, payload = {}) {
  const name = typeof command === "string" ? command : "";
  if (!Object.prototype.hasOwnProperty.call(EDITOR_COMMANDS, name)) return undefined;
  return EDITOR_COMMANDS[name](ruleIsRecord(payload) ? payload : {});
}
