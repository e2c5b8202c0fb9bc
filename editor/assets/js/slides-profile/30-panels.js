// What each panel holds: its groups in order and every control with its command and payload.

const c = (form, key, icon, command, payload, extra = {}) => ({ form, key, icon, command, payload, ...extra });
const controls = (specs) => specs.map((spec) => commandControl(spec));

const RIBBON_TABS = Object.freeze([
  { key: "file", caption: "file", fallback: "File" },
  { key: "home", caption: "home" },
  { key: "insert", caption: "insert" },
  { key: "draw", caption: "drawTab" },
  { key: "slide", caption: "slide" },
  { key: "animations", caption: "animations" },
  { key: "arrange", caption: "arrange" },
  { key: "view", caption: "view" },
  { key: "masterSlide", caption: "masterSlide", fallback: "Master Slide", contextual: true },
  { key: "object", caption: "object", fallback: "Object", contextual: true },
  { key: "image", caption: "image", fallback: "Picture", contextual: true },
  { key: "media", caption: "media", fallback: "Media", contextual: true },
]);

const ANIMATION_EFFECTS = Object.freeze([["fade", "fade"], ["slide-up", "slideUp"], ["slide-down", "slideDown"],
  ["slide-left", "slideLeftAnimation"], ["slide-right", "slideRightAnimation"], ["zoom", "zoomAnimation"],
  ["rotate", "rotateAnimation"], ["grow", "growAnimation"], ["spin", "spinAnimation"], ["float", "floatAnimation"],
  ["bounce", "bounceAnimation"]]);
const FLOW_TYPES = Object.freeze([["process", "shape-rectangle"], ["decision", "shape-diamond"], ["terminator", "shape-oval"],
  ["data", "shape-parallelogram"], ["document", "file-text"], ["database", "database"]]);
const ARROW_CAPTIONS = Object.freeze({ "arrow-right": "arrowRight", "arrow-left": "arrowLeft", "arrow-up": "arrowUp",
  "arrow-down": "arrowDown" });

const ORDER_SPECS = [c("icon", "bringFront", "layers-arrow-up", "layer", { action: "front" }),
  c("icon", "bringForward", "layer-arrow-up", "layer", { action: "forward" }),
  c("icon", "sendBack", "layers-arrow-down", "layer", { action: "back" }),
  c("icon", "sendBackward", "layer-arrow-down", "layer", { action: "backward" })];
const ALIGN_SPECS = [["alignLeft", "left", "left"], ["alignCenter", "center", "center"], ["alignRight", "right", "right"],
  ["alignTop", "top", "top"], ["alignMiddle", "middle", "middle"], ["alignBottom", "bottom", "bottom"]]
  .map(([key, icon, mode]) => c("icon", key, `object-align-${icon}`, "align", { mode }));
const TRANSFORM_SPECS = [c("icon", "rotateLeft", "rotate-ccw", "rotate", { delta: -90 }),
  c("icon", "rotateRight", "rotate-cw", "rotate", { delta: 90 }),
  c("icon", "flipHorizontal", "flip-horizontal-2", "flip", { axis: "x" }),
  c("icon", "flipVertical", "flip-vertical-2", "flip", { axis: "y" })];
const BOOLEAN_SPECS = ["union", "subtract", "intersect", "exclude"].map((operation) =>
  c("icon", `boolean${operation[0].toUpperCase()}${operation.slice(1)}`, `squares-${operation === "union" ? "unite" : operation}`,
    "boolean", { operation }));
const asForm = (specs, form) => specs.map((spec) => ({ ...spec, form }));

function historyGroup() {
  return ribbonGroup({ key: "history", compact: true, controls: controls([
    c("command", "undo", "undo-2", "history-undo"), c("command", "redo", "redo-2", "history-redo")]) });
}

