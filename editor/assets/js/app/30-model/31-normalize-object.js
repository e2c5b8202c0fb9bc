// The object normaliser: turns any stored, pasted or template object into a `SlideObject` of one of
// the fourteen types with every common field in range. The per-type content and style rules are in
// the next fragment; this one holds the order of the steps and the fields every type shares.

const OBJECT_TYPE_SYNONYMS = Object.freeze({
  arrow: "line", "text-frame": "text", textframe: "text", textbox: "text", "text-box": "text", picture: "image", photo: "image",
});
const OBJECT_CURSORS = Object.freeze(["", "default", "pointer", "text", "crosshair", "move", "help", "not-allowed", "grab"]);
const OBJECT_TOOLTIP_POSITIONS = Object.freeze(["top", "bottom", "left", "right"]);
const OBJECT_MASTER_SCOPES = Object.freeze(["master", "masterTop", ""]);
const OBJECT_ACCESSIBILITY_ROLES = Object.freeze(["auto", "heading1", "heading2", "heading3", "heading4", "heading5", "heading6",
  "region", "image", "button"]);
const OBJECT_SHADOW_MODES = Object.freeze(["none", "soft", "medium", "strong", "custom"]);
const LINE_STYLES = Object.freeze(["solid", "dashed", "dotted"]);
const DRAWING_KIT_TYPES = Object.freeze(["shape", "line", "arrow", "connector", "text", "image"]);

// `context` (optional) carries the document values that object defaults depend on: { typography,
// projectColor, language }; without it they come from the document open in the editor.
function normalizeObject(raw, fallbackZ, context) {
  return normalizeOwnedObject(ruleIsRecord(raw) ? presentationCore().clone(raw) : {}, fallbackZ, context);
}

function normalizeMotionPathPoints(value) {
  const text = typeof value === "string" ? value : Array.isArray(value) ? value.join("\n") : documentText(value);
  const lines = [];
  for (const item of text.split(/[\r\n;]+/)) {
    const parts = item.split(",");
    if (parts.length < 2) continue;
    const x = presentationCore().round(motionNumber(parts[0]), 2);
    const y = presentationCore().round(motionNumber(parts[1]), 2);
    lines.push(`${x}, ${y}`);
  }
  return lines.join("\n");
}
function parseMotionPathPoints(text) {
  const source = normalizeMotionPathPoints(text);
  if (!source) return [];
  return source.split("\n").map((line) => {
    const [x, y] = line.split(",").map(Number);
    return { x, y };
  });
}

function serializeMotionPathPoints(points) {
  const round = (value) => presentationCore().round(ruleNumber(value, 0), 2);
  return (Array.isArray(points) ? points : []).map((point) => `${round(point && point.x)}, ${round(point && point.y)}`).join("\n");
}

function normalizeMotionPathAnimation(value) {
  const motion = ruleIsRecord(value) ? value : {};
  return {
    points: normalizeMotionPathPoints(motion.points),
    curve: motion.curve === "linear" ? "linear" : "smooth",
    duration: ruleClamp(ruleNumber(motion.duration, 1), 0.05, 20),
    delay: ruleClamp(ruleNumber(motion.delay, 0), 0, 60),
  };
}

// The normaliser's steps on an object the caller owns (a fresh copy): it is rebuilt in place.
function normalizeOwnedObject(source, fallbackZ, context) {
  const defaults = objectDefaultsContext(context);
  const storedType = source.type === null || source.type === undefined || source.type === "" ? "shape" : String(source.type).toLowerCase();
  let kitType = storedType;
  if (!presentationCore().isPresentationObjectType(storedType) && !OBJECT_TYPE_SYNONYMS[storedType]) kitType = "shape";
  const type = OBJECT_TYPE_SYNONYMS[kitType] || kitType;
  let object = source;
  let zSupplied = source.z !== undefined && source.z !== null && Number.isFinite(Number(source.z));
  if (DRAWING_KIT_TYPES.includes(kitType) || OBJECT_TYPE_SYNONYMS[kitType]) {
    const kit = drawingKit().normalizeObject({ ...source, type: kitType }, { defaultFontFamily: defaults.typography.fontFamily });
    if (kit) {
      object = Object.assign(source, kit);
      zSupplied = true;
    }
  }
  object.id = documentText(object.id) || ruleNewId("object");
  object.type = type;
  if (!ruleIsRecord(object.content)) object.content = {};
  if (!ruleIsRecord(object.style)) object.style = {};
  normalizeObjectEarly(object, defaults);
  normalizeObjectCommonFields(object, zSupplied ? object.z : fallbackZ);
  object.parentId = "";
  delete object.events;
  delete object.states;
  const link = normalizeActionLink(object.content.actionLink);
  if (link) object.content.actionLink = link;
  else delete object.content.actionLink;
  if (object.style.fontFamily !== undefined) object.style.fontFamily = normalizeFontFamilyName(object.style.fontFamily);
  normalizeObjectEffects(object.style);
  normalizeObjectLate(object, defaults);
  if (["shape", "path", "flowchart"].includes(type)) normalizeObjectFill(object);
  object.accessibility = normalizeObjectAccessibility(object.accessibility, defaults.language);
  object.animation = normalizeObjectAnimation(object.animation);
  // Handed on as a fresh object with a fresh style, keys in the same order: the dozens of keys the steps
  // above add one at a time leave the engine holding both as hash tables, which every serialising and
  // walking of the document (each history step) then pays for several times over.
  return { ...object, style: { ...object.style } };
}

// ---- helpers

