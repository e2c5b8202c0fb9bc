// The document's style lists: paragraph and character styles, object style presets with the style
// keys each preset family may carry, and image adjustment presets. Each list keeps at most 100 entries.

const STYLE_PRESET_FAMILIES = Object.freeze(["text", "formula", "vector", "flowchart", "table", "line", "media", "generic"]);
const STYLE_PRESET_FILL_KEYS = Object.freeze(["fillType", "fill", "gradientType", "gradientStops", "gradientColor1",
  "gradientColor2", "gradientUseMid", "gradientColorMid", "gradientMidpoint", "gradientCenterX", "gradientCenterY",
  "gradientAngle", "gradientShape", "gradientCustomSize", "gradientRadiusX", "gradientRadiusY", "fillImageSrc",
  "fillImageFileName", "fillImageFit"]);
const STYLE_PRESET_RADIUS_KEYS = Object.freeze(["radius", "radiusTL", "radiusTR", "radiusBR", "radiusBL", "radiusLinked"]);
const STYLE_PRESET_EFFECT_KEYS = Object.freeze(["effectShadow", "shadowColor", "shadowAngle", "shadowDistance", "shadowBlur",
  "shadowOpacity", "effectGlow", "glowColor", "glowRadius", "glowOpacity", "softEdges", "effectReflection",
  "reflectionDistance", "reflectionOpacity", "reflectionBlur", "reflectionSize", "blur", "blendMode"]);
const STYLE_PRESET_TYPOGRAPHY_KEYS = Object.freeze(["fontFamily", "fontSize", "fontWeight", "color", "lineHeight", "textAlign",
  "fontStyle", "textDecoration", "letterSpacing", "verticalAlign", "textTransform"]);
const STYLE_PRESET_FAMILY_KEYS = Object.freeze({
  text: Object.freeze([...STYLE_PRESET_TYPOGRAPHY_KEYS, ...STYLE_PRESET_EFFECT_KEYS]),
  formula: Object.freeze(["fontSize", "color", "textAlign", "verticalAlign", ...STYLE_PRESET_EFFECT_KEYS]),
  vector: Object.freeze([...STYLE_PRESET_FILL_KEYS, "color", "fontFamily", "borderColor", "borderWidth", "lineStyle",
    ...STYLE_PRESET_RADIUS_KEYS, ...STYLE_PRESET_EFFECT_KEYS]),
  line: Object.freeze(["color", "lineWidth", "lineStyle", "startMarker", "endMarker", ...STYLE_PRESET_EFFECT_KEYS]),
  media: Object.freeze(["objectFit", "imageMask", "maskRadius", "borderColor", "borderWidth", ...STYLE_PRESET_EFFECT_KEYS]),
  flowchart: Object.freeze([...STYLE_PRESET_FILL_KEYS, "borderColor", "borderWidth", ...STYLE_PRESET_TYPOGRAPHY_KEYS,
    ...STYLE_PRESET_EFFECT_KEYS]),
  table: Object.freeze(["background", "headerBackground", "color", "headerColor", "borderColor", "borderWidth", "fontFamily",
    "fontSize", "fontWeight", "textAlign", "cellPadding", "radius", ...STYLE_PRESET_EFFECT_KEYS]),
  generic: STYLE_PRESET_EFFECT_KEYS,
});
const STYLE_PRESET_TYPE_FAMILIES = Object.freeze({
  text: "text", formula: "formula", shape: "vector", path: "vector", flowchart: "flowchart", line: "line",
  connector: "line", table: "table", image: "media", video: "media",
});
const IMAGE_PRESET_CATEGORIES = Object.freeze(["color", "tone", "document", "creative", "custom"]);

function stylePresetFamily(type) {
  return STYLE_PRESET_TYPE_FAMILIES[String(type)] || "generic";
}

function stylePresetKeysForType(type) {
  if (type === "image") return ["objectFit", "imageMask", "maskRadius", "borderColor", "borderWidth", ...STYLE_PRESET_EFFECT_KEYS];
  if (type === "video") return ["objectFit", ...STYLE_PRESET_EFFECT_KEYS];
  return [...STYLE_PRESET_FAMILY_KEYS[stylePresetFamily(type)]];
}

function normalizeStylePresets(raw) {
  const presets = (Array.isArray(raw) ? raw : []).filter(ruleIsRecord).slice(0, DOCUMENT_LIST_LIMIT);
  return presets.map((entry, index) => {
    const sourceType = presentationCore().isPresentationObjectType(entry.sourceType) ? String(entry.sourceType) : "shape";
    const family = STYLE_PRESET_FAMILIES.includes(entry.family) ? entry.family : stylePresetFamily(sourceType);
    const name = documentText(entry.name).trim();
    return {
      id: documentText(entry.id) || ruleNewId("style-preset"),
      name: name || `${ruleText("stylePreset", "Style preset")} ${index + 1}`,
      sourceType,
      family,
      style: pickStyleKeys(entry.style, STYLE_PRESET_FAMILY_KEYS[family]),
      opacity: ruleClamp(ruleNumber(entry.opacity, 1), 0, 1),
    };
  });
}

function normalizeImageAdjustmentPresets(raw) {
  const presets = (Array.isArray(raw) ? raw : []).filter(ruleIsRecord).slice(0, DOCUMENT_LIST_LIMIT);
  return presets.map((entry, index) => {
    const name = documentText(entry.name).trim();
    return {
      id: documentText(entry.id) || ruleNewId("image-preset"),
      name: name || `${ruleText("presets", "Presets")} ${index + 1}`,
      category: ruleChoice(entry.category, IMAGE_PRESET_CATEGORIES, "custom"),
      style: pickStyleKeys(entry.style, IMAGE_ADJUSTMENT_PRESET_KEYS),
    };
  });
}

function normalizeParagraphStyleList(raw) {
  return ensureSlidoraBuiltinParagraphStyles(raw).slice(0, DOCUMENT_LIST_LIMIT);
}

// Every stored entry is normalised (non-records become default styles) and then cut to the limit.
function normalizeCharacterStyleList(raw) {
  return (Array.isArray(raw) ? raw : []).map((entry, index) => normalizeCharacterStyle(entry, index)).slice(0, DOCUMENT_LIST_LIMIT);
}

// ---- helpers

// The preset keys of the image adjustment pipeline, in their fixed order.
const IMAGE_ADJUSTMENT_PRESET_KEYS = objectKinds.IMAGE_PRESET_KEYS;

function pickStyleKeys(style, keys) {
  const source = ruleIsRecord(style) ? style : {};
  const picked = {};
  for (const key of keys) {
    if (source[key] !== undefined) picked[key] = presentationCore().clone(source[key]);
  }
  return picked;
}