function filePanel() {
  const file = (key, icon, command, extra = {}) => c("file", key, icon, command, undefined,
    { attributes: { "data-file-glyph": icon, ...(extra.attributes || {}) }, ...extra });
  return [
    { key: "file", compact: true, controls: [commandControl(file("newProject", "file-plus", "file-new")),
      openSplit(file("openProject", "folder-open", "file-open", { attributes: { "data-tarvo-no-caret": "1" } })), ...controls([      file("save", "save", "file-save"), file("saveAs", "save", "file-save-as"),
        file("print", "printer", "file-print"), file("export", "share-2", "file-export")])] },
    { key: "project", label: "presentation", controls: controls([file("properties", "sliders-horizontal", "project-settings")]) },
    { key: "pictures", controls: controls([file("compressPictures", "image", "compress-all-pictures")]) },
    { key: "appearance", controls: [commandControl(file("darkMode", "moon", "toggle-theme", { classes: ["office-theme-toggle"] })),
      languageMenu(), commandControl(file("settings", "settings-2", "", { attributes: { "data-tarvo-office-settings-open": "" } }))] },
    { key: "evidence", label: "evidenceGroup", controls: controls([file("evidenceOfAuthorship", "shield-check", "",
      { attributes: { "data-tarvo-zunda-evidence-open": "", "aria-haspopup": "dialog" } })]) },
    { key: "help", controls: controls([file("about", "circle-help", "file-about")]) },
  ];
}

function homePanel() {
  const lineHeights = [["oneLine", 1], ["oneHalfLines", 1.5], ["twoLines", 2], ["twoHalfLines", 2.5], ["threeLines", 3]];
  const styleTiles = [["normal"], ["title"], ["heading1", "Heading 1"], ["heading2", "Heading 2"]].map(([styleId, fallback]) =>
    c("tile", styleId, "", "text-style-apply", { kind: "paragraph", styleId }, { fallback, attributes: { "data-style": styleId } }));
  return [
    { key: "clipboard", compact: true, controls: [
      menuControl({ form: "command", key: "paste", icon: "clipboard-paste", menu: "home-paste", classes: ["primary-command"],
        attributes: { "data-tarvo-command": "paste" } }, [c("item", "paste", "clipboard-paste", "edit", { action: "paste" })]),
      ...controls([c("icon", "cut", "scissors", "edit", { action: "cut" }), c("icon", "copy", "copy", "edit", { action: "copy" }),
        c("command", "formatPainter", "paint-roller", "format-painter")])] },
    { key: "font", compact: true, controls: [fontFamilyList(),
      fontSizeInput(), ...controls([
      c("icon", "growFont", "a-arrow-up", "text-font-size-delta", { delta: 1 }, { fallback: "Grow font" }),
      c("icon", "shrinkFont", "a-arrow-down", "text-font-size-delta", { delta: -1 }, { fallback: "Shrink font" })]),
    menuControl({ form: "icon", key: "changeCase", icon: "case-sensitive", menu: "text-change-case", fallback: "Change case",
      attributes: { "data-tarvo-command": "changeCase" } }, [["lowercase", "lowercase"], ["uppercase", "uppercase"],
      ["capitalizeEachWord", "capitalize"]].map(([key, value]) => c("item", key, "", "text-change-case", { value }))),
    ...controls([["B", "text-bold", "bold"], ["I", "text-italic", "italic"], ["U", "text-underline", "underline"],
      ["S", "text-strike", "strike"]].map(([text, command, state]) =>
      c("toggle", state, "", command, undefined, { text, attributes: { "data-format-state": state, "aria-label": translate(state) } }))),
    ...controls([c("icon", "subscript", "subscript", "text-subscript"), c("icon", "superscript", "superscript", "text-superscript"),
      c("icon", "clearFormatting", "remove-formatting", "text-clear-formatting")]),
    colorField("text-color", "#000000", [textColorGlyph()], { attributes: { "aria-label": translate("textColor", "Text color"),
      "data-i18n-aria-label": "textColor" } }),
    colorField("text-highlight-color", "#fff200", [iconNode("highlighter")], { attributes: { class: "requires-inline-text", "aria-label": translate("highlightColor", "Highlight color"),
        "data-i18n-aria-label": "highlightColor" } })] },
    { key: "paragraph", controls: [...controls([["alignLeftText", "left"], ["alignCenterText", "center"],
      ["alignRightText", "right"], ["justify", "justify"]].map(([key, value]) =>
      c("icon", key, `align-${value}`, "text-align", { value }))),
    menuControl({ form: "icon", key: "lineSpacing", icon: "list-chevrons-up-down", menu: "line-height" }, [
      c("item", "", "", "text-line-height", { value: 1 }, { text: lastLineHeightCaption(1),
        attributes: { "data-line-height-last": "", "data-line-height-value": "last" } }),
      ...lineHeights.map(([key, value]) => c("item", key, "", "text-line-height", { value }, { attributes: { "data-line-height-value": value } })),
      c("item", "more", "", "text-line-height-more")]),
    ...controls([["alignTop", "top", "flex-start"], ["alignMiddle", "middle", "center"], ["alignBottom", "bottom", "flex-end"]]
      .map(([key, icon, value]) => c("icon", key, `align-v-${icon}`, "text-vertical-align", { value }))),
    menuControl({ form: "icon", key: "columns", icon: "columns-3", menu: "text-columns" }, [1, 2, 3, 4, 5, 6, 7, 8].map((value) =>
      c("item", "", "columns-3", "text-columns", { value }, { text: `${value} ${translate(value === 1 ? "column" : "columns")}` })))] },
    { key: "list", controls: controls([c("icon", "bulletedList", "list", "text-list", { kind: "unordered" }),
      c("icon", "numberedList", "list-ordered", "text-list", { kind: "ordered" }),
      c("icon", "decreaseIndent", "list-indent-decrease", "text-indent", { direction: "out" }),
      c("icon", "increaseIndent", "list-indent-increase", "text-indent", { direction: "in" })]) },
    { key: "styles", compact: true, controls: [...controls(styleTiles),
      menuControl({ form: "icon", key: "moreStyles", icon: "chevron-down", menu: "home-more-styles", noCaret: true },
        [element("div", "slidora-more-styles", { "data-slidora-more-styles": "" })]),
      commandControl(c("command", "manageStyles", "sliders-horizontal", "text-styles-manage"))] },
    { key: "editing", compact: true, controls: controls([c("command", "find", "search", "search"),
      c("command", "replace", "arrow-right-left", "replace"), c("command", "goTo", "panel-top", "go-to"),
      c("command", "selectAll", "mouse-pointer-2", "select-all")]) },
  ];
}

