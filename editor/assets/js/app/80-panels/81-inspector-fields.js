// The type-specific groups of the inspector: for each object type the fields of its Line, Content and
// Appearance groups, then Effects, Interaction and Accessibility for every type. Each control names
// the object field it edits (`data-prop`, a dot path) and shows its default when the field is unset.
// Groups are built as elements, every document text set as text.

const TRANSPARENT_COLOR_PATHS = Object.freeze(new Set(["style.fill", "style.background", "style.cardBackground", "style.trackColor",
  "style.gradientColor1", "style.gradientColor2", "style.gradientColorMid", "style.headerBackground", "state.fill"]));
const TEXT_ALIGNS = Object.freeze(["left", "center", "right"]);
const PROPERTY_GROUP_ORDER = Object.freeze([["line", "object.line.v2", true, "line", "Line"],
  ["content", "object.content", true, "content", "Content"], ["appearance", "object.appearance", true, "appearance", "Appearance"],
  ["effects", "object.effects", false, "effects", "Effects"], ["interaction", "object.interaction", false, "interaction", "Interaction"],
  ["accessibility", "object.accessibility", false, "accessibility", "Accessibility"]]);

// Field descriptors: [path, kind, options]; kind "color", "number", "select", "text", "textarea", "check",
// "font", or a widget ("fill", "corners", "button", "hint", "poster", "captions", "markup").
const num = (path, def, min, max, step = 1) => [path, "number", { def, min, max, step }];
const color = (path, def) => [path, "color", { def }];
const choice = (path, values, def, labels) => [path, "select", { values, def, labels }];
const lineStyle = () => choice("style.lineStyle", LINE_STYLES, "solid");
const MEDIA_RATES = Object.freeze(["0.5", "0.75", "1", "1.25", "1.5", "2"]);

