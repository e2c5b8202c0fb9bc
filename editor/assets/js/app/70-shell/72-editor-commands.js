// The editor's command dispatcher: one table from command name to operation, run by `execute` of
// `TarvoSlidesEditor`, the host menus and the ribbon. A name without an entry is no error: it answers
// nothing and changes nothing. A protected document runs only the commands that cannot edit it.
// Operations that other parts of the editor bring are called when they are on the page; until then
// their command answers false (or nothing, where the command never answers) and changes nothing.

const SLIDES_EDITOR_TOOLS = Object.freeze(["select", "text", "shape", "line", "flowchart", "connector", "pen", "freehand",
  "image", "video", "audio", "table", "chart", "formula"]);
const DRAWING_TOOLS = Object.freeze(["text", "shape", "line", "flowchart", "connector"]);
const PATH_TOOLS = Object.freeze(["pen", "freehand"]);
const HIGHLIGHT_DEFAULT_COLOR = "#fff200";
// The File and View panels, and the reading commands, which leave a protected document as it is.
const COMMANDS_WHILE_PROTECTED = Object.freeze(new Set(["file-new", "file-open", "file-open-recent", "file-save",
  "file-save-as", "file-print", "file-export", "project-settings", "toggle-theme", "file-about", "toggle-rulers",
  "editor-aid", "toggle-snapping", "snap-option", "object-bounds", "linked-text-frames", "layers-panel", "full-screen",
  "select-all", "search", "go-to", "preview", "fit-canvas", "presenter-view", "history-show"]));
const EDIT_ACTIONS_WHILE_PROTECTED = Object.freeze(["copy", "select-all"]);

