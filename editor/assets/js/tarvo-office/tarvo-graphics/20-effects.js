// Shadow, glow, soft-edge and reflection effects: normalised fields, the patches the ribbon's effect
// commands apply, and the CSS the canvas paints. None of these changes the style it is given.

const SHADOW_DETAIL_FIELDS = Object.freeze({ distance: "shadowDistance", blur: "shadowBlur", opacity: "shadowOpacity" });
const ADVANCED_DETAIL_FIELDS = Object.freeze({
  "glow-color": ["glowColor", "effectGlow"], "glow-radius": ["glowRadius", "effectGlow"],
  "glow-opacity": ["glowOpacity", "effectGlow"], "soft-edges": ["softEdges", null],
  "reflection-distance": ["reflectionDistance", "effectReflection"], "reflection-opacity": ["reflectionOpacity", "effectReflection"],
  "reflection-blur": ["reflectionBlur", "effectReflection"], "reflection-size": ["reflectionSize", "effectReflection"],
});
const ADVANCED_RANGES = Object.freeze({
  glowRadius: [0, 100], glowOpacity: [0, 100], softEdges: [0, 50], reflectionDistance: [0, 100],
  reflectionOpacity: [0, 100], reflectionBlur: [0, 40], reflectionSize: [5, 100],
});

function normalizeShadowStyle(style) {
  const source = isRecord(style) ? style : {};
  const mode = presetMode(source.effectShadow, SHADOW_PRESETS);
  const preset = SHADOW_PRESETS[mode] || SHADOW_PRESETS.medium;
  return {
    effectShadow: mode,
    shadowColor: hexColor(source.shadowColor, "#101828"),
    shadowAngle: wrapAngle(num(source.shadowAngle, 90)),
    shadowDistance: clamp(num(source.shadowDistance, preset.distance), 0, 100),
    shadowBlur: clamp(num(source.shadowBlur, preset.blur), 0, 100),
    shadowOpacity: clamp(num(source.shadowOpacity, preset.opacity), 0, 100),
  };
}

function shadowPresetPatch(value, style) {
  const preset = namedPreset(SHADOW_PRESETS, value);
  if (!preset) return { effectShadow: "none" };
  return {
    effectShadow: value, shadowColor: normalizeShadowStyle(style).shadowColor, shadowAngle: 90,
    shadowDistance: preset.distance, shadowBlur: preset.blur, shadowOpacity: preset.opacity,
  };
}

function shadowDetailPatch(kind, value, style) {
  const current = normalizeShadowStyle(style);
  const patch = { effectShadow: "custom" };
  if (kind === "color") patch.shadowColor = hexColor(value, current.shadowColor);
  else if (kind === "angle") patch.shadowAngle = wrapAngle(num(value, current.shadowAngle));
  else if (SHADOW_DETAIL_FIELDS[kind]) {
    const field = SHADOW_DETAIL_FIELDS[kind];
    patch[field] = clamp(num(value, current[field]), 0, 100);
  }
  return patch;
}

function shadowCss(style, { scale = 1 } = {}) {
  const shadow = normalizeShadowStyle(style);
  if (shadow.effectShadow === "none" || shadow.shadowOpacity === 0) return "none";
  const factor = cssScale(scale);
  const angle = radians(shadow.shadowAngle);
  const x = roundTo(Math.cos(angle) * shadow.shadowDistance * factor, 2);
  const y = roundTo(Math.sin(angle) * shadow.shadowDistance * factor, 2);
  const blur = roundTo(shadow.shadowBlur * factor, 2);
  return `drop-shadow(${x}px ${y}px ${blur}px ${rgbaCss(shadow.shadowColor, shadow.shadowOpacity)})`;
}

