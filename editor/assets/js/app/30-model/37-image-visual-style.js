// Drawing a picture on the canvas: the adjustment pipeline of the document core (shared with any preview
// on the same page), then crop, the clipping mask, frame effects, corner rounding and the mask's border.
// The before view shows the unadjusted picture; the live flag asks for the quick raster preview while a
// slider moves; `view` (the frame's size and device pixels per page pixel) has the raster stage made
// at the pixels the picture is seen with.

function applyImageVisualStyle(image, element, style, objectId, { before = false, live = false, view = null } = {}) {
  const core = window.TarvoPresentationCore;
  const pipeline = core.imagePipeline;
  const source = ruleIsRecord(style) ? style : {};
  const bypassed = pipeline.bypassedStyle(source);
  element.style.filter = effectFilterCss(before ? { ...bypassed, blur: 0 } : bypassed);
  image.style.filter = pipeline.elementFilter(objectId, source, { before });
  pipeline.applyRasterEffects(image, core.imageAdjustmentStyleForRender(source), { quality: live ? "live" : "full", before, view: live ? null : view });
  pipeline.applyFraming(image, source);
  element.style.overflow = "hidden";
  element.style.clipPath = imageMaskClipPath(source);
  pipeline.applyFrameEffects(element, source, { before });
  element.style.borderRadius = source.imageMask === "ellipse" ? "50%"
    : cornerRadiusCss(source, source.imageMask === "rounded" ? ruleClamp(ruleNumber(source.maskRadius, 24), 0, 1000) : 0);
  appendImageMaskBorder(element, source);
}
