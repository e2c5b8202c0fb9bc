// Baking a picture's crop and adjustments into a new PNG: the raster effects at full resolution, the
// framed picture, then an SVG of the filters, vignette, feathered edges and blur drawn into a canvas.
// The result replaces the source only if the picture still holds the source that was processed.

// Whether a flatten runs.
let imageFlattenInProgress = false;

const FLATTEN_LIMITS = Object.freeze({ side: 4096, area: 16000000 });

async function flattenSelectedImageAdjustments() {
  if (imageFlattenInProgress) return false;
  const image = selectedEditableImage();
  if (!image) return false;
  const core = presentationCore();
  if (!core.imageAdjustmentsActive(image.style)) {
    editorSeams.showToast(ruleText("noActiveImageAdjustments", "There are no active image adjustments to apply."), "info");
    return false;
  }
  const question = ruleText("flattenImageConfirm",
    "Apply the current crop and Image Adjustments permanently to this image? This replaces the editable source with a new raster image. You can undo this operation.");
  if (!(await editorSeams.confirm(question))) return false;
  imageFlattenInProgress = true;
  imageAdjustmentsPreviewOriginal = false;
  imageAdjustmentLivePreview = false;
  setFlattenButtonDisabled(true);
  const objectId = image.id;
  const source = image.content.src;
  try {
    const result = await renderFlattenedImage(image);
    const target = activeObjects().find((object) => object.id === objectId);
    if (!target || target.content.src !== source) return false;
    performEdit(() => {
      applyFlattenedPicture(target, result);
    });
    refreshImageAdjustmentsPopover();
    editorSeams.showToast(ruleText("imageAdjustmentsFlattened", "Image adjustments applied permanently."), "success");
    return true;
  } catch (error) {
    warnQuietly("Flatten image", error);
    editorSeams.showToast(ruleText("imageFlattenFailed", "Could not apply image adjustments permanently."), "error");
    return false;
  } finally {
    imageFlattenInProgress = false;
    const current = selectedEditableImage();
    setFlattenButtonDisabled(!(current && core.imageAdjustmentsActive(current.style)));
  }
}

// The output scale: the picture's own resolution, but no side above 4096 px and at most 16 megapixels.
function flattenOutputSize(frameWidth, frameHeight, naturalWidth, naturalHeight) {
  const w = Math.max(1, frameWidth);
  const h = Math.max(1, frameHeight);
  const density = Math.max(1, naturalWidth / w, naturalHeight / h);
  const scale = Math.max(0.01, Math.min(density, Math.min(FLATTEN_LIMITS.side / w, FLATTEN_LIMITS.side / h), Math.sqrt(FLATTEN_LIMITS.area / (w * h))));
  return { width: Math.max(1, Math.round(w * scale)), height: Math.max(1, Math.round(h * scale)), scale };
}

async function renderFlattenedImage(image) {
  const core = presentationCore();
  const pipeline = core.imagePipeline;
  const source = documentText(image.content.src);
  if (!source) throw new Error("The picture has no source.");
  const original = await decodePicture(source);
  const renderStyle = core.imageAdjustmentStyleForRender(presentationCore().clone(image.style));
  const raster = pipeline.rasterConfig(renderStyle, "flatten");
  const processed = pipeline.rasterActive(raster) ? await decodePicture(await pipeline.renderRaster(source, raster)) : original;
  const w = Math.max(1, ruleNumber(image.width, 1));
  const h = Math.max(1, ruleNumber(image.height, 1));
  const output = flattenOutputSize(w, h, original.naturalWidth, original.naturalHeight);
  const natural = { width: original.naturalWidth, height: original.naturalHeight };
  const style = image.style;
  const geometry = style.cropManual === true && ruleNumber(style.cropImageWidth, 0) > 0 && ruleNumber(style.cropImageHeight, 0) > 0
    ? { cropImageX: style.cropImageX, cropImageY: style.cropImageY, cropImageWidth: style.cropImageWidth, cropImageHeight: style.cropImageHeight }
    : imageAutomaticFramingGeometry(image, natural);
  const frame = pictureCanvas(output.width, output.height);
  const context = frame.getContext("2d");
  context.imageSmoothingEnabled = raster.mode !== "pixelate";
  context.imageSmoothingQuality = "high";
  context.drawImage(processed, geometry.cropImageX * output.scale, geometry.cropImageY * output.scale,
    geometry.cropImageWidth * output.scale, geometry.cropImageHeight * output.scale);
  const composition = flattenCompositionSvg(frame.toDataURL("image/png"), w, h, output, image.style);
  const address = URL.createObjectURL(new Blob([composition], { type: "image/svg+xml" }));
  try {
    const drawn = await decodePicture(address);
    const result = pictureCanvas(output.width, output.height);
    result.getContext("2d").drawImage(drawn, 0, 0, output.width, output.height);
    return { dataUrl: result.toDataURL("image/png"), width: output.width, height: output.height };
  } finally {
    URL.revokeObjectURL(address);
  }
}

// ---- helpers

function applyFlattenedPicture(image, result) {
  const base = documentText(image.content.fileName).replace(/\.[^.]*$/, "") || "image";
  image.content = { ...image.content, src: result.dataUrl, fileName: `${base}-flattened.png`,
    naturalWidth: result.width, naturalHeight: result.height, aspectRatio: result.width / result.height };
  delete image.content.crop;
  Object.assign(image.style, presentationCore().imagePipeline.neutralPatch(), {
    objectFit: "fill", cropZoom: 100, cropX: 50, cropY: 50, cropManual: false,
    cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0,
  });
  presentationCore().imagePipeline.clearRasterCache();
}