function shapeGalleryItems() {
  const graphics = window.TarvoGraphics;
  const kinds = graphics ? graphics.shapeMenuItems() : [];
  return kinds.map((item) => {
    const kind = typeof item === "string" ? item : String(item.kind || item.type || item.id || "");
    const button = commandControl(c("item", ARROW_CAPTIONS[kind] || kind, "", "insert-object", { type: "shape", options: { shapeType: kind } }));
    const preview = element("span", "tarvo-shape-preview", { "aria-hidden": "true" });
    preview.innerHTML = graphics.shapeSvgMarkup(kind, { stroke: "currentColor", strokeWidth: 1, fill: "none", svgClass: "tarvo-shape-preview-svg" });
    button.prepend(preview);
    return button;
  }).filter((button) => button.getAttribute("data-shape-type"));
}

function insertPanel() {
  const insert = (key, icon, type) => c("large", key, icon, "insert-object", { type });
  // The tool buttons: each shows itself pressed while its tool is on.
  const tool = (key, icon, type) => c("large", key, icon, "tool", { type }, { classes: ["tool"], attributes: { "data-tool": type } });
  const table = commandControl(c("large", "table", "table-2", "", undefined, { attributes: {
    "data-slides-table-picker": "1", "aria-haspopup": "dialog", "data-tarvo-command": "table" } }));
  return [
    { key: "selection", controls: controls([tool("select", "mouse-pointer-2", "select")]) },
    { key: "text", controls: controls([insert("text", "square-dashed-text", "text")]) },
    { key: "shape", controls: [
      menuControl({ form: "large", key: "shape", icon: "shapes", menu: "insert-shape", attributes: { "data-tarvo-command": "shape" } },
        shapeGalleryItems()),
      menuControl({ form: "large", key: "flowchart", icon: "git-branch", menu: "insert-flowchart" }, FLOW_TYPES.map(([flowType, icon]) =>
        c("small", flowType, icon, "insert-object", { type: "flowchart", options: { flowType } })))] },
    { key: "line", controls: controls([insert("line", "minus", "line"), insert("connector", "route", "connector"),
      tool("bezier", "pen-tool", "pen"), tool("freehand", "pencil", "freehand")]) },
    { key: "media", controls: controls([insert("image", "image", "image"), insert("video", "video", "video"),
      insert("audio", "audio-lines", "audio"), c("large", "record", "circle-dot", "record-media")]) },
    { key: "content", controls: [table, ...controls([insert("chart", "chart-column", "chart"), insert("formula", "sigma", "formula")])] },
    { key: "links", controls: controls([c("large", "insertLink", "link", "insert-link"), c("large", "webPage", "globe", "web-page"),
      c("large", "qrCode", "qr-code", "qr-code"), c("large", "barcode", "scan-barcode", "barcode")]) },
  ];
}