const EDITOR_COMMANDS = {
  "ink-tool": (payload) => activateInkTool(documentText(payload.value)),
  "ink-color"(payload) {
    const color = normalizeHexColor(payload.value, "");
    if (color) inkColor = color;
    return notifiedTrue();
  },
  undo() {
    undo();
    return true;
  },
  redo() {
    redo();
    return true;
  },
  duplicate: () => (duplicateSelectedObject(), true),
  "text-frame-edit": () => withPrimaryText((object) => (beginInlineTextEdit(object.id), true)),
  "text-frame-styles": () => withPrimaryText((object) => (openStylePresetPopover(object, null), true)),
  "text-frame-lock": () => withPrimaryText((object) => {
    object.locked = object.locked !== true;
    commitHistory();
    editorSeams.renderAll();
    return notifiedTrue();
  }),
  "text-frame-more": () => withPrimaryText((object) => (showObjectContextMenu(contextMenuEventBelow(object), object), true)),
  edit: (payload) => editMenuCommand(documentText(payload.action)),
  "copy-style": () => (copySelectedStyle(), true),
  "format-painter": () => runRibbonFormatPainter(),
  "paste-style"() {
    pasteSelectedStyle();
    return notifiedTrue();
  },
  "page-add"() {
    addSlide();
    return notifiedTrue();
  },
  "page-layout": () => applyFirstLayoutToCurrentSlide(),
  "page-reset"() {
    resetCurrentSlideFormatting();
    return true;
  },
  "page-manage": () => openSlideLayoutDesignerCanvas(),
  async "slide-save-template"() {
    await saveCurrentPageAsTemplate();
    return true;
  },
  "slide-background-color": (payload) => applyRibbonSlideBackgroundColor(payload.value),
  "slide-background-image": () => chooseRibbonSlideBackgroundImage(),
  "slide-background-gradient": () => openRibbonGradientEditor("slide"),
  "slide-background-remove-image": () => clearRibbonSlideBackgroundImage(),
  "slide-transition-preview": () => previewCurrentSlideTransition(),
  "slide-transition"(payload) {
    if (!applyRibbonSlideTransition("type", payload.value)) return false;
    previewCurrentSlideTransition();
    return true;
  },
  "slide-transition-duration": (payload) => slideTransitionField("duration", payload.value),
  "slide-auto-advance": (payload) => slideTransitionField("autoAdvance", payload.value),
  "slide-transition-apply-all": () => applyCurrentTransitionToAllSlides(),
  "slide-master-select": (payload) => assignRibbonMasterPage(documentText(payload.value), payload.slideIds),
  "slide-layout-select": (payload) => assignRibbonPresentationLayout(payload.value, payload.slideIds),
  "slide-layout-new": () => createNewSlideLayout(),
  "slide-layout-manage": () => openSlideLayoutDesignerCanvas(),
  "slide-layout-edit-canvas": () => setLayoutCanvasEditMode("toggle"),
  "slide-notes-toggle": () => toggleSpeakerNotes(),
  // The host offers no presenter window.
  "presenter-view": () => false,
  async "slide-master-new"() {
    await createMasterPage();
    return notifiedTrue();
  },
  "slide-master-duplicate": () => onSlideMaster(() => duplicateMasterPage()),
  "slide-master-rename": () => onSlideMaster(() => renameMasterPage()),
  "slide-master-delete": () => onSlideMaster(() => deleteMasterPage()),
  "slide-master-clear"() {
    clearMasterPageFromSelection();
    return notifiedTrue();
  },
  "slide-master-open": () => openSlideMaster("master"),
  "slide-edit-slide": () => returnToSlideEditing(),
  "slide-master-edit": () => openSlideMaster("master"),
  "slide-master-edit-top": () => openSlideMaster("masterTop"),
  "text-font-family": (payload) => ribbonTextProperty("fontFamily", payload.value),
  "text-font-size": (payload) => ribbonTextProperty("fontSize", payload.value),
  "text-font-size-delta": (payload) => (changeRibbonFontSize(ruleNumber(payload.delta, 0)), true),
  "text-line-height": (payload) => ribbonTextProperty("lineHeight", payload.value),
  "text-bold": () => ribbonTextToggle("fontWeight", "700", "400"),
  "text-italic": () => ribbonTextToggle("fontStyle", "italic", "normal"),
  "text-underline": () => ribbonTextToggle("textDecoration", "underline", "none"),
  "text-strike": () => ribbonTextToggle("textDecoration", "line-through", "none"),
  "text-superscript": () => inlineRichTextCommand("superscript"),
  "text-subscript": () => inlineRichTextCommand("subscript"),
  "text-highlight": (payload) => applyRibbonTextHighlight(payload.value || HIGHLIGHT_DEFAULT_COLOR),
  "text-change-case": (payload) => applyRibbonTextCase(payload.value),
  "text-styles-manage": () => (openTextStylesDialog("paragraph"), true),
  "text-style-apply": (payload) => applyNamedTextStyle(payload.kind === "character" ? "character" : "paragraph", payload.styleId),
  "text-clear-formatting": () => clearInlineTextFormatting(),
  "text-line-height-more": () => openRibbonLineHeightMore(),
  "text-color": (payload) => ribbonTextProperty("color", payload.value),
  "text-align": (payload) => ribbonTextProperty("textAlign", payload.value),
  "text-vertical-align": (payload) => ribbonTextProperty("verticalAlign", payload.value),
  "text-columns": (payload) => ribbonTextProperty("columns", payload.value),
  "text-list": (payload) => inlineListCommand(payload.kind === "ordered" ? "insertOrderedList" : "insertUnorderedList"),
  "text-indent": (payload) => inlineListCommand(payload.direction === "out" ? "outdent" : "indent"),
  "object-fill": (payload) => (applyRibbonObjectColor("fill", payload.value), true),
  "object-gradient": () => openRibbonGradientEditor("object"),
  "object-fill-image": () => chooseRibbonObjectFillImage(),
  "object-line-color": (payload) => (applyRibbonObjectColor("line", payload.value), true),
  "object-line-width": (payload) => objectLineProperty("width", payload.value),
  "object-line-style": (payload) => objectLineProperty("style", payload.value),
  "object-fill-transparent": () => applyRibbonObjectTransparentFill(),
  "object-shadow-preset": (payload) => applyRibbonObjectShadowPreset(payload.value),
  "object-shadow-color": (payload) => shadowDetail("color", payload.value),
  "object-shadow-angle": (payload) => shadowDetail("angle", payload.value),
  "object-shadow-distance": (payload) => shadowDetail("distance", payload.value),
  "object-shadow-blur": (payload) => shadowDetail("blur", payload.value),
  "object-shadow-opacity": (payload) => shadowDetail("opacity", payload.value),
  "object-effect-preset": (payload) => applyRibbonObjectEffectPreset(payload.family === "glow" ? "glow" : "reflection", payload.value),
  "object-glow-color": (payload) => effectDetail("glow-color", payload.value),
  "object-glow-radius": (payload) => effectDetail("glow-radius", payload.value),
  "object-glow-opacity": (payload) => effectDetail("glow-opacity", payload.value),
  "object-soft-edges": (payload) => effectDetail("soft-edges", payload.value),
  "object-reflection-distance": (payload) => effectDetail("reflection-distance", payload.value),
  "object-reflection-opacity": (payload) => effectDetail("reflection-opacity", payload.value),
  "object-reflection-blur": (payload) => effectDetail("reflection-blur", payload.value),
  "object-reflection-size": (payload) => effectDetail("reflection-size", payload.value),
  "object-corner-radius": (payload) => (applyRibbonObjectRadius(payload.value), true),
  "image-frame-mask": (payload) => updateImageFrameAdjustment("mask", payload.value),
  "image-frame-radius": (payload) => updateImageFrameAdjustment("radius", payload.value),
  "chart-edit"() {
    const charts = ribbonSelectedObjects().filter((object) => object.type === "chart" && object.locked !== true);
    if (charts.length !== 1) return false;
    openChartEditor(charts[0]);
    return true;
  },
  "select-all": () => editMenuCommand("select-all"),
  search: () => findTextInProject(),
  replace: () => replaceTextOnCurrentSlide(),
  "go-to": () => goToSlideDialog(),
  "toggle-rulers"() {
    toggleEditorAid("rulers");
    requestAnimationFrame(() => editorSeams.refreshRulers());
    return notifiedTrue();
  },
  "object-bounds": () => (toggleObjectBounds(), true),
  "linked-text-frames": () => (toggleLinkedTextFrames(), true),
  "qr-code": () => createQrCodeObject(),
  barcode: () => createBarcodeObject(),
  "comment-add": () => createComment(),
  "web-page": () => createWebObject(),
  "font-replace": () => replaceFontsInPresentation(),
  "layers-panel": () => (toggleSlidesLayersPane(), true),
  "animation-enter-type": (payload) => objectAnimationField("enter", "type", payload.value),
  "animation-enter-duration": (payload) => objectAnimationField("enter", "duration", payload.value),
  "animation-enter-delay": (payload) => objectAnimationField("enter", "delay", payload.value),
  "animation-exit-type": (payload) => objectAnimationField("exit", "type", payload.value),
  "animation-exit-duration": (payload) => objectAnimationField("exit", "duration", payload.value),
  "animation-exit-delay": (payload) => objectAnimationField("exit", "delay", payload.value),
  "animation-preview": () => previewRibbonObjectAnimation(),
  "animation-pane": () => toggleAnimationPane(),
  "animation-motion-path-edit": () => startMotionPathCanvasEdit(),
  "animation-motion-path-clear": () => clearSelectedMotionPath(),
  "animation-motion-path-curve": (payload) => motionPathField("curve", payload.value),
  "animation-motion-path-duration": (payload) => motionPathField("duration", payload.value),
  "animation-motion-path-delay": (payload) => motionPathField("delay", payload.value),
  async "media-replace-selected"() {
    await replaceSelectedMedia();
    return notifiedTrue();
  },
  "media-toggle-controls": () => mediaFlag("controls"),
  "media-toggle-autoplay": () => mediaFlag("autoplay"),
  "media-toggle-loop": () => mediaFlag("loop"),
  "record-media": () => (openAssetRecorder(), true),
  tool(payload) {
    const type = documentText(payload.type) || "select";
    if (!workspaceAllowsTool(type)) return false;
    return chooseTool(type, ruleIsRecord(payload.options) ? payload.options : {});
  },
  image(payload) {
    handleImageCommand(documentText(payload.action));
    return undefined;
  },
  insert(payload) {
    const type = documentText(payload.type);
    if (!type) return false;
    return chooseTool(type, ruleIsRecord(payload.options) ? payload.options : {}, { insert: true });
  },
  page(payload) {
    const action = documentText(payload.action);
    if (action === "new") addSlide();
    else if (action === "duplicate") duplicateSlide();
    else if (action === "delete") deleteSlide();
    return undefined;
  },
  async "file-new"() {
    await newProject();
    return true;
  },
  async "file-open"() {
    await openProject();
    return true;
  },
  "file-open-recent": async (payload) => (await openProjectPath(payload.path)) === true,
  "file-save": async () => (await saveProject(false)) === true,
  "file-save-as": async () => (await saveProject(true)) === true,
  async "file-print"() {
    await printPresentationContent();
    return true;
  },
  "file-export": () => openExportDialog(),
  "history-undo": () => historyKey(undo),
  "history-redo": () => historyKey(redo),
  "history-show"() {
    toggleHistoryPopover();
    return true;
  },
  "compress-all-pictures": () => compressAllPictures(),
  "compress-selected-picture": () => compressSelectedPicture(),
  "project-settings"() {
    openPresentationSetup();
    return undefined;
  },
  "file-about"() {
    const about = window.TarvoAbout;
    if (about && typeof about.open === "function") about.open();
    return true;
  },
  "toggle-theme"() {
    toggleUiTheme();
    return undefined;
  },
  async preview(payload) {
    await startPreview(payload.fromCurrent === true);
    return undefined;
  },
  "fit-canvas"(payload) {
    editorSeams.fitCanvasToWindow({ stable: payload.stable === true });
    return undefined;
  },
  // The host offers no full-screen query, so the state is only announced again.
  "full-screen"() {
    editorSeams.notifyRibbonState();
    return false;
  },
  layer(payload) {
    const action = documentText(payload.action);
    if (action === "front" || action === "back") {
      moveLayerExtreme(action === "front");
    } else if (action === "forward" || action === "backward") {
      moveLayer(action === "forward" ? 1 : -1);
    }
    return undefined;
  },
  align(payload) {
    alignSelected(payload.mode);
    return undefined;
  },
  distribute(payload) {
    distributeSelected(payload.axis);
    return undefined;
  },
  group() {
    groupSelected();
    return undefined;
  },
  ungroup() {
    ungroupSelected();
    return undefined;
  },
  rotate(payload) {
    rotateSelected(ruleNumber(payload.delta, 0) || 90);
    return undefined;
  },
  flip(payload) {
    flipSelected(payload.axis === "y" ? "y" : "x");
    return undefined;
  },
  boolean(payload) {
    applyBooleanPathOperation(documentText(payload.operation));
    return undefined;
  },
  "editor-aid"(payload) {
    toggleEditorAid(payload.kind === "grid" ? "grid" : "rulers");
    return notifiedTrue();
  },
  "toggle-snapping"() {
    toggleSnappingMaster();
    return notifiedTrue();
  },
  "snap-option"(payload) {
    const option = documentText(payload.option);
    if (["grid", "objects", "guides"].includes(option)) toggleSnapFromToolbar(option);
    return undefined;
  },
};

