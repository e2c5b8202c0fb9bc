// Pictures: a medium shown cropped, masked and adjusted; the box keeps the picture's ratio unless told not to.
function normaliseImage(object) {
  const { content, style } = object;
  content.src = storedText(content.src);
  delete content.dataUrl;
  content.fileName = storedText(content.fileName);
  content.alt = storedText(content.alt);
  content.naturalWidth = Math.max(0, storedNumber(content.naturalWidth, 0));
  content.naturalHeight = Math.max(0, storedNumber(content.naturalHeight, 0));
  content.aspectRatio = Math.max(0, storedNumber(content.aspectRatio, 0));
  if (isRecord(content.generatedCode)) {
    const code = content.generatedCode;
    content.generatedCode = { kind: oneOf(code.kind, ["qr", "barcode"], "qr"), text: storedText(code.text) };
    if (code.format !== undefined && code.format !== null) content.generatedCode.format = storedText(code.format);
  } else {
    delete content.generatedCode;
  }
  style.objectFit = oneOf(style.objectFit, ["cover", "contain", "fill"], "contain");
  style.cropZoom = numberWithin(style.cropZoom, 100, 10, 500);
  style.cropX = numberWithin(style.cropX, 50, 0, 100);
  style.cropY = numberWithin(style.cropY, 50, 0, 100);
  style.cropManual = style.cropManual === true;
  style.cropImageX = storedNumber(style.cropImageX, 0);
  style.cropImageY = storedNumber(style.cropImageY, 0);
  style.cropImageWidth = Math.max(0, storedNumber(style.cropImageWidth, 0));
  style.cropImageHeight = Math.max(0, storedNumber(style.cropImageHeight, 0));
  style.imageMask = oneOf(style.imageMask, IMAGE_MASKS, "none");
  style.maskRadius = numberWithin(style.maskRadius, 0, 0, 1000);
  style.borderColor = hexColor(style.borderColor, "#667085");
  style.borderWidth = numberWithin(style.borderWidth, 0, 0, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  normaliseCornerRadii(style, style.imageMask === "rounded" ? style.maskRadius : 0);
  normaliseImageAdjustments(style);
}

// The adjustment keys of a style, in their ranges, neutral where missing; the bypass map stays as stored.
function normaliseImageAdjustments(style) {
  const core = presentationCore();
  for (const [key, [min, max, neutral, whole]] of Object.entries(IMAGE_ADJUSTMENT_RANGES)) {
    const value = numberWithin(style[key], neutral, min, max);
    style[key] = whole ? Math.round(value) : value;
  }
  for (const [key, fallback] of Object.entries(IMAGE_ADJUSTMENT_COLORS)) style[key] = hexColor(style[key], fallback);
  for (const key of IMAGE_ADJUSTMENT_SWITCHES) style[key] = style[key] === true;
  style.imageCurves = core.imageCurveData(style);
  style.imageAdjustmentSections = core.normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  return style;
}

defineKind("image", { defaultSize: [420, 280], contextualTab: "image", capabilities: { canCrop: true, keepsRatio: true, isMedium: true },
  normalise: normaliseImage });