function drawPanel() {
  return [{ key: "inkTools", controls: controls([["inkSelect", "mouse-pointer-2", "select"], ["inkPen", "pencil", "pen"],
    ["inkMarker", "highlighter", "marker"], ["inkEraser", "eraser", "eraser"]].map(([key, icon, value]) =>
    c("large", key, icon, "ink-tool", { value }))) },
  { key: "inkStyle", controls: [inkColorField()] }];
}

function inkColorField() {
  const caption = element("span", "ribbon-field-caption", { "data-i18n": "inkColor" });
  caption.textContent = translate("inkColor", "Color");
  return fieldStack([caption, colorField("ink-color", "#2563eb", [], { attributes: { id: "inkColorInput",
    "aria-label": caption.textContent, "data-i18n-aria-label": "inkColor" } })]);
}

function slidePanel() {
  const recordingActions = element("div", ["slidora-recording-actions", "hidden"], { "data-recording-playback": "" });
  recordingActions.append(...controls([c("small", "playRecording", "tv-minimal-play", "play-recording"),
    c("small", "deleteRecording", "trash-2", "delete-recording")]));
  return [
    { key: "transition", controls: [commandControl(c("large", "preview", "play", "slide-transition-preview")), transitionGallery(),
      fieldStack([numberField("slide-transition-duration", [0.05, 10, 0.05, 0.35], "durationSeconds", "Duration (s)"),
        numberField("slide-auto-advance", [0, 3600, 0.5, 0], "autoAdvance", "Auto advance (s)")]),
      commandControl(c("small", "applyTransitionToAll", "copy", "slide-transition-apply-all"))] },
    { key: "background", controls: colorTriggerField("slide-background-color", "slide-background", "background", "#ffffff", {
      "data-color-gradient-command": "slide-background-gradient", "data-color-picture-command": "slide-background-image",
      "data-color-remove-command": "slide-background-remove-image" }) },
    { key: "layout", controls: [menuControl({ form: "large", key: "layout", icon: "layout-template", menu: "slide-layout-slide" },
      [element("div", "office-layout-gallery", { "data-layout-gallery": "" }),
        ...controls([c("small", "newLayout", "plus", "slide-layout-new"), c("small", "editLayout", "layout-template", "slide-layout-edit-canvas")])]),
    hiddenLayoutList()] },
    { key: "masterSlide", controls: controls([c("large", "masterSlide", "slidora-master", "slide-master-open")]) },
    { key: "notes", controls: controls([c("large", "speakerNotes", "notebook-pen", "slide-notes-toggle"),
      c("large", "comment", "message-square", "comment-add"), c("large", "presenterView", "presentation", "presenter-view")]) },
    { key: "recording", controls: [commandControl(c("large", "recordPresentation", "slidora-record", "record-presentation")), recordingActions] },
  ];
}