// Answers a promise of the command's result; unknown names answer undefined.
async function handleDesktopMenuCommand(command, payload = {}) {
  const name = typeof command === "string" ? command : "";
  if (!Object.prototype.hasOwnProperty.call(EDITOR_COMMANDS, name)) return undefined;
  const args = ruleIsRecord(payload) ? payload : {};
  if (presentationProtected() && !commandAllowedWhileProtected(name, args)) {
    editorSeams.showToast(ruleText("presentationProtected", "Presentation is protected."), "error");
    return false;
  }
  return EDITOR_COMMANDS[name](args);
}

function workspaceAllowsTool(tool) {
  return SLIDES_EDITOR_TOOLS.includes(tool);
}

// ---- helpers

function commandAllowedWhileProtected(name, payload) {
  if (name === "edit") return EDIT_ACTIONS_WHILE_PROTECTED.includes(documentText(payload.action));
  return COMMANDS_WHILE_PROTECTED.has(name);
}

function notifiedTrue() {
  editorSeams.notifyRibbonState();
  return true;
}

function editMenuCommand(action) {
  handleEditMenuCommand(action);
  return notifiedTrue();
}

// Runs the operation on the primary selected object when it is a text; false otherwise.
function withPrimaryText(operation) {
  const object = selectedObject();
  if (!object || object.type !== "text") return false;
  return operation(object) === true;
}

