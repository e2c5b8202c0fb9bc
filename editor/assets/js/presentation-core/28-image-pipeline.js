// The picture adjustment pipeline as one object the editor and the player share: one filter host, one
// raster cache and one signature per page. Also whether a style adjusts anything at all, and what an
// export needs to carry a drawn subtree elsewhere (its filters, and the end of pending raster work).

function imageAdjustmentsActive(style) {
  const render = imageAdjustmentStyleForRender(isRecord(style) ? style : {});
  const basic = ["imageBrightness", "imageContrast", "imageSaturation", "imageHue", "imageGrayscale", "imageSepia", "imageInvert", "imageThreshold"];
  const config = imageRasterConfig(render);
  const frame = imageFrameValues(render);
  return basic.some((key) => differs(render, key)) || imageValue(render, "blur") > 0
    || imageSvgFilterNeeded(render) || imageValue(render, "imageUnsharpAmount") > 0 || imageRasterActive(config)
    || imageCurvesActive(render) || imageColorBalanceActive(render) || frame.vignette > 0 || frame.edges > 0;
}

// The filter elements of the shared host that pictures inside `subtree` refer to.
function imageFiltersReferencedBy(subtree) {
  if (!subtree || typeof document === "undefined") return [];
  const host = document.getElementById(IMAGE_FILTER_HOST_ID);
  if (!host) return [];
  const ids = new Set();
  for (const element of subtree.querySelectorAll("img")) {
    for (const match of String(element.style.filter || "").matchAll(/url\(["']?#([^"')]+)["']?\)/g)) ids.add(match[1]);
  }
  return [...host.querySelectorAll("filter")].filter((filter) => ids.has(filter.id));
}

const IMAGE_PIPELINE = Object.freeze({
  FILTER_HOST_ID: IMAGE_FILTER_HOST_ID,
  PRESET_KEYS: IMAGE_PRESET_KEYS,
  neutralPatch: imageNeutralPatch,
  bypassedStyle: imageBypassedStyle,
  basicFilterList: imageBasicFilterList,
  filterStyle: imageFilterStyle,
  svgFilterNeeded: imageSvgFilterNeeded,
  filterId: imageFilterId,
  elementFilter: imageElementFilter,
  rasterConfig: imageRasterConfig,
  rasterActive: imageRasterActive,
  rasterCacheKey: imageRasterCacheKey,
  rasterSize: imageRasterSize,
  applyRasterEffects: applyImageRasterEffects,
  renderRaster: renderRasterEffects,
  clearRasterCache,
  startRasterWorkers,
  filterPrimitives: imageFilterPrimitives,
  whenRasterSettled: whenImageRasterSettled,
  holdRasterResults,
  lendPictures,
  maskLayers: imageMaskLayers,
  applyFrameEffects: applyImageFrameEffects,
  applyFraming: applyImageFraming,
  adjustmentsActive: imageAdjustmentsActive,
  filtersReferencedBy: imageFiltersReferencedBy,
  cssFilterPrimitives,
  cssFilterHasFunctions,
  HEART_PATH: SHAPE_PATHS.heart,
});
