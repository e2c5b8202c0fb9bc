// Image objects in the document: their content (source, natural size, generated codes), crop and mask
// keys, and the image adjustment keys in their stored ranges. Curves and section switches use the
// shared presentation core so that the editor and the runtime read them alike.

const IMAGE_MASKS = Object.freeze(["none", "ellipse", "rounded", "hexagon", "star", "heart"]);
// key -> [min, max, neutral, whole numbers]
const IMAGE_ADJUSTMENT_RANGES = objectKinds.IMAGE_ADJUSTMENT_RANGES;
const IMAGE_ADJUSTMENT_COLORS = Object.freeze({
  imageRemoveColorTarget: "#00ff00", imageReplaceColorTarget: "#ff0000", imageReplaceColorWith: "#f5840b",
});
const IMAGE_ADJUSTMENT_SWITCHES = Object.freeze(["imageRemoveColorEnabled", "imageReplaceColorEnabled"]);

function normalizeImageObject(object) {
  const { content, style } = object;
  content.src = documentText(content.src);
  delete content.dataUrl;
  content.fileName = documentText(content.fileName);
  content.alt = documentText(content.alt);
  content.naturalWidth = Math.max(0, ruleNumber(content.naturalWidth, 0));
  content.naturalHeight = Math.max(0, ruleNumber(content.naturalHeight, 0));
  content.aspectRatio = Math.max(0, ruleNumber(content.aspectRatio, 0));
  if (ruleIsRecord(content.generatedCode)) {
    const code = content.generatedCode;
    content.generatedCode = { kind: ruleChoice(code.kind, ["qr", "barcode"], "qr"), text: documentText(code.text) };
    if (code.format !== undefined && code.format !== null) content.generatedCode.format = documentText(code.format);
  } else {
    delete content.generatedCode;
  }
  style.objectFit = ruleChoice(style.objectFit, ["cover", "contain", "fill"], "contain");
  style.cropZoom = ruleClamp(ruleNumber(style.cropZoom, 100), 10, 500);
  style.cropX = ruleClamp(ruleNumber(style.cropX, 50), 0, 100);
  style.cropY = ruleClamp(ruleNumber(style.cropY, 50), 0, 100);
  style.cropManual = style.cropManual === true;
  style.cropImageX = ruleNumber(style.cropImageX, 0);
  style.cropImageY = ruleNumber(style.cropImageY, 0);
  style.cropImageWidth = Math.max(0, ruleNumber(style.cropImageWidth, 0));
  style.cropImageHeight = Math.max(0, ruleNumber(style.cropImageHeight, 0));
  style.imageMask = ruleChoice(style.imageMask, IMAGE_MASKS, "none");
  style.maskRadius = ruleClamp(ruleNumber(style.maskRadius, 0), 0, 1000);
  style.borderColor = normalizeHexColor(style.borderColor, "#667085");
  style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 0), 0, 40);
  style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
  normalizeObjectCornerRadii(style, style.imageMask === "rounded" ? style.maskRadius : 0);
  normalizeImageAdjustmentStyle(style);
  return object;
}

// The adjustment keys of a style, in their ranges, neutral where missing; the bypass map stays as stored.
function normalizeImageAdjustmentStyle(style) {
  const core = presentationCore();
  for (const [key, [min, max, neutral, whole]] of Object.entries(IMAGE_ADJUSTMENT_RANGES)) {
    const value = ruleClamp(ruleNumber(style[key], neutral), min, max);
    style[key] = whole ? Math.round(value) : value;
  }
  for (const [key, fallback] of Object.entries(IMAGE_ADJUSTMENT_COLORS)) style[key] = normalizeHexColor(style[key], fallback);
  for (const key of IMAGE_ADJUSTMENT_SWITCHES) style[key] = style[key] === true;
  style.imageCurves = core.imageCurveData(style);
  style.imageAdjustmentSections = core.normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  return style;
}

