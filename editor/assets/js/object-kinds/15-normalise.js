// The normalising rule of an object, one for the editor's model and the player: the kind's own rule
// from its fragment, then what every kind shares (its box and stacking, switches, link, effects,
// accessibility and animation). A stored, pasted or played object comes out with every field the
// surfaces read, in range.
//
// `context` gives what only the caller knows: the document's values ({ typography, projectColor,
// language }), the stacking and id of an object that has none (`fallbackZ`, `newId()`), and the
// conversions that need the caller's own modules: `fontFamily(name)` (the name a font is kept under),
// `richText({ html } | { text })` (clean HTML and its text), `typesetFormula(object)`,
// `mediaSource(address)`, `actionLink(link)` (the link kept, or null), `advancedEffects(style)` (the
// glow and reflection fields) and `gradientStops(style, fill)`.

// ---- the document's value rules

// A finite number from the value, else the fallback; null and undefined take the fallback, while an
// empty text reads as 0.
function storedNumber(value, fallback = 0) {
  if (value === null || value === undefined) return fallback;
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? number : fallback;
}

function clampNumber(value, min, max) {
  const number = Number(value);
  if (!Number.isFinite(number)) return min;
  return Math.min(max, Math.max(min, number));
}

function numberWithin(value, fallback, min, max) {
  return clampNumber(storedNumber(value, fallback), min, max);
}