// The adjustments the display draws, in its order and by its own rules: the basic colour filters of the
// bypassed style through the same CSS filter list the picture's element shows, translated to SVG
// primitives as the filter functions define them, then the SVG chain; the frame effects and the blur.
function flattenCompositionSvg(framePng, w, h, output, storedStyle) {
  const pipeline = presentationCore().imagePipeline;
  const style = presentationCore().imageAdjustmentStyleForRender(presentationCore().clone(storedStyle));
  const bypassed = pipeline.bypassedStyle(storedStyle);
  const svg = curveNode("svg", { xmlns: SVG_NAMESPACE, width: output.width, height: output.height, viewBox: `0 0 ${w} ${h}`, preserveAspectRatio: "none" });
  const defs = curveNode("defs", {});
  svg.append(defs);
  const filter = curveNode("filter", { id: "flatten-adjust", x: "-20%", y: "-20%", width: "140%", height: "140%", "color-interpolation-filters": "sRGB" });
  filter.append(...pipeline.cssFilterPrimitives(pipeline.basicFilterList(bypassed).join(" ")));
  const chainStyle = pipeline.filterStyle(style);
  if (pipeline.svgFilterNeeded(chainStyle)) filter.append(...pipeline.filterPrimitives(chainStyle));
  const picture = curveNode("image", { href: framePng, x: 0, y: 0, width: w, height: h, preserveAspectRatio: "none" });
  let group = curveNode("g", {});
  if (filter.childNodes.length) {
    defs.append(filter);
    group.setAttribute("filter", "url(#flatten-adjust)");
  }
  group.append(picture);
  const frame = flattenFrameValues(style);
  if (frame.vignette) {
    defs.append(radialGradient("flatten-vignette", [[frame.vignette.start, "#000", 0], [frame.vignette.end, "#000", roundTo(0.45 * frame.vignette.alpha, 4)], [100, "#000", frame.vignette.alpha]]));
    group.append(curveNode("rect", { x: 0, y: 0, width: w, height: h, fill: "url(#flatten-vignette)" }));
  }
  if (frame.feather) {
    defs.append(radialGradient("flatten-feather-fill", [[frame.feather, "#fff", 1], [100, "#000", 1]]));
    const mask = curveNode("mask", { id: "flatten-feather", maskUnits: "userSpaceOnUse", x: 0, y: 0, width: w, height: h });
    mask.append(curveNode("rect", { x: 0, y: 0, width: w, height: h, fill: "url(#flatten-feather-fill)" }));
    defs.append(mask);
    const masked = curveNode("g", { mask: "url(#flatten-feather)" });
    masked.append(group);
    group = masked;
  }
  const blur = ruleClamp(ruleNumber(bypassed.blur, 0), 0, 40);
  if (blur > 0) {
    const blurFilter = curveNode("filter", { id: "flatten-blur", x: "-20%", y: "-20%", width: "140%", height: "140%" });
    blurFilter.append(curveNode("feGaussianBlur", { stdDeviation: roundTo(blur, 4) }));
    defs.append(blurFilter);
    const blurred = curveNode("g", { filter: "url(#flatten-blur)" });
    blurred.append(group);
    group = blurred;
  }
  svg.append(group);
  return new XMLSerializer().serializeToString(svg);
}

function flattenFrameValues(style) {
  const sectionOn = presentationCore().imageAdjustmentSectionEnabled(style, "vignette");
  const amount = sectionOn ? ruleClamp(ruleNumber(style.imageVignetteAmount, 0), 0, 100) : 0;
  const featherEdges = sectionOn ? ruleClamp(ruleNumber(style.imageFeatherEdges, 0), 0, 100) : 0;
  const midpoint = ruleClamp(ruleNumber(style.imageVignetteMidpoint, 55), 10, 90);
  const feather = ruleClamp(ruleNumber(style.imageVignetteFeather, 55), 5, 100);
  const start = ruleClamp(midpoint - 0.35 * feather, 0, 92);
  return {
    vignette: amount > 0 ? { alpha: roundTo((amount / 100) * 0.82, 3), start: roundTo(start, 2), end: roundTo(ruleClamp(midpoint + 0.55 * feather, start + 2, 100), 2) } : null,
    feather: featherEdges > 0 ? roundTo(ruleClamp(100 - 0.72 * featherEdges, 20, 99), 2) : 0,
  };
}

function radialGradient(id, stops) {
  const gradient = curveNode("radialGradient", { id, cx: "50%", cy: "50%", r: "71%" });
  for (const [offset, color, opacity] of stops) gradient.append(curveNode("stop", { offset: `${offset}%`, "stop-color": color, "stop-opacity": opacity }));
  return gradient;
}

function decodePicture(address) {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => (picture.naturalWidth > 0 ? resolve(picture) : reject(new Error("The picture could not be decoded.")));
    picture.onerror = () => reject(new Error("The picture could not be decoded."));
    picture.src = address;
  });
}

function pictureCanvas(width, height) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function setFlattenButtonDisabled(disabled) {
  const button = document.getElementById("imageFlattenButton");
  if (button) button.disabled = disabled;
}
