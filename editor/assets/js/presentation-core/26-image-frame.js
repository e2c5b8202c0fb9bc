// Stage 4 of the picture adjustments, on the element around the picture: the heart mask and feathered
// edges as mask images, and the vignette as an overlay. Both count only while the vignette section is on.
// Also the picture's framing in its box, which the canvas and the player share.

const IMAGE_HEART_MASK = `url("data:image/svg+xml,${encodeURIComponent(`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none"><path d="${SHAPE_PATHS.heart}" fill="white"/></svg>`)}")`;

function imageFrameValues(style) {
  const bypassed = imageBypassedStyle(style);
  const on = imageAdjustmentSectionEnabled(bypassed, "vignette");
  return {
    vignette: on ? imageValue(bypassed, "imageVignetteAmount") : 0,
    midpoint: imageValue(bypassed, "imageVignetteMidpoint"),
    feather: imageValue(bypassed, "imageVignetteFeather"),
    edges: on ? imageValue(bypassed, "imageFeatherEdges") : 0,
  };
}

// The mask images of the element: the heart and the feathered edges, intersected when both apply.
function imageMaskLayers(style, { before = false } = {}) {
  const layers = [];
  if (isRecord(style) && style.imageMask === "heart") layers.push(IMAGE_HEART_MASK);
  const { edges } = imageFrameValues(style);
  if (!before && edges > 0) {
    const solid = round(clamp(100 - 0.72 * edges, 20, 99), 2);
    layers.push(`radial-gradient(ellipse farthest-corner at center, #000 0%, #000 ${solid}%, transparent 100%)`);
  }
  return layers;
}

function applyImageFrameEffects(element, style, { before = false } = {}) {
  const layers = imageMaskLayers(style, { before });
  const css = element.style;
  for (const prefix of ["mask", "webkitMask"]) {
    css[`${prefix}Image`] = layers.length ? layers.join(", ") : "";
    css[`${prefix}Size`] = layers.length ? layers.map(() => "100% 100%").join(", ") : "";
    css[`${prefix}Repeat`] = layers.length ? layers.map(() => "no-repeat").join(", ") : "";
  }
  css.maskComposite = layers.length > 1 ? "intersect" : "";
  css.webkitMaskComposite = layers.length > 1 ? "source-in" : "";
  for (const old of element.querySelectorAll(":scope > .image-vignette-overlay")) old.remove();
  const { vignette, midpoint, feather } = imageFrameValues(style);
  if (before || vignette <= 0) return;
  const alpha = round(vignette / 100 * 0.82, 3);
  const start = clamp(midpoint - 0.35 * feather, 0, 92);
  const end = clamp(midpoint + 0.55 * feather, start + 2, 100);
  const overlay = document.createElement("span");
  overlay.className = "image-vignette-overlay";
  overlay.setAttribute("aria-hidden", "true");
  overlay.style.cssText = "position:absolute;inset:0;pointer-events:none";
  overlay.style.background = `radial-gradient(ellipse farthest-corner at center, rgba(0,0,0,0) 0%, rgba(0,0,0,0) ${round(start, 2)}%, `
    + `rgba(0,0,0,${round(0.45 * alpha, 3)}) ${round(end, 2)}%, rgba(0,0,0,${alpha}) 100%)`;
  element.appendChild(overlay);
}

// Manual framing places the picture at its stored geometry; otherwise it fills the frame with its fit,
// position and zoom.
function applyImageFraming(image, style) {
  const source = isRecord(style) ? style : {};
  const framing = imageFraming(source);
  const css = image.style;
  if (framing.manual) {
    Object.assign(css, {
      display: "block", position: "absolute", maxWidth: "none", maxHeight: "none", objectFit: "fill", transform: "none",
      left: `${num(source.cropImageX, 0)}px`, top: `${num(source.cropImageY, 0)}px`,
      width: `${framing.manual.width}px`, height: `${framing.manual.height}px`,
    });
    return;
  }
  Object.assign(css, {
    display: "block", position: "", left: "", top: "", width: "100%", height: "100%",
    objectFit: framing.fit,
    objectPosition: `${clamp(num(source.cropX, 50), 0, 100)}% ${clamp(num(source.cropY, 50), 0, 100)}%`,
    transform: framing.zoom === 1 ? "" : `scale(${framing.zoom})`,
  });
}

// How a picture lies in its frame: stretched by hand to a size in frame pixels (`manual`), or fitted
// to the frame and zoomed about its centre. A stored picture without a fit is contained, as the editor
// creates and shows it.
function imageFraming(style) {
  if (style.cropManual === true && num(style.cropImageWidth, 0) > 0 && num(style.cropImageHeight, 0) > 0) {
    return { manual: { width: Math.max(1, num(style.cropImageWidth, 1)), height: Math.max(1, num(style.cropImageHeight, 1)) } };
  }
  return {
    manual: null,
    fit: ["fill", "cover"].includes(style.objectFit) ? style.objectFit : "contain",
    zoom: clamp(num(style.cropZoom, 100), 10, 500) / 100,
  };
}