// A menu opened 4 px below the object's left bottom corner on the canvas, else at the window centre.
function contextMenuEventBelow(object) {
  const view = canvasViewOf(object.id);
  const box = view ? view.getBoundingClientRect() : null;
  const point = box ? { clientX: box.left, clientY: box.bottom + 4 } : { clientX: window.innerWidth / 2, clientY: window.innerHeight / 2 };
  return { ...point, preventDefault() {}, stopPropagation() {} };
}

// The current slide takes the document's first layout, its placeholder objects bound and moved into place.
function applyFirstLayoutToCurrentSlide() {
  const slide = currentSlide();
  const layouts = Array.isArray(project.presentationLayouts) ? project.presentationLayouts : [];
  const layout = layouts.find((entry) => entry && documentText(entry.name));
  if (!slide || !layout) return false;
  slide.layoutName = layout.name;
  bindSlidePresentationObjectsToLayout(slide, layout.name, { reposition: true });
  commitHistory();
  editorSeams.renderAll();
  return notifiedTrue();
}

function slideTransitionField(kind, value) {
  return applyRibbonSlideTransition(kind, value);
}

// Master page commands act on the master the current slide uses.
async function onSlideMaster(operation) {
  const master = assignedMasterPage(currentSlide()) || defaultMasterPage();
  if (master) setActiveMasterPage(master.id);
  await operation();
  return notifiedTrue();
}