function oneOf(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

// Text of a stored value: null and undefined read as empty, anything else as its text.
function storedText(value) {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

function hexColor(value, fallback = "#f5840b") {
  const text = typeof value === "string" ? value.trim() : "";
  if (/^#[0-9a-f]{6}$/i.test(text)) return text.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(text)) return `#${[...text.slice(1)].map((digit) => digit + digit).join("")}`.toLowerCase();
  return fallback;
}

// A fill: a hex colour or "transparent".
function paintColor(value, fallback = "#f5840b") {
  if (typeof value === "string" && value.trim().toLowerCase() === "transparent") return "transparent";
  return hexColor(value, fallback);
}

// ---- the rule

// Normalises `object`, which the caller owns (a fresh copy), in place as a `type` object (a known kind),
// and returns it. A kind's rule has up to two steps: `normaliseFirst`, before the shared part (what the
// box depends on: a line's height follows its stroke), and `normalise`, after the effects. The order
// also decides where a field an object lacked lands among its keys, which saved files keep.
function normaliseObject(object, context, type = object.type) {
  const kind = kindEntries.get(type);
  object.id = storedText(object.id) || context.newId();
  object.type = type;
  if (!isRecord(object.content)) object.content = {};
  if (!isRecord(object.style)) object.style = {};
  if (kind.normaliseFirst) kind.normaliseFirst(object, context);
  normaliseObjectBox(object, context.fallbackZ);
  object.parentId = "";
  delete object.events;
  delete object.states;
  const link = context.actionLink(object.content.actionLink);
  if (link) object.content.actionLink = link;
  else delete object.content.actionLink;
  if (object.style.fontFamily !== undefined) object.style.fontFamily = context.fontFamily(object.style.fontFamily);
  normaliseObjectEffects(object.style, context);
  if (kind.normalise) kind.normalise(object, context);
  object.accessibility = normaliseAccessibility(object.accessibility, context.language);
  object.animation = normaliseAnimation(object.animation);
  return object;
}

function normaliseObjectBox(object, fallbackZ) {
  const type = object.type;
  const lineLike = kindCan(type, "isLineLike");
  const defaultHeight = type === "line" ? Math.max(1, storedNumber(object.style.lineWidth, 3))
    : type === "connector" ? 10 : ["shape", "text", "image"].includes(type) ? 100 : 80;
  object.name = object.name === null || object.name === undefined ? type : storedText(object.name);
  object.x = storedNumber(object.x, 100);
  object.y = storedNumber(object.y, 100);
  object.width = Math.max(10, storedNumber(object.width, lineLike ? 220 : 200));
  object.height = Math.max(type === "line" ? 1 : 10, storedNumber(object.height, defaultHeight));
  object.z = storedNumber(object.z, storedNumber(fallbackZ, 1));
  object.rotation = type === "connector" ? 0 : storedNumber(object.rotation, 0);
  object.opacity = numberWithin(object.opacity, 1, 0, 1);
  object.visible = object.visible !== false;
  object.locked = object.locked === true;
  object.lockAspectRatio = kindCan(type, "keepsRatio") ? object.lockAspectRatio !== false : object.lockAspectRatio === true;
  object.cursor = oneOf(object.cursor, OBJECT_CURSORS, "");
  object.tooltip = storedText(object.tooltip);
  object.tooltipPosition = oneOf(object.tooltipPosition, TOOLTIP_POSITIONS, "top");
  object.focusable = object.focusable === true;
  object.tabOrder = clampNumber(Math.round(storedNumber(object.tabOrder, 0)), 0, 9999);
  object.groupId = storedText(object.groupId);
  for (const key of ["masterOverrideOf", "masterOverrideRootId", "masterOverrideMasterPageId"]) object[key] = storedText(object[key]);
  object.masterOverrideScope = oneOf(object.masterOverrideScope, ["master", "masterTop", ""], "");
  object.presentation = normalisePlaceholderBinding(object.presentation);
}

// The layout placeholder an object stands for, if any.
function normalisePlaceholderBinding(raw) {
  const source = isRecord(raw) ? raw : {};
  const index = Math.round(storedNumber(source.placeholderIndex, -1));
  const binding = { ...source, class: storedText(source.class), layoutName: storedText(source.layoutName), placeholderIndex: index < 0 ? -1 : index };
  if (source.userTransformed === undefined || source.userTransformed === null) delete binding.userTransformed;
  else binding.userTransformed = source.userTransformed === true || source.userTransformed === "true" ? "true" : "false";
  return binding;
}

function normaliseObjectEffects(style, context) {
  style.blendMode = oneOf(style.blendMode, BLEND_MODES, "normal");
  style.flipX = style.flipX === true;
  style.flipY = style.flipY === true;
  style.effectShadow = oneOf(style.effectShadow, SHADOW_MODES, "none");
  style.shadowColor = hexColor(style.shadowColor, "#101828");
  const angle = storedNumber(style.shadowAngle, 90) % 360;
  style.shadowAngle = angle < 0 ? angle + 360 : angle + 0;
  style.shadowDistance = numberWithin(style.shadowDistance, 6, 0, 100);
  style.shadowBlur = numberWithin(style.shadowBlur, 12, 0, 100);
  style.shadowOpacity = numberWithin(style.shadowOpacity, 25, 0, 100);
  Object.assign(style, context.advancedEffects(style));
  style.blur = numberWithin(style.blur, 0, 0, 40);
}

function normaliseAccessibility(raw, language) {
  const source = isRecord(raw) ? raw : {};
  const captionsLanguage = storedText(source.captionsLanguage).trim();
  return {
    ...source,
    label: storedText(source.label),
    description: storedText(source.description),
    decorative: source.decorative === true,
    role: oneOf(source.role, ACCESSIBILITY_ROLES, "auto"),
    transcript: storedText(source.transcript),
    captionsVtt: storedText(source.captionsVtt),
    captionsFileName: storedText(source.captionsFileName),
    captionsLanguage: captionsLanguage || language || "en",
    captionsLabel: source.captionsLabel === null || source.captionsLabel === undefined ? "Captions" : storedText(source.captionsLabel),
    captionsDefault: source.captionsDefault !== false,
  };
}

function normaliseAnimation(raw) {
  const source = isRecord(raw) ? raw : {};
  const phase = (value, duration) => {
    const entry = isRecord(value) ? value : {};
    return {
      type: oneOf(entry.type, ANIMATION_TYPES, "none"),
      duration: Math.max(0, storedNumber(entry.duration, duration)),
      delay: Math.max(0, storedNumber(entry.delay, 0)),
    };
  };
  return { ...source, enter: phase(source.enter, 0.5), exit: phase(source.exit, 0.35), motionPath: normaliseMotionPath(source.motionPath) };
}

function normaliseMotionPath(value) {
  const motion = isRecord(value) ? value : {};
  return {
    points: normaliseMotionPoints(motion.points),
    curve: motion.curve === "linear" ? "linear" : "smooth",
    duration: numberWithin(motion.duration, 1, 0.05, 20),
    delay: numberWithin(motion.delay, 0, 0, 60),
  };
}

// Motion points are stored as text, one "x, y" pair a line (";" also separates pairs), rounded to two
// places; a part that is no number counts as 0 and a line without two parts is dropped.
function normaliseMotionPoints(value) {
  const text = typeof value === "string" ? value : Array.isArray(value) ? value.join("\n") : storedText(value);
  const lines = [];
  for (const item of text.split(/[\r\n;]+/)) {
    const parts = item.split(",");
    if (parts.length < 2) continue;
    lines.push(`${motionCoordinate(parts[0])}, ${motionCoordinate(parts[1])}`);
  }
  return lines.join("\n");
}

function motionCoordinate(text) {
  const trimmed = String(text).trim();
  return presentationCore().round(trimmed === "" ? 0 : storedNumber(trimmed, 0), 2);
}

// ---- what several kinds share

// The font family a text-bearing kind shows: the document's where none is stored.
function fontFamilyOf(value, context) {
  const missing = value === null || value === undefined || value === "";
  return context.fontFamily(missing ? context.typography.fontFamily : value);
}

function fontWeightOf(value, fallback) {
  return storedText(value).trim() || fallback;
}

// One radius for every corner, unless a corner names its own.
function normaliseCornerRadii(style, fallback) {
  style.radius = numberWithin(style.radius, fallback, 0, 1000);
  for (const corner of ["radiusTL", "radiusTR", "radiusBR", "radiusBL"]) style[corner] = numberWithin(style[corner], style.radius, 0, 1000);
}

// The fill of shapes and paths: a colour, none, a gradient or a picture (a flowchart symbol's is no picture).
function normaliseFill(object, context) {
  const style = object.style;
  const kinds = object.type !== "flowchart" ? ["none", "gradient", "color", "image"] : ["none", "gradient", "color"];
  style.fillType = oneOf(style.fillType, kinds, "color");
  if (style.fillType === "image") {
    style.fillImageSrc = storedText(style.fillImageSrc);
    style.fillImageFileName = storedText(style.fillImageFileName);
    style.fillImageFit = oneOf(style.fillImageFit, ["cover", "contain", "stretch"], "cover");
  }
  if (style.fillType !== "gradient") return;
  style.gradientType = oneOf(style.gradientType, GRADIENT_TYPES, "linear");
  style.gradientShape = oneOf(style.gradientShape, ["ellipse", "circle"], "ellipse");
  style.gradientColor1 = paintColor(style.gradientColor1, paintColor(style.fill, "#f5840b"));
  style.gradientColor2 = paintColor(style.gradientColor2, "#ffffff");
  style.gradientUseMid = style.gradientUseMid === true;
  style.gradientColorMid = paintColor(style.gradientColorMid, style.gradientColor1);
  style.gradientMidpoint = numberWithin(style.gradientMidpoint, 50, 1, 99);
  style.gradientAngle = storedNumber(style.gradientAngle, 90);
  style.gradientCenterX = numberWithin(style.gradientCenterX, 50, 0, 100);
  style.gradientCenterY = numberWithin(style.gradientCenterY, 50, 0, 100);
  style.gradientCustomSize = style.gradientCustomSize === true;
  style.gradientRadiusX = numberWithin(style.gradientRadiusX, 70, 2, 300);
  style.gradientRadiusY = numberWithin(style.gradientRadiusY, style.gradientRadiusX, 2, 300);
  context.gradientStops(style, style.fill);
}
