// Pictures in the player: the picture adjustments through the shared pipeline of the document core,
// then crop, the clipping mask, frame effects, corner rounding and the mask's border.

const IMAGE_MASK_CLIPS = Object.freeze({
  hexagon: "polygon(25% 0%, 75% 0%, 100% 50%, 75% 100%, 25% 100%, 0% 50%)",
  star: "polygon(50% 0%, 61% 35%, 98% 35%, 68% 57%, 79% 94%, 50% 72%, 21% 94%, 32% 57%, 2% 35%, 39% 35%)",
});
const IMAGE_BOX_MASKS = Object.freeze(["none", "rounded", "ellipse"]);

objectEffectFilters.image = function imageEffectFilter(player, object) {
  return objectEffectFilter(core.imageAdjustmentStyleForRender(object.style));
};

// A picture with no source yet is an empty box, as on the canvas, rather than a broken picture on
// the slideshow and on paper.
objectVisualBuilders.image = function buildImageVisual(player, object, inner) {
  const { content, style } = object;
  const pipeline = core.imagePipeline;
  inner.classList.add("runtime-image-content");
  const source = typeof content.src === "string" ? content.src : "";
  if (!source) return;
  const image = document.createElement("img");
  image.className = "runtime-image";
  image.dataset.tarvoOriginalSrc = source;
  image.alt = typeof content.alt === "string" ? content.alt : "";
  image.draggable = false;
  inner.appendChild(image);
  const render = core.imageAdjustmentStyleForRender(style);
  image.style.filter = pipeline.elementFilter(object.id, style);
  pipeline.applyRasterEffects(image, render, { quality: "full" });
  pipeline.applyFraming(image, style);
  inner.style.clipPath = IMAGE_MASK_CLIPS[style.imageMask] || "";
  pipeline.applyFrameEffects(inner, style);
  inner.style.borderRadius = imageCornerRadius(style);
  applyImageMaskBorder(inner, style);
};

function imageCornerRadius(style) {
  if (style.imageMask === "ellipse") return "50%";
  if (style.imageMask === "rounded") return `${numberIn(style.maskRadius, 24, 0, 1000)}px`;
  return "";
}

function applyImageMaskBorder(inner, style) {
  for (const old of inner.querySelectorAll(":scope > .image-mask-border")) old.remove();
  inner.style.boxShadow = "";
  const width = numberIn(style.borderWidth, 0, 0, 40);
  if (width === 0) return;
  const color = textOr(style.borderColor, "#667085");
  const mask = typeof style.imageMask === "string" ? style.imageMask : "none";
  if (IMAGE_BOX_MASKS.includes(mask) || (!IMAGE_MASK_CLIPS[mask] && mask !== "heart")) {
    const border = document.createElement("span");
    border.className = "image-mask-border image-mask-border-box";
    border.style.cssText = "position:absolute;inset:0;box-sizing:border-box;pointer-events:none";
    border.style.border = `${width}px solid ${color}`;
    border.style.borderRadius = imageCornerRadius(style) || "0";
    inner.appendChild(border);
    return;
  }
  const svg = vectorSvg("image-mask-border");
  const outline = mask === "heart"
    ? svgElement("path", { d: core.imagePipeline.HEART_PATH })
    : svgElement("polygon", { points: SHAPE_POINTS[mask] });
  outline.setAttribute("fill", "none");
  applyVectorStroke(outline, { color, width, lineJoin: "round", lineCap: "round" });
  svg.appendChild(outline);
  inner.appendChild(svg);
}