function openSlideMaster(scope) {
  const master = assignedMasterPage(currentSlide());
  if (!master) return false;
  if (layoutCanvasEditMode) setLayoutCanvasEditMode(false);
  editSelectedMasterPage(scope, master.id);
  return notifiedTrue();
}

function returnToSlideEditing() {
  finishDirectObjectEditBeforeSelection();
  if (layoutCanvasEditMode) setLayoutCanvasEditMode(false);
  enterScope("slide");
  clearSelection();
  editorSeams.renderAll();
  return notifiedTrue();
}

function ribbonTextProperty(property, value) {
  applyRibbonTextProperty(property, value);
  return true;
}

function ribbonTextToggle(property, on, off) {
  toggleRibbonTextProperty(property, on, off);
  return true;
}

function inlineRichTextCommand(command) {
  if (!inlineTextEditId) return false;
  stampInlineHistoryBase();
  runRichTextCommand(command);
  commitInlineFormatMutation(command, false);
  return true;
}

function inlineListCommand(command) {
  if (!inlineTextEditId) return false;
  stampInlineHistoryBase();
  runRichTextListCommand(command);
  commitInlineFormatMutation(command, false);
  return true;
}

function objectLineProperty(kind, value) {
  applyRibbonObjectLineProperty(kind, value);
  return true;
}

function shadowDetail(kind, value) {
  return applyRibbonObjectShadowDetail(kind, value);
}

function effectDetail(kind, value) {
  return applyRibbonObjectEffectDetail(kind, value);
}

function objectAnimationField(phase, field, value) {
  return applyRibbonObjectAnimation(phase, field, value) === true;
}

function motionPathField(field, value) {
  return applyRibbonMotionPathField(field, value);
}

function mediaFlag(key) {
  return toggleSelectedMediaFlag(key);
}

// The tool and insert commands: select, the drawing tools, the path tools, or an object made at once.
async function chooseTool(type, options, { insert = false } = {}) {
  if (type === "select" && !insert) {
    cancelDrawnPath();
    setActiveTool("select");
    updateToolUi();
    renderSelectionAfterChange();
    return notifiedTrue();
  }
  if (DRAWING_TOOLS.includes(type)) {
    if (!activatePrimitiveDrawingTool(type, options)) return false;
    return notifiedTrue();
  }
  if (PATH_TOOLS.includes(type)) {
    cancelDrawnPath();
    finishDirectObjectEditBeforeSelection();
    setActiveTool(type);
    clearSelection();
    renderSelectionAfterChange();
    return notifiedTrue();
  }
  // A type the workspace does not know, or a picture picker closed without a file, inserts nothing.
  if (!(await createObject(type, options))) return false;
  requestAnimationFrame(() => editorSeams.refreshRulers());
  return notifiedTrue();
}

function cancelDrawnPath() {
  cancelPathDraft();
}