function hiddenLayoutList() {
  const list = selectField("slide-layout", "layout", "Layout");
  list.classList.add("hidden");
  list.setAttribute("tabindex", "-1");
  list.setAttribute("aria-hidden", "true");
  return list;
}

// Duration and delay of one animation kind: [duration range, delay range].
function animationTimingFields(prefix, initialDuration) {
  return fieldStack([numberField(`${prefix}-duration`, [0.05, 20, 0.05, initialDuration], "durationSeconds", "Duration (s)"),
    numberField(`${prefix}-delay`, [0, 60, 0.05, 0], "delay", "Delay (s)")]);
}

function animationsPanel() {
  const effects = (way, command) => ANIMATION_EFFECTS.map(([value, key]) => c("item", key, way === "enter" ? "log-in" : "log-out",
    command, { value }, { attributes: { "data-animation-option": `${way}:${value}` } }));
  return [
    { key: "entrance", controls: [menuControl({ form: "large", key: "addEffect", icon: "log-in", menu: "animation-enter-gallery" },
      effects("enter", "animation-enter-type")), animationTimingFields("animation-enter", 0.5)] },
    { key: "exitAnimation", controls: [menuControl({ form: "large", key: "addEffect", icon: "log-out", menu: "animation-exit-gallery" },
      effects("exit", "animation-exit-type")), animationTimingFields("animation-exit", 0.35)] },
    { key: "motionPath", controls: [commandControl(c("large", "drawMotionPath", "route", "animation-motion-path-edit")),
      fieldStack([selectField("animation-motion-path-curve", "motionPathCurve", "Path", [["smooth", "bezierPath", "Bezier"],
        ["linear", "linearPath", "Linear"]]), commandControl(c("small", "clearMotionPath", "trash-2", "animation-motion-path-clear"))]),
      animationTimingFields("animation-motion-path", 1)] },
    { key: "preview", controls: controls([c("large", "animationPane", "list-ordered", "animation-pane"),
      c("large", "preview", "play", "animation-preview")]) },
  ];
}

function arrangePanel() {
  return [
    { key: "arrange", columns: 2, controls: controls(ORDER_SPECS) },
    { key: "alignment", columns: 3, controls: controls(ALIGN_SPECS) },
    { key: "distribute", controls: controls([c("large", "distributeHorizontal", "object-distribute-horizontal", "distribute", { axis: "horizontal" }),
      c("large", "distributeVertical", "object-distribute-vertical", "distribute", { axis: "vertical" })]) },
    { key: "group", controls: controls([c("large", "group", "group", "group"), c("large", "ungroup", "ungroup", "ungroup")]) },
    { key: "transform", controls: controls(asForm(TRANSFORM_SPECS, "large")) },
    { key: "boolean", columns: 2, controls: controls(BOOLEAN_SPECS) },
  ];
}

function viewPanel() {
  const snapItems = [c("item", "toggleSnapping", "", "toggle-snapping", undefined, { attributes: { "data-snap-master-check": "" } }),
    element("div", "office-menu-separator", { role: "separator" }),
    ...["objects", "guides", "grid"].map((option) => c("item", `snapTo${option[0].toUpperCase()}${option.slice(1)}`, "",
      "snap-option", { option }, { attributes: { "data-snap-check": option } }))];
  return [{ key: "view", controls: [...controls([c("large", "rulers", "ruler", "toggle-rulers"),
    c("large", "grid", "grid-3x3", "editor-aid", { kind: "grid" })]),
  menuControl({ form: "large", key: "snapping", icon: "magnet", menu: "snapping" }, snapItems),
  ...controls([c("large", "objectBounds", "square-dashed", "object-bounds"), c("large", "linkedFrames", "cable", "linked-text-frames"),
    c("large", "layers", "layers-2", "layers-panel"), c("large", "fullScreen", "maximize", "full-screen")])] }];
}