function objectPropertyGroups(object) {
  const style = object.style || {};
  const content = object.content || {};
  const typography = typographyDefaults();
  const projectColor = normalizeHexColor(project.settings.projectColor, "#f5840b");
  const groups = { line: [], content: [], appearance: [], effects: [], interaction: [], accessibility: [] };
  const corners = (fallback) => ["corners", "corners", { fallback }];
  switch (object.type) {
    case "text":
      groups.content.push(["convertToCurves", "button", { action: "convert-curves" }]);
      // The text appearance fields come as escaped markup from the text properties.
      groups.appearance.push(["textAppearance", "markup", { html: editorSeams.textAppearanceHtml(object) }]);
      break;
    case "formula":
      groups.content.push(["content.latex", "textarea", { rows: 6, spell: false }], ["formulaHelp", "hint", {}]);
      if (content.mathError) groups.content.push(["formulaInvalid", "hint", { text: `${ruleText("formulaInvalid", "Invalid LaTeX formula")}: ${content.mathError}` }]);
      groups.appearance.push(color("style.color", "#17202a"), num("style.fontSize", 40, 10, 200),
        choice("style.textAlign", TEXT_ALIGNS, "center"), choice("style.verticalAlign", VERTICAL_ALIGNMENTS, "center"));
      break;
    case "shape":
      groups.content.push(choice("content.shapeType", SHAPE_TYPES, "rectangle", (type) => (type === "arrow-right" ? "arrowRight" : type)));
      groups.appearance.push(["fill", "fill", { fallback: "#e8eef2", image: true }], color("style.borderColor", "#667085"),
        num("style.borderWidth", 1, 0, 30), lineStyle());
      if (content.shapeType === "rectangle") groups.appearance.push(corners(0));
      break;
    case "path": {
      const boolean = content.pathKind === "boolean" || content.pathKind === "compound";
      groups.content.push(["pathKind", "hint", { text: content.pathKind === "freehand" ? ruleText("freehand", "Freehand")
        : boolean ? ruleText("booleanPath", "Boolean path") : ruleText("bezier", "Bézier") }]);
      if (!boolean) groups.content.push(["content.closed", "check", { def: false }]);
      groups.content.push(["editNodes", "button", { action: "edit-nodes", label: pathEditId === object.id ? "finishNodeEditing" : "editNodes" }]);
      if (boolean) groups.content.push(["booleanPathHelp", "hint", {}]);
      if (content.closed === true || boolean) groups.appearance.push(["fill", "fill", { fallback: "#e8eef2", image: true }]);
      groups.line.push(color("style.borderColor", "#667085"), num("style.borderWidth", 3, 0, 40), lineStyle());
      break;
    }
    case "flowchart":
      groups.content.push(choice("content.flowType", FLOWCHART_TYPES, "process", (type) => ({ process: "flowProcess", decision: "flowDecision",
        terminator: "flowStartEnd", data: "flowData", document: "flowDocument", database: "flowDatabase" })[type]),
      ["content.text", "text", { def: ruleText("flowProcess", "Process") }], ["flowchartHelp", "hint", {}]);
      groups.appearance.push(["fill", "fill", { fallback: "#ffffff", image: false }], color("style.borderColor", "#667085"),
        num("style.borderWidth", 2, 0, 30), ["style.fontFamily", "font", { def: typography.fontFamily }], color("style.color", "#17202a"),
        num("style.fontSize", 22, 8, 120), choice("style.fontWeight", ["400", "500", "600", "700", "800"], "600"),
        choice("style.textAlign", TEXT_ALIGNS, "center"));
      break;
    case "connector": {
      const ends = activeObjects().filter((entry) => entry.id !== object.id && !objectKinds.kindCan(entry, "gluesEnds"));
      const endChoice = (path) => [path, "select", { values: ["", ...ends.map((entry) => entry.id)], def: "",
        texts: [ruleText("none", "None"), ...ends.map((entry) => historyObjectName(entry))] }];
      groups.content.push(endChoice("content.fromId"), endChoice("content.toId"), choice("content.routing", ["straight", "elbow"], "straight"),
        ["connectorHelp", "hint", {}]);
      groups.line.push(color("style.color", "#667085"), num("style.lineWidth", 3, 1, 40), lineStyle(),
        choice("style.startMarker", ["none", "arrow"], "none"), choice("style.endMarker", ["none", "arrow"], "arrow"));
      break;
    }
    case "line":
      groups.line.push(color("style.color", "#667085"), num("style.lineWidth", 3, 1, 40), lineStyle(),
        choice("style.startMarker", LINE_MARKERS, "none"), choice("style.endMarker", LINE_MARKERS, "none"));
      break;
    case "image": {
      const manual = imageCropIsManual(object);
      groups.content.push(["content.alt", "text", { def: "" }], ["replaceMedia", "button", { action: "replace-media" }]);
      groups.appearance.push(["style.objectFit", "select", { values: ["cover", "contain", "fill"], def: "contain", labels: (fit) => (fit === "fill" ? "stretch" : fit), disabled: manual }]);
      if (manual) groups.appearance.push(["fitDisabledDuringManualCrop", "hint", {}]);
      groups.appearance.push(["cropImage", "button", { action: "crop" }]);
      if (manual) groups.appearance.push(["resetCropToAutoFit", "button", { action: "reset-crop" }]);
      groups.appearance.push(choice("style.imageMask", IMAGE_MASKS, "none"));
      if (style.imageMask === "rounded") groups.appearance.push(num("style.maskRadius", 24, 0, 1000));
      groups.appearance.push(color("style.borderColor", "#667085"), num("style.borderWidth", 0, 0, 40), lineStyle());
      if (!style.imageMask || style.imageMask === "none") groups.appearance.push(corners(0));
      else if (style.imageMask === "rounded") groups.appearance.push(corners(ruleNumber(style.maskRadius, 24)));
      break;
    }
    case "table":
      groups.content.push(num("content.rows", 3, 1, 30), num("content.columns", 3, 1, 12), ["content.headerRow", "check", { def: true }], ["tableHelp", "hint", {}]);
      groups.appearance.push(color("style.background", "#ffffff"), color("style.headerBackground", "#eef4f1"), color("style.color", "#17202a"),
        color("style.headerColor", normalizeHexColor(style.color, "#17202a")), color("style.borderColor", "#cfd8d3"), num("style.borderWidth", 1, 0, 12),
        ["style.fontFamily", "font", { def: typography.fontFamily }], num("style.fontSize", 18, 8, 80), choice("style.textAlign", TEXT_ALIGNS, "left"),
        num("style.cellPadding", 10, 0, 40), lineStyle(), corners(6));
      break;
    case "web":
      groups.content.push(["content.url", "text", { def: "https://", placeholder: "https://" }], ["editWebAddress", "button", { action: "edit-web" }]);
      groups.appearance.push(color("style.borderColor", "#cfd8d3"), num("style.borderWidth", 1, 0, 40), corners(6));
      break;
    case "video":
    case "audio": {
      const video = objectKinds.kindCan(object, "playsVideo");
      if (video) groups.content.push(["content.videoUrl", "text", { def: "" }]);
      groups.content.push(["content.autoplay", "check", { def: false }], ["content.loop", "check", { def: false }]);
      if (video) groups.content.push(["content.muted", "check", { def: false }]);
      for (const key of ["controls", "showSeek", "showDuration", "showVolume"]) groups.content.push([`content.${key}`, "check", { def: true }]);
      groups.content.push(num("content.volume", 100, 0, 100), ["content.playbackRate", "select", { values: MEDIA_RATES, def: "1", texts: MEDIA_RATES.map((rate) => `${rate}\u00d7`) }],
        num("content.startTime", 0, 0, 86400, 0.1), num("content.endTime", 0, 0, 86400, 0.1), ["endTimeHelp", "hint", {}],
        choice("content.preload", ["metadata", "auto", "none"], "metadata"));
      if (video) groups.content.push(["poster", "poster", {}]);
      groups.content.push(["replaceMedia", "button", { action: "replace-media" }]);
      if (video) groups.appearance.push(["style.objectFit", "select", { values: ["contain", "cover", "fill"], def: "contain", labels: (fit) => (fit === "fill" ? "stretch" : fit) }]);
      groups.appearance.push(color("style.background", video ? "#111820" : "#ffffff"), color("style.color", video ? "#ffffff" : "#344054"),
        color("style.fill", projectColor), color("style.trackColor", video ? "#65716d" : "#dbe7e2"), color("style.controlColor", "#ffffff"),
        num("style.radius", 8, 0, 100), color("style.borderColor", video ? "#2f3a40" : "#c8d0d8"), num("style.borderWidth", video ? 0 : 1, 0, 20));
      break;
    }
    default:
      break;
  }
  groups.effects.push(choice("style.effectShadow", ["none", "soft", "medium", "strong"], "none"));
  if (!objectKinds.kindCan(object, "isPicture")) groups.effects.push(num("style.blur", 0, 0, 40, 0.5));
  groups.effects.push(choice("style.blendMode", BLEND_MODES, "normal"));
  groups.interaction.push(["cursor", "select", { values: ["", "default", "pointer", "text", "crosshair", "move", "help", "not-allowed", "grab"], def: "",
    labels: (value) => value || "auto" }], ["tooltip", "text", { def: "" }], choice("tooltipPosition", ["top", "bottom", "left", "right"], "top"), ["interactionHelp", "hint", {}]);
  groups.accessibility.push(["accessibility.label", "text", { def: "" }], ["accessibility.description", "text", { def: "" }],
    choice("accessibility.role", ["auto", "heading1", "heading2", "heading3", "heading4", "heading5", "heading6", "region", "image", "button"], "auto"),
    ["accessibility.decorative", "check", { def: false }], ["focusable", "check", { def: false }], num("tabOrder", 0, 0, 9999));
  if (objectKinds.kindCan(object, "playsMedia")) groups.accessibility.push(["accessibility.transcript", "textarea", { rows: 5 }], ["transcriptHelp", "hint", {}]);
  if (objectKinds.kindCan(object, "playsVideo")) groups.accessibility.push(["captions", "captions", {}]);
  groups.accessibility.push(["accessibilityHelp", "hint", {}]);
  return groups;
}

// A value at a dot path, or undefined.
function readObjectPath(object, path) {
  return path.split(".").reduce((node, key) => (ruleIsRecord(node) ? node[key] : undefined), object);
}

// Writes a value at a dot path, creating missing intermediate objects.
function writeObjectPath(object, path, value) {
  const keys = path.split(".");
  let node = object;
  for (const key of keys.slice(0, -1)) {
    if (!ruleIsRecord(node[key])) node[key] = {};
    node = node[key];
  }
  node[keys.at(-1)] = value;
}
