// The adjustment keys of a picture's style: their ranges and neutral values, the neutral patch that
// resets them, the preset key set that names an adjustment state, and the clamped reading every stage uses.

const IMAGE_HSL_PARTS = freezeList(["Hue", "Saturation", "Lightness"]);
const IMAGE_BALANCE_KEYS = freezeList(["Shadows", "Midtones", "Highlights"]
  .flatMap((tone) => ["CyanRed", "MagentaGreen", "YellowBlue"].map((axis) => `imageColorBalance${tone}${axis}`)));
const IMAGE_HSL_KEYS = freezeList(HSL_RANGES.flatMap((range) => IMAGE_HSL_PARTS.map((part) => `imageHsl${range}${part}`)));

// key -> [min, max, neutral]
const IMAGE_ADJUSTMENT_RANGES = Object.freeze({
  imageBrightness: [0, 200, 100], imageContrast: [0, 200, 100], imageSaturation: [0, 200, 100], imageHue: [-180, 180, 0],
  imageGrayscale: [0, 100, 0], imageSepia: [0, 100, 0], imageInvert: [0, 100, 0], imageThreshold: [0, 100, 0], blur: [0, 40, 0],
  imageLevelsBlack: [0, 95, 0], imageLevelsMid: [0.2, 3, 1], imageLevelsWhite: [5, 100, 100], imageExposure: [-3, 3, 0],
  imageGamma: [0.2, 3, 1], imageHighlights: [-100, 100, 0], imageShadows: [-100, 100, 0], imageClarity: [-100, 100, 0],
  imageDehaze: [-100, 100, 0], imageTemperature: [-100, 100, 0], imageTint: [-100, 100, 0], imageHslMasterLightness: [-100, 100, 0],
  imageUnsharpAmount: [0, 200, 0], imageUnsharpRadius: [0.1, 10, 1], imageUnsharpThreshold: [0, 100, 0], imageNoise: [0, 100, 0],
  imagePosterize: [0, 16, 0], imagePixelate: [0, 40, 0], imageMosaic: [0, 60, 0],
  imageRemoveColorTolerance: [0, 100, 20], imageRemoveColorSoftness: [0, 100, 10],
  imageReplaceColorTolerance: [0, 100, 20], imageReplaceColorSoftness: [0, 100, 10],
  imageVignetteAmount: [0, 100, 0], imageVignetteMidpoint: [10, 90, 55], imageVignetteFeather: [5, 100, 55], imageFeatherEdges: [0, 100, 0],
  ...Object.fromEntries(IMAGE_BALANCE_KEYS.map((key) => [key, [-100, 100, 0]])),
  ...Object.fromEntries(IMAGE_HSL_KEYS.map((key) => [key, key.endsWith("Hue") ? [-180, 180, 0] : [-100, 100, 0]])),
});

const IMAGE_PRESET_KEYS = freezeList(["imageAdjustmentSections", "imageBrightness", "imageContrast", "imageSaturation", "imageHue",
  "imageLevelsBlack", "imageLevelsMid", "imageLevelsWhite", "imageCurves", "imageExposure", "imageGamma", "imageHighlights",
  "imageShadows", "imageClarity", "imageTemperature", "imageTint", "imageUnsharpAmount", "imageUnsharpRadius",
  "imageUnsharpThreshold", "imageDehaze", "imageNoise", "imagePosterize", "imagePixelate", "imageMosaic", "imageVignetteAmount",
  "imageVignetteMidpoint", "imageVignetteFeather", "imageFeatherEdges", ...IMAGE_BALANCE_KEYS, "blur", "imageGrayscale",
  "imageSepia", "imageInvert", "imageThreshold", "imageRemoveColorEnabled", "imageRemoveColorTarget", "imageRemoveColorTolerance",
  "imageRemoveColorSoftness", "imageReplaceColorEnabled", "imageReplaceColorTarget", "imageReplaceColorWith",
  "imageReplaceColorTolerance", "imageReplaceColorSoftness", "imageHslMasterLightness", ...IMAGE_HSL_KEYS]);

function imageNeutralPatch() {
  const patch = {};
  for (const [key, [, , neutral]] of Object.entries(IMAGE_ADJUSTMENT_RANGES)) patch[key] = neutral;
  patch.imageCurves = {};
  for (const channel of IMAGE_CURVE_CHANNELS) patch.imageCurves[channel] = identityCurve();
  Object.assign(patch, {
    imageRemoveColorEnabled: false, imageRemoveColorTarget: "#00ff00",
    imageReplaceColorEnabled: false, imageReplaceColorTarget: "#ff0000", imageReplaceColorWith: "#f5840b",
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
