// The adjustment keys of a picture's style (their ranges, neutral values and preset keys are the object kinds'
// lists), the neutral patch that resets them, and the clamped reading every stage uses.

const IMAGE_HSL_KEYS = kinds.IMAGE_HSL_KEYS;
// key -> [min, max, neutral, whole numbers]
const IMAGE_ADJUSTMENT_RANGES = kinds.IMAGE_ADJUSTMENT_RANGES;
const IMAGE_PRESET_KEYS = kinds.IMAGE_PRESET_KEYS;
const IMAGE_ADJUSTMENT_COLORS = kinds.IMAGE_ADJUSTMENT_COLORS;

function imageNeutralPatch() {
  const patch = {};
  for (const [key, [, , neutral]] of Object.entries(IMAGE_ADJUSTMENT_RANGES)) patch[key] = neutral;
  patch.imageCurves = {};
  for (const channel of IMAGE_CURVE_CHANNELS) patch.imageCurves[channel] = identityCurve();
  Object.assign(patch, {
    imageRemoveColorEnabled: false, imageRemoveColorTarget: IMAGE_ADJUSTMENT_COLORS.imageRemoveColorTarget,
    imageReplaceColorEnabled: false, imageReplaceColorTarget: IMAGE_ADJUSTMENT_COLORS.imageReplaceColorTarget,
    imageReplaceColorWith: IMAGE_ADJUSTMENT_COLORS.imageReplaceColorWith,
    imageAdjustmentSections: normalizeImageAdjustmentSections({}), imageAdjustmentBypass: {},
  });
  return patch;
}

function imageValue(style, key) {
  const [min, max, neutral] = IMAGE_ADJUSTMENT_RANGES[key];
  return clamp(num(isRecord(style) ? style[key] : undefined, neutral), min, max);
}

function differs(style, key, tolerance = 0) {
  return Math.abs(imageValue(style, key) - IMAGE_ADJUSTMENT_RANGES[key][2]) > tolerance;
}

// The stored style with bypassed sliders at their defaults, on a copy.
function imageBypassedStyle(style) {
  return applyImageAdjustmentBypassToStyle({ ...(isRecord(style) ? style : {}) });
}