function normalizeAdvancedEffects(style) {
  const source = isRecord(style) ? style : {};
  const glowMode = presetMode(source.effectGlow, GLOW_PRESETS);
  const glow = GLOW_PRESETS[glowMode] || GLOW_PRESETS.medium;
  const reflectionMode = presetMode(source.effectReflection, REFLECTION_PRESETS);
  const reflection = REFLECTION_PRESETS[reflectionMode] || REFLECTION_PRESETS.half;
  return {
    effectGlow: glowMode,
    glowColor: hexColor(source.glowColor, "#5b8def"),
    glowRadius: clamp(num(source.glowRadius, glow.radius), 0, 100),
    glowOpacity: clamp(num(source.glowOpacity, glow.opacity), 0, 100),
    softEdges: clamp(num(source.softEdges, 0), 0, 50),
    effectReflection: reflectionMode,
    reflectionDistance: clamp(num(source.reflectionDistance, reflection.distance), 0, 100),
    reflectionOpacity: clamp(num(source.reflectionOpacity, reflection.opacity), 0, 100),
    reflectionBlur: clamp(num(source.reflectionBlur, reflection.blur), 0, 40),
    reflectionSize: clamp(num(source.reflectionSize, reflection.size), 5, 100),
  };
}

function glowPresetPatch(value, style) {
  const preset = namedPreset(GLOW_PRESETS, value);
  if (!preset) return { effectGlow: "none" };
  return { effectGlow: value, glowColor: normalizeAdvancedEffects(style).glowColor, glowRadius: preset.radius, glowOpacity: preset.opacity };
}

function reflectionPresetPatch(value, style) {
  const preset = namedPreset(REFLECTION_PRESETS, value);
  if (!preset) return { effectReflection: "none" };
  return {
    effectReflection: value, reflectionDistance: preset.distance, reflectionOpacity: preset.opacity,
    reflectionBlur: preset.blur, reflectionSize: preset.size,
  };
}

function advancedEffectDetailPatch(kind, value, style) {
  const entry = ADVANCED_DETAIL_FIELDS[kind];
  if (!entry) return {};
  const [field, modeField] = entry;
  const current = normalizeAdvancedEffects(style);
  const patch = {};
  if (field === "glowColor") patch.glowColor = hexColor(value, current.glowColor);
  else patch[field] = clamp(num(value, current[field]), ...ADVANCED_RANGES[field]);
  if (modeField) patch[modeField] = "custom";
  return patch;
}

function objectEffectFilterCss(style, { scale = 1 } = {}) {
  const factor = cssScale(scale);
  const effects = normalizeAdvancedEffects(style);
  const filters = [];
  const shadow = shadowCss(style, { scale: factor });
  if (shadow !== "none") filters.push(shadow);
  if (effects.effectGlow !== "none" && effects.glowRadius > 0 && effects.glowOpacity > 0) {
    filters.push(`drop-shadow(0 0 ${roundTo(effects.glowRadius * factor, 2)}px ${rgbaCss(effects.glowColor, effects.glowOpacity)})`);
  }
  if (effects.softEdges > 0) filters.push(`blur(${roundTo(effects.softEdges * 0.08 * factor, 2)}px)`);
  return filters.length ? filters.join(" ") : "none";
}

function reflectionCss(style) {
  const effects = normalizeAdvancedEffects(style);
  if (effects.effectReflection === "none" || effects.reflectionOpacity === 0) return "none";
  const fadeFrom = clamp(100 - effects.reflectionSize, 5, 95);
  return `below ${roundTo(effects.reflectionDistance, 2)}px linear-gradient(to bottom, transparent ${fadeFrom}%, `
    + `rgba(0,0,0,${roundTo(effects.reflectionOpacity / 100, 3)}) 100%)`;
}

function applyObjectEffectStyles(node, style, options) {
  if (!node || !node.style) return node;
  const filter = objectEffectFilterCss(style, options);
  const reflection = reflectionCss(style);
  node.style.filter = filter;
  // Only the prefixed property exists in WebKit and Chromium.
  if (reflection === "none") node.style.removeProperty("-webkit-box-reflect");
  else node.style.setProperty("-webkit-box-reflect", reflection);
  return node;
}

function presetMode(value, presets) {
  if (value === undefined || value === null || value === "" || value === "none") return "none";
  return Object.prototype.hasOwnProperty.call(presets, value) ? value : "custom";
}

function namedPreset(presets, value) {
  return typeof value === "string" && value !== "none" && Object.prototype.hasOwnProperty.call(presets, value) ? presets[value] : null;
}

function cssScale(scale) {
  return Math.max(0.01, num(scale, 1));
}

function rgbaCss(color, opacity) {
  const [r, g, b] = [1, 3, 5].map((start) => parseInt(color.slice(start, start + 2), 16));
  return `rgba(${r},${g},${b},${roundTo(opacity / 100, 3)})`;
}
