// Pictures: a medium shown cropped, masked and adjusted; the box keeps the picture's ratio unless told not to.
// The view puts the picture through the document core's pipeline (its adjustments, framing and frame
// effects), then clips it to its mask and draws the mask's border along the mask's edge: a CSS box for
// plain, rounded and oval pictures, an SVG outline for the others. A picture with no source yet is an
// empty box. The filter of the box itself (shadow, blur) is each surface's, as for every kind.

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

const IMAGE_MASK_CLIP_PATHS = Object.freeze({
  hexagon: "polygon(25% 0%,75% 0%,100% 50%,75% 100%,25% 100%,0% 50%)",
  star: "polygon(50% 0%,61% 35%,98% 35%,68% 57%,79% 94%,50% 72%,21% 94%,32% 57%,2% 35%,39% 35%)",
});
const IMAGE_BOX_MASKS = Object.freeze(["none", "rounded", "ellipse"]);

// `context.mediumAddress(src)` gives the address the page loads a stored medium from (the editor keeps
// its media as object addresses); `context.pictureLook(object)` how this surface wants it adjusted.
function drawImageView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const source = typeof content.src === "string" ? content.src : "";
  element.classList.add("image-content");
  if (!source) return;
  const image = document.createElement("img");
  image.className = "image-picture";
  // The picture's source is set by its adjustments, so a finished result is shown without loading the
  // untouched picture first.
  image.dataset.tarvoOriginalSrc = context.mediumAddress ? context.mediumAddress(source) : source;
  image.alt = typeof content.alt === "string" ? content.alt : "";
  image.draggable = false;
  element.appendChild(image);
  styleImageView(image, element, object, context.pictureLook ? context.pictureLook(object) : {});
}

// Puts a drawn picture's look on it again, as the canvas does while the picture is adjusted or zoomed:
// `before` shows it unadjusted, `live` asks for the quick result, and `view` ({ width, height, scale,
// natural }) is where it is seen, so the result is made at the size it is seen.
function styleImageView(image, element, object, { before = false, live = false, view = null } = {}) {
  const core = presentationCore();
  const pipeline = core.imagePipeline;
  const style = isRecord(object.style) ? object.style : {};
  image.style.filter = pipeline.elementFilter(object.id, style, { before });
  pipeline.applyRasterEffects(image, core.imageAdjustmentStyleForRender(style), { quality: live ? "live" : "full", before, view: live ? null : view });
  pipeline.applyFraming(image, style);
  element.style.overflow = "hidden";
  element.style.clipPath = IMAGE_MASK_CLIP_PATHS[style.imageMask] || "";
  pipeline.applyFrameEffects(element, style, { before });
  element.style.borderRadius = imageCornerRadius(style);
  appendImageMaskBorder(element, style);
}

// Every corner of a rounded picture takes its own radius where it has one, else the mask's.
function imageCornerRadius(style) {
  if (style.imageMask === "ellipse") return "50%";
  const base = numberOr(style.radius, style.imageMask === "rounded" ? clamp(numberOr(style.maskRadius, 24), 0, 1000) : 0);
  return ["radiusTL", "radiusTR", "radiusBR", "radiusBL"].map((key) => `${Math.max(0, numberOr(style[key], base))}px`).join(" ");
}

function appendImageMaskBorder(element, style) {
  for (const old of element.querySelectorAll(":scope > .image-mask-border")) old.remove();
  element.style.boxShadow = "";
  const width = clamp(numberOr(style.borderWidth, 0), 0, 40);
  if (width <= 0) return;
  const color = textOr(style.borderColor, "#667085");
  const mask = textOr(style.imageMask, "none");
  if (IMAGE_BOX_MASKS.includes(mask) || !(IMAGE_MASK_CLIP_PATHS[mask] || mask === "heart")) {
    const box = document.createElement("span");
    box.className = "image-mask-border image-mask-border-box";
    box.style.border = `${width}px ${LINE_STYLES.includes(style.lineStyle) ? style.lineStyle : "solid"} ${color}`;
    box.style.borderRadius = imageCornerRadius(style);
    element.appendChild(box);
    return;
  }
  const svg = svgElement("svg", { class: "image-mask-border", viewBox: "0 0 100 100", preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false" });
  const outline = mask === "heart"
    ? svgElement("path", { d: presentationCore().imagePipeline.HEART_PATH })
    : svgElement("polygon", { points: SHAPE_POINTS[mask] });
  for (const [name, value] of Object.entries({
    fill: "none", stroke: color, "stroke-width": width, "vector-effect": "non-scaling-stroke", "stroke-linejoin": "round", "stroke-linecap": "round",
  })) outline.setAttribute(name, String(value));
  svg.appendChild(outline);
  element.appendChild(svg);
}

defineKind("image", {
  defaultSize: [420, 280], contextualTab: "image", capabilities: { canCrop: true, keepsRatio: true, isMedium: true, isPicture: true },
  normalise: normaliseImage, view: drawImageView,
});
