// The outlines of masked pictures: the CSS clip of the hexagon and star masks, and the border drawn
// along the mask's edge (a CSS box for plain, rounded and oval pictures, an SVG outline for the others).
// The heart's mask picture is the document core's.

const IMAGE_MASK_CLIP_PATHS = Object.freeze({
  hexagon: "polygon(25% 0%,75% 0%,100% 50%,75% 100%,25% 100%,0% 50%)",
  star: "polygon(50% 0%,61% 35%,98% 35%,68% 57%,79% 94%,50% 72%,21% 94%,32% 57%,2% 35%,39% 35%)",
});

function imageMaskClipPath(style) {
  const mask = ruleIsRecord(style) ? style.imageMask : "";
  return Object.prototype.hasOwnProperty.call(IMAGE_MASK_CLIP_PATHS, mask) ? IMAGE_MASK_CLIP_PATHS[mask] : "";
}

function appendImageMaskBorder(content, style) {
  const source = ruleIsRecord(style) ? style : {};
  for (const old of content.querySelectorAll(":scope > .image-mask-border")) old.remove();
  content.style.boxShadow = "";
  const width = ruleClamp(ruleNumber(source.borderWidth, 0), 0, 40);
  if (width <= 0) return;
  const color = source.borderColor || "#667085";
  const mask = source.imageMask || "none";
  if (mask === "none" || mask === "rounded" || mask === "ellipse") {
    const box = document.createElement("span");
    box.className = "image-mask-border image-mask-border-box";
    const lineStyle = ["solid", "dashed", "dotted"].includes(source.lineStyle) ? source.lineStyle : "solid";
    box.style.border = `${width}px ${lineStyle} ${color}`;
    if (mask === "ellipse") box.style.borderRadius = "50%";
    else box.style.borderRadius = cornerRadiusCss(source, mask === "rounded" ? ruleClamp(ruleNumber(source.maskRadius, 24), 0, 1000) : 0);
    content.append(box);
    return;
  }
  const svg = setSvgAttributes(svgNode("svg"), { class: "image-mask-border", viewBox: "0 0 100 100", preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false" });
  const outline = mask === "heart"
    ? setSvgAttributes(svgNode("path"), { d: shapeOutlinePath("heart") })
    : setSvgAttributes(svgNode("polygon"), { points: shapeOutlinePoints(mask) });
  setSvgAttributes(outline, {
    fill: "none", stroke: color, "stroke-width": width, "vector-effect": "non-scaling-stroke", "stroke-linejoin": "round", "stroke-linecap": "round",
  });
  svg.append(outline);
  content.append(svg);
}
