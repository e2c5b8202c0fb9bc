// Drawing a picture on the canvas: the adjustment pipeline of the document core (shared with any preview
// on the same page), then crop, the clipping mask, frame effects, corner rounding and the mask's border.
// The before view shows the unadjusted picture; the live flag asks for the quick raster preview while a
// slider moves.

function applyImageVisualStyle(image, element, style, objectId, { before = false, live = false } = {}) {
  const core = window.TarvoPresentationCore;
  const pipeline = core.imagePipeline;
  const source = ruleIsRecord(style) ? style : {};
  const bypassed = pipeline.bypassedStyle(source);
  element.style.filter = effectFilterCss(before ? { ...bypassed, blur: 0 } : bypassed);
  image.style.filter = pipeline.elementFilter(objectId, source, { before });
  pipeline.applyRasterEffects(image, core.imageAdjustmentStyleForRender(source), { quality: live ? "live" : "full", before });
  applyImageFraming(image, source);
  element.style.overflow = "hidden";
  element.style.clipPath = imageMaskClipPath(source);
  pipeline.applyFrameEffects(element, source, { before });
  element.style.borderRadius = source.imageMask === "ellipse" ? "50%"
    : cornerRadiusCss(source, source.imageMask === "rounded" ? ruleClamp(ruleNumber(source.maskRadius, 24), 0, 1000) : 0);
  appendImageMaskBorder(element, source);
}

// Manual framing places the picture at its stored geometry; otherwise it fills the frame with its fit,
// position and zoom.
function applyImageFraming(image, style) {
  const css = image.style;
  if (style.cropManual === true && ruleNumber(style.cropImageWidth, 0) > 0 && ruleNumber(style.cropImageHeight, 0) > 0) {
    Object.assign(css, {
      display: "block", position: "absolute", maxWidth: "none", maxHeight: "none", objectFit: "fill", transform: "none",
      left: `${ruleNumber(style.cropImageX, 0)}px`, top: `${ruleNumber(style.cropImageY, 0)}px`,
      width: `${Math.max(1, ruleNumber(style.cropImageWidth, 1))}px`, height: `${Math.max(1, ruleNumber(style.cropImageHeight, 1))}px`,
    });
    return;
  }
  const zoom = ruleClamp(ruleNumber(style.cropZoom, 100), 10, 500);
  Object.assign(css, {
    display: "block", position: "", left: "", top: "", width: "100%", height: "100%",
    objectFit: ["fill", "contain"].includes(style.objectFit) ? style.objectFit : "cover",
    objectPosition: `${ruleClamp(ruleNumber(style.cropX, 50), 0, 100)}% ${ruleClamp(ruleNumber(style.cropY, 50), 0, 100)}%`,
    transform: zoom === 100 ? "" : `scale(${zoom / 100})`,
  });
}
