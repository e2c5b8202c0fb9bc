// The lists of names the document's values are checked against, one each, for the editor's model, the
// player's normaliser and the pictures' adjustment pipeline alike.

const BLEND_MODES = Object.freeze(["normal", "multiply", "screen", "overlay", "darken", "lighten", "color-dodge",
  "color-burn", "hard-light", "soft-light", "difference", "exclusion", "hue", "saturation", "color", "luminosity"]);
const SHADOW_MODES = Object.freeze(["none", "soft", "medium", "strong", "custom"]);
const ANIMATION_TYPES = Object.freeze(["none", "fade", "slide-up", "slide-down", "slide-left", "slide-right", "zoom",
  "rotate", "grow", "spin", "float", "bounce"]);
const FLOWCHART_KINDS = Object.freeze(["process", "decision", "terminator", "data", "document", "database"]);
const LINE_MARKERS = Object.freeze(["none", "arrow", "circle", "square"]);
const GRADIENT_TYPES = Object.freeze(["linear", "radial", "diamond"]);
const LINE_STYLES = Object.freeze(["solid", "dashed", "dotted"]);
const LINE_CAPS = Object.freeze(["butt", "round", "square"]);
const TEXT_ALIGNS = Object.freeze(["left", "center", "right", "justify"]);
const VERTICAL_ALIGNS = Object.freeze(["flex-start", "center", "flex-end"]);
const IMAGE_MASKS = Object.freeze(["none", "ellipse", "rounded", "hexagon", "star", "heart"]);
const MEDIA_PRELOADS = Object.freeze(["none", "metadata", "auto"]);
const OBJECT_CURSORS = Object.freeze(["", "default", "pointer", "text", "crosshair", "move", "help", "not-allowed", "grab"]);
const TOOLTIP_POSITIONS = Object.freeze(["top", "bottom", "left", "right"]);
const ACCESSIBILITY_ROLES = Object.freeze(["auto", "heading1", "heading2", "heading3", "heading4", "heading5", "heading6",
  "region", "image", "button"]);

const IMAGE_HSL_RANGES = Object.freeze(["Red", "Yellow", "Green", "Cyan", "Blue", "Magenta"]);
const IMAGE_HSL_PARTS = Object.freeze(["Hue", "Saturation", "Lightness"]);
const IMAGE_BALANCE_TONES = Object.freeze(["Shadows", "Midtones", "Highlights"]);
const IMAGE_BALANCE_AXES = Object.freeze(["CyanRed", "MagentaGreen", "YellowBlue"]);
const IMAGE_BALANCE_KEYS = Object.freeze(IMAGE_BALANCE_TONES.flatMap((tone) => IMAGE_BALANCE_AXES.map((axis) => `imageColorBalance${tone}${axis}`)));
const IMAGE_HSL_KEYS = Object.freeze(IMAGE_HSL_RANGES.flatMap((range) => IMAGE_HSL_PARTS.map((part) => `imageHsl${range}${part}`)));

// A picture's adjustment key -> [min, max, neutral, whole numbers], frozen.
const IMAGE_ADJUSTMENT_RANGES = Object.freeze(Object.fromEntries(Object.entries({
  imageBrightness: [0, 200, 100], imageContrast: [0, 200, 100], imageSaturation: [0, 200, 100], imageHue: [-180, 180, 0],
  imageGrayscale: [0, 100, 0], imageSepia: [0, 100, 0], imageInvert: [0, 100, 0], imageThreshold: [0, 100, 0], blur: [0, 40, 0],
  imageLevelsBlack: [0, 95, 0], imageLevelsMid: [0.2, 3, 1], imageLevelsWhite: [5, 100, 100], imageExposure: [-3, 3, 0],
  imageGamma: [0.2, 3, 1], imageHighlights: [-100, 100, 0], imageShadows: [-100, 100, 0], imageClarity: [-100, 100, 0],
  imageDehaze: [-100, 100, 0], imageTemperature: [-100, 100, 0], imageTint: [-100, 100, 0], imageHslMasterLightness: [-100, 100, 0],
  imageUnsharpAmount: [0, 200, 0], imageUnsharpRadius: [0.1, 10, 1], imageUnsharpThreshold: [0, 100, 0], imageNoise: [0, 100, 0],
  imagePosterize: [0, 16, 0, true], imagePixelate: [0, 40, 0, true], imageMosaic: [0, 60, 0, true],
  imageRemoveColorTolerance: [0, 100, 20], imageRemoveColorSoftness: [0, 100, 10],
  imageReplaceColorTolerance: [0, 100, 20], imageReplaceColorSoftness: [0, 100, 10],
  imageVignetteAmount: [0, 100, 0], imageVignetteMidpoint: [10, 90, 55], imageVignetteFeather: [5, 100, 55], imageFeatherEdges: [0, 100, 0],
  ...Object.fromEntries(IMAGE_BALANCE_KEYS.map((key) => [key, [-100, 100, 0]])),
  ...Object.fromEntries(IMAGE_HSL_KEYS.map((key) => [key, key.endsWith("Hue") ? [-180, 180, 0] : [-100, 100, 0]])),
}).map(([key, range]) => [key, Object.freeze([range[0], range[1], range[2], range[3] === true])])));

// The keys that name a picture's adjustment state (a preset, the adjustments' clipboard), in their fixed order.
const IMAGE_PRESET_KEYS = Object.freeze(["imageAdjustmentSections", "imageBrightness", "imageContrast", "imageSaturation", "imageHue",
  "imageLevelsBlack", "imageLevelsMid", "imageLevelsWhite", "imageCurves", "imageExposure", "imageGamma", "imageHighlights",
  "imageShadows", "imageClarity", "imageTemperature", "imageTint", "imageUnsharpAmount", "imageUnsharpRadius",
  "imageUnsharpThreshold", "imageDehaze", "imageNoise", "imagePosterize", "imagePixelate", "imageMosaic", "imageVignetteAmount",
  "imageVignetteMidpoint", "imageVignetteFeather", "imageFeatherEdges", ...IMAGE_BALANCE_KEYS, "blur", "imageGrayscale",
  "imageSepia", "imageInvert", "imageThreshold", "imageRemoveColorEnabled", "imageRemoveColorTarget", "imageRemoveColorTolerance",
  "imageRemoveColorSoftness", "imageReplaceColorEnabled", "imageReplaceColorTarget", "imageReplaceColorWith",
  "imageReplaceColorTolerance", "imageReplaceColorSoftness", "imageHslMasterLightness", ...IMAGE_HSL_KEYS]);

// The colour adjustments' targets where a picture names none, and their on/off switches.
const IMAGE_ADJUSTMENT_COLORS = Object.freeze({
  imageRemoveColorTarget: "#00ff00", imageReplaceColorTarget: "#ff0000", imageReplaceColorWith: "#f5840b",
});
const IMAGE_ADJUSTMENT_SWITCHES = Object.freeze(["imageRemoveColorEnabled", "imageReplaceColorEnabled"]);