function masterSlidePanel() {
  return [
    { key: "masterSlide", controls: [selectField("slide-master", "masterSlide", "Master slide", [["none", "noMaster", "None"]]),
      ...controls([c("small", "newMasterPage", "plus", "slide-master-new"),
      c("small", "duplicateMasterPage", "copy", "slide-master-duplicate"), c("small", "renameMasterPage", "pencil", "slide-master-rename"),
      c("small", "deleteMasterPage", "trash-2", "slide-master-delete")])] },
    { key: "editMaster", controls: controls([c("large", "editMaster", "panel-top", "slide-master-edit"),
      c("large", "keepAboveSlideContent", "layers-2", "slide-master-edit-top"),
      c("large", "done", "check", "slide-edit-slide", undefined, { classes: ["master-edit-done"] })]) },
  ];
}

function objectPanel() {
  const fill = colorTriggerField("fill-color", "object-fill", "fill", "#e8eef2", { "data-allow-transparent": "1",
    "data-color-gradient-command": "object-gradient", "data-color-picture-command": "object-fill-image" });
  return [
    { key: "objectFormatting", controls: [...fill, ...objectFormattingSections("object", ["line", "shadow", "effects"])] },
    { key: "arrange", columns: 2, controls: controls(ORDER_SPECS) },
    { key: "alignment", columns: 3, controls: controls(ALIGN_SPECS) },
    { key: "transform", columns: 2, controls: controls(TRANSFORM_SPECS) },
    { key: "edit", columns: 4, controls: controls([BOOLEAN_SPECS[0], BOOLEAN_SPECS[1], c("icon", "group", "group", "group"),
      c("icon", "ungroup", "ungroup", "ungroup"), BOOLEAN_SPECS[2], BOOLEAN_SPECS[3], c("icon", "duplicate", "copy", "duplicate")]) },
  ];
}

function imagePanel() {
  return [
    { key: "image", controls: controls([c("large", "replaceMedia", "replace", "media-replace-selected"),
      c("large", "cropImage", "crop", "image", { action: "crop" }), c("large", "imageAdjustments", "sliders-horizontal", "image", { action: "adjust" }),
      c("large", "compressPicture", "image", "compress-selected-picture")]) },
    { key: "line", controls: objectFormattingSections("image", ["line"]) },
    { key: "transform", controls: controls(asForm(TRANSFORM_SPECS, "large")) },
    { key: "objectShadow", controls: objectFormattingSections("image", ["shadow"]) },
  ];
}

function mediaPanel() {
  return [
    { key: "media", controls: controls([c("large", "replaceMedia", "replace", "media-replace-selected")]) },
    { key: "playback", controls: controls([c("small", "controls", "sliders-horizontal", "media-toggle-controls"),
      c("small", "autoplay", "play", "media-toggle-autoplay"), c("small", "loop", "repeat-2", "media-toggle-loop")]) },
  ];
}

const PANEL_BUILDERS = Object.freeze({ file: filePanel, home: homePanel, insert: insertPanel, draw: drawPanel, slide: slidePanel,
  animations: animationsPanel, arrange: arrangePanel, view: viewPanel, masterSlide: masterSlidePanel, object: objectPanel,
  image: imagePanel, media: mediaPanel });

function previewSplit() {
  const split = element("div", ["preview-split", "ribbon-preview-split"]);
  const preview = commandControl(c("icon", "preview", "play", "preview", { fromCurrent: false }));
  const menu = menuControl({ form: "icon", key: "previewOptions", icon: "chevron-down", menu: "preview-menu", noCaret: true },
    [c("item", "previewFromStart", "", "preview", { fromCurrent: false }), c("item", "previewFromHere", "", "preview", { fromCurrent: true })]);
  split.append(preview, menu);
  return split;
}