function normalizeObjectCommonFields(object, zValue) {
  const type = object.type;
  const lineLike = objectKinds.kindCan(type, "isLineLike");
  const defaultHeight = type === "line" ? Math.max(1, ruleNumber(object.style.lineWidth, 3))
    : type === "connector" ? 10 : ["shape", "text", "image"].includes(type) ? 100 : 80;
  object.name = object.name === null || object.name === undefined ? type : documentText(object.name);
  object.x = ruleNumber(object.x, 100);
  object.y = ruleNumber(object.y, 100);
  object.width = Math.max(10, ruleNumber(object.width, lineLike ? 220 : 200));
  object.height = Math.max(type === "line" ? 1 : 10, ruleNumber(object.height, defaultHeight));
  object.z = ruleNumber(zValue, 1);
  object.rotation = type === "connector" ? 0 : ruleNumber(object.rotation, 0);
  object.opacity = ruleClamp(ruleNumber(object.opacity, 1), 0, 1);
  object.visible = object.visible !== false;
  object.locked = object.locked === true;
  object.lockAspectRatio = objectKinds.kindCan(type, "keepsRatio") ? object.lockAspectRatio !== false : object.lockAspectRatio === true;
  object.cursor = ruleChoice(object.cursor, OBJECT_CURSORS, "");
  object.tooltip = documentText(object.tooltip);
  object.tooltipPosition = ruleChoice(object.tooltipPosition, OBJECT_TOOLTIP_POSITIONS, "top");
  object.focusable = object.focusable === true;
  object.tabOrder = ruleClamp(Math.round(ruleNumber(object.tabOrder, 0)), 0, 9999);
  object.groupId = documentText(object.groupId);
  for (const key of ["masterOverrideOf", "masterOverrideRootId", "masterOverrideMasterPageId"]) object[key] = documentText(object[key]);
  object.masterOverrideScope = ruleChoice(object.masterOverrideScope, OBJECT_MASTER_SCOPES, "");
  object.presentation = normalizeObjectPresentation(object.presentation);
}

function normalizeObjectPresentation(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  const index = Math.round(ruleNumber(source.placeholderIndex, -1));
  const binding = { ...source, class: documentText(source.class), layoutName: documentText(source.layoutName), placeholderIndex: index < 0 ? -1 : index };
  if (source.userTransformed === undefined || source.userTransformed === null) delete binding.userTransformed;
  else binding.userTransformed = source.userTransformed === true || source.userTransformed === "true" ? "true" : "false";
  return binding;
}

function normalizeObjectEffects(style) {
  style.blendMode = normalizeBlendMode(style.blendMode);
  style.flipX = style.flipX === true;
  style.flipY = style.flipY === true;
  style.effectShadow = ruleChoice(style.effectShadow, OBJECT_SHADOW_MODES, "none");
  style.shadowColor = normalizeHexColor(style.shadowColor, "#101828");
  const angle = ruleNumber(style.shadowAngle, 90) % 360;
  style.shadowAngle = angle < 0 ? angle + 360 : angle + 0;
  style.shadowDistance = ruleClamp(ruleNumber(style.shadowDistance, 6), 0, 100);
  style.shadowBlur = ruleClamp(ruleNumber(style.shadowBlur, 12), 0, 100);
  style.shadowOpacity = ruleClamp(ruleNumber(style.shadowOpacity, 25), 0, 100);
  Object.assign(style, drawingKit().normalizeAdvancedEffects(style));
  style.blur = ruleClamp(ruleNumber(style.blur, 0), 0, 40);
}

function normalizeObjectAccessibility(raw, language) {
  const source = ruleIsRecord(raw) ? raw : {};
  const captionsLanguage = documentText(source.captionsLanguage).trim();
  return {
    ...source,
    label: documentText(source.label),
    description: documentText(source.description),
    decorative: source.decorative === true,
    role: ruleChoice(source.role, OBJECT_ACCESSIBILITY_ROLES, "auto"),
    transcript: documentText(source.transcript),
    captionsVtt: documentText(source.captionsVtt),
    captionsFileName: documentText(source.captionsFileName),
    captionsLanguage: captionsLanguage || language || "en",
    captionsLabel: source.captionsLabel === null || source.captionsLabel === undefined ? "Captions" : documentText(source.captionsLabel),
    captionsDefault: source.captionsDefault !== false,
  };
}

function normalizeObjectAnimation(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  const phase = (value, duration) => {
    const entry = ruleIsRecord(value) ? value : {};
    return {
      type: animationType(entry.type),
      duration: Math.max(0, ruleNumber(entry.duration, duration)),
      delay: Math.max(0, ruleNumber(entry.delay, 0)),
    };
  };
  return {
    ...source,
    enter: phase(source.enter, 0.5),
    exit: phase(source.exit, 0.35),
    motionPath: normalizeMotionPathAnimation(source.motionPath),
  };
}

function motionNumber(text) {
  const trimmed = String(text).trim();
  return trimmed === "" ? 0 : ruleNumber(trimmed, 0);
}

// Document values that object defaults read: from the given context, else the open document.
function objectDefaultsContext(context) {
  if (ruleIsRecord(context) && ruleIsRecord(context.typography)) return context;
  const documentData = ruleOpenDocument();
  const settings = documentData && ruleIsRecord(documentData.settings) ? documentData.settings : {};
  const accessibility = ruleIsRecord(settings.accessibility) ? settings.accessibility : {};
  return {
    typography: typographyDefaults(),
    projectColor: normalizeHexColor(settings.projectColor, "#f5840b"),
    language: documentText(accessibility.language).trim() || "en",
  };
}

function drawingKit() {
  const kit = typeof window !== "undefined" ? window.TarvoGraphics : null;
  if (!kit || typeof kit.normalizeObject !== "function") throw new Error("Tarvo Graphics is not loaded.");
  return kit;
}
