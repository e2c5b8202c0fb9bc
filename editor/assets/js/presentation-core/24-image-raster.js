// Stage 3 of the picture adjustments: what filters cannot do (colour removal and replacement, selective
// colour, noise, mosaic and pixelation) is computed on a canvas from the untouched source and shown in
// its place. A picture whose caller names the frame it is seen in (its size on the page and the device
// pixels per page pixel) is computed at the pixels that frame shows, in the raster workers; the others
// (the player, exports, flattening) at their quality's size, on the page. Results are shared through a
// small cache per page, keyed by the source, the settings and the size. An unadjusted picture seen in
// a frame much smaller than its pixels takes the same road with no settings: a reduced copy.

// Results kept: a slide of photos takes one per picture for the canvas and one for its card, adjusted or
// reduced, so a few slides visited in turn are still all here when the first is visited again. Sized
// results are small (a frame's pixels), so this holds tens of megabytes at most.
const RASTER_RESULTS_KEPT = 64;
const SOURCE_HASHES_KEPT = 16;
// Device pixels per page pixel are rounded up to the next step of this ladder (from 1/16, four steps to
// each doubling, so each the fourth root of two above the last): a result holds at most the square root
// of two times the pixels shown (a step's ratio counts on both sides), and a small zoom change keeps it.
const RASTER_SCALE_STEPS_PER_DOUBLING = 4;
const RASTER_SCALE_FLOOR = 1 / 16;
// key -> { task, address, source, family, frame, step }: `address` once the task is done; results of one
// source and settings share a family, and a frame's results differ only by their step.
const rasterCache = new Map();
const pendingRasterTasks = new Set();
// image -> the filter its caller gave it, held back while the element shows its untouched picture.
const heldRasterFilters = new WeakMap();
// Hashing a large data address on every render is slow; the engine caches a string's own hash, so a map
// from the source to its hash answers repeated renders at once.
const sourceHashes = new Map();

function imageRasterConfig(renderStyle, quality = "full") {
  const style = isRecord(renderStyle) ? renderStyle : {};
  const mosaic = Math.round(imageValue(style, "imageMosaic"));
  const pixelate = Math.round(imageValue(style, "imagePixelate"));
  const mode = mosaic >= 2 ? "mosaic" : pixelate >= 2 ? "pixelate" : "";
  const selective = { master: imageValue(style, "imageHslMasterLightness") };
  for (const key of IMAGE_HSL_KEYS) selective[key] = imageValue(style, key);
  const tool = (prefix, withReplacement) => ({
    enabled: style[`${prefix}Enabled`] === true,
    target: normalizeImageHexColor(style[`${prefix}Target`], IMAGE_ADJUSTMENT_COLORS[`${prefix}Target`]),
    tolerance: imageValue(style, `${prefix}Tolerance`),
    softness: imageValue(style, `${prefix}Softness`),
    ...(withReplacement ? { replacement: normalizeImageHexColor(style.imageReplaceColorWith, IMAGE_ADJUSTMENT_COLORS.imageReplaceColorWith) } : {}),
  });
  return {
    mode,
    block: mode === "mosaic" ? mosaic : mode === "pixelate" ? pixelate : 0,
    noise: imageValue(style, "imageNoise"),
    selectiveActive: Object.values(selective).some((value) => value !== 0),
    selective,
    removeColor: tool("imageRemoveColor", false),
    replaceColor: tool("imageReplaceColor", true),
    quality,
  };
}

function imageRasterActive(config) {
  return Boolean(config.mode) || config.noise > 0 || config.selectiveActive || config.removeColor.enabled || config.replaceColor.enabled;
}

function imageRasterCacheKey(source, config) {
  const hash = sourceHash(source);
  const tail = source.length > 64 ? source.slice(-64) : "";
  return `${source.length}:${hash >>> 0}:${source.slice(0, 64)}:${tail}:${JSON.stringify(config)}`;
}

function sourceHash(source) {
  let hash = sourceHashes.get(source);
  if (hash !== undefined) return hash;
  hash = 2166136261;
  for (let index = 0; index < source.length; index += 1) {
    hash ^= source.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  sourceHashes.set(source, hash);
  while (sourceHashes.size > SOURCE_HASHES_KEPT) sourceHashes.delete(sourceHashes.keys().next().value);
  return hash;
}

// Shows the adjusted picture in `image` (an img element) and answers when the shown source is settled.
// The element's untouched source is its `tarvoOriginalSrc`, else its `src`; an element given only the
// former shows a finished result at once, without decoding the original first. With `view` ({width,
// height} of the frame in page pixels, `scale` device pixels per page pixel, `natural` the picture's
// stored size where known) the result is made for that frame, and an unadjusted picture the frame
// shows at less than half its pixels gets a reduced copy; until it is ready the element keeps what it
// shows (a result of the same settings at another size or a reduced copy first, else the last result,
// else the untouched picture), never nothing, and carries `data-tarvo-raster-fx-pending`; the
// element's filter (which the caller has just set) waits with it while the untouched picture is what
// it shows.
function applyImageRasterEffects(image, renderStyle, { quality = "full", before = false, view = null } = {}) {
  const source = image.dataset.tarvoOriginalSrc || image.getAttribute("src") || "";
  heldRasterFilters.delete(image);
  if (!source) return Promise.resolve();
  image.dataset.tarvoOriginalSrc = source;
  const config = imageRasterConfig(before ? {} : renderStyle, quality);
  const sized = view ? rasterFrame(view, isRecord(renderStyle) ? renderStyle : {}) : null;
  if (!imageRasterActive(config) && !(sized && reducedCopyWanted(view.natural, sized))) {
    image.dataset.tarvoRasterFxKey = "";
    delete image.dataset.tarvoRasterFxPending;
    if (image.getAttribute("src") !== source) image.setAttribute("src", source);
    image.style.imageRendering = "";
    return Promise.resolve();
  }
  const family = imageRasterCacheKey(source, config);
  const key = sized ? `${family}:${sized.frame}:${sized.step}` : family;
  image.dataset.tarvoRasterFxKey = key;
  image.style.imageRendering = config.mode === "pixelate" ? "pixelated" : "";
  const show = (result, pending = false) => {
    if (typeof result !== "string" || image.dataset.tarvoRasterFxKey !== key) return;
    // The untouched photo shown meanwhile is decoded off the main thread: decoding a phone photo there
    // would hold the page for longer than its result takes to come.
    image.decoding = result === source ? "async" : "auto";
    holdFilterOverSource(image, result === source && pending);
    if (image.getAttribute("src") !== result) image.setAttribute("src", result);
    if (pending) image.dataset.tarvoRasterFxPending = "1";
    else delete image.dataset.tarvoRasterFxPending;
  };
  const cached = rasterCache.get(key) || (sized && coveringRasterEntry(family, sized));
  if (cached && cached.address) {
    show(cached.address);
    return Promise.resolve();
  }
  const meanwhile = sized && standInResult(source, family, quality);
  const reducedOnItsWay = !meanwhile && sized && reducedCopyWanted(view.natural, sized);
  show(meanwhile ? meanwhile.address : reducedOnItsWay ? NOTHING_SHOWN : image.getAttribute("src") || source, true);
  const entry = cached || startRasterTask(key, { family, source, config, sized });
  if (reducedOnItsWay && imageRasterActive(config)) standInWhenReduced(source, quality, sized, (reduced) => image.dataset.tarvoRasterFxPending && show(reduced, true));
  return entry.task.then(show, () => {
    if (image.dataset.tarvoRasterFxKey !== key) return;
    delete image.dataset.tarvoRasterFxPending;
    holdFilterOverSource(image, false);
  });
}

// What a picture shows while neither its result nor a reduced copy is there: a photo seen small is
// never decoded whole to stand in, which would hold the page longer than its reduced copy takes.
const NOTHING_SHOWN = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// Asks for the reduced copy of the untouched picture for the frame `sized`, after the result it
// stands in for, so the raster workers (which take the newest job first) make it first; `show` gets
// it once made.
function standInWhenReduced(source, quality, sized, show) {
  const config = imageRasterConfig({}, quality);
  const family = imageRasterCacheKey(source, config);
  const key = `${family}:${sized.frame}:${sized.step}`;
  const entry = rasterCache.get(key) || startRasterTask(key, { family, source, config, sized });
  entry.task.then(show, () => {});
}

// Whether an unadjusted picture seen in the frame `sized` is shown from a reduced copy: where its
// stored size (`natural`, {width, height}) is known, only when the frame shows less than half of its
// pixels; where it is not, the raster workers decode it and answer with the picture itself when a copy
// would not be smaller enough to matter.
function reducedCopyWanted(natural, sized) {
  if (!natural || !(natural.width > 0 && natural.height > 0)) return true;
  return rasterReductionWanted(natural.width, natural.height, rasterTarget(sized));
}

// A filter over a phone photo is computed at the photo's own size on the page's main thread (in
// WebKitGTK seconds for a few photos, with the page answering nothing meanwhile), so while the
// untouched photo stands in for a result on its way, it is shown without its filter; the filter comes
// back with the result, made at the size the picture is seen at.
function holdFilterOverSource(image, hold) {
  if (hold) {
    if (!heldRasterFilters.has(image)) heldRasterFilters.set(image, image.style.filter);
    image.style.filter = "none";
  } else if (heldRasterFilters.has(image)) {
    image.style.filter = heldRasterFilters.get(image);
    heldRasterFilters.delete(image);
  }
}

// The frame a sized result is made for: its size in page pixels with the picture's framing (the key's
// part that a zoom leaves alone), and the step of the ladder at or above the device scale.
function rasterFrame(view, style) {
  const width = Math.max(1, Math.round(num(view.width, 1)));
  const height = Math.max(1, Math.round(num(view.height, 1)));
  const framing = imageFraming(style);
  const step = Math.max(0, Math.ceil(Math.log2(Math.max(RASTER_SCALE_FLOOR, num(view.scale, 1)) / RASTER_SCALE_FLOOR) * RASTER_SCALE_STEPS_PER_DOUBLING - 1e-9));
  return { width, height, framing, step, frame: JSON.stringify([width, height, framing]) };
}

// The target the raster work computes for: the frame and its framing in device pixels.
function rasterTarget({ width, height, framing, step }) {
  const scale = RASTER_SCALE_FLOOR * 2 ** (step / RASTER_SCALE_STEPS_PER_DOUBLING);
  const manual = framing.manual ? { width: framing.manual.width * scale, height: framing.manual.height * scale } : null;
  return { width: width * scale, height: height * scale, fit: framing.fit, zoom: framing.zoom, manual };
}

// A result for the same frame at this step or a larger one, finished or else still being made (a
// slide card then waits for the canvas's result rather than decoding the picture again).
function coveringRasterEntry(family, sized) {
  const covering = (entry) => entry.frame === sized.frame && entry.step >= sized.step;
  return finishedRasterResult(family, covering) || [...rasterCache.values()].find((entry) => entry.family === family && covering(entry)) || null;
}

// What stands in for a sized result on its way: a result of the same settings at another size, else a
// reduced copy of the untouched picture; either paints at once, where a phone photo itself is decoded
// whole again.
function standInResult(source, family, quality) {
  return finishedRasterResult(family, () => true) || finishedRasterResult(imageRasterCacheKey(source, imageRasterConfig({}, quality)), () => true);
}

function finishedRasterResult(family, accepts) {
  for (const entry of rasterCache.values()) {
    if (entry.address && entry.family === family && accepts(entry)) return entry;
  }
  return null;
}

function startRasterTask(key, { family, source, config, sized }) {
  const entry = { task: null, address: "", source, family, frame: sized ? sized.frame : "", step: sized ? sized.step : 0 };
  const work = sized ? renderSizedRaster(source, config, rasterTarget(sized)) : renderRasterEffects(source, config);
  entry.task = work.then((result) => {
    entry.address = result;
    if (rasterCache.get(key) !== entry) releaseRasterEntry(entry);
    return result;
  }, (error) => {
    if (rasterCache.get(key) === entry) rasterCache.delete(key);
    throw error;
  });
  rasterCache.set(key, entry);
  while (rasterCache.size > RASTER_RESULTS_KEPT) {
    const [oldest, dropped] = rasterCache.entries().next().value;
    rasterCache.delete(oldest);
    releaseRasterEntry(dropped);
  }
  pendingRasterTasks.add(entry.task);
  const settle = () => pendingRasterTasks.delete(entry.task);
  entry.task.then(settle, settle);
  return entry;
}

// Results named in markup that has left the page (slides handed to another view to paint) must
// outlive their pictures here: while a hold stands, nothing is let go; its end lets go what waited.
let rasterResultHolds = 0;
const releasesHeld = [];

// A sized result is an object address; it is let go once no picture on the page still shows it. A
// result that is the picture itself (a copy was not worth making) is the document's own address.
function releaseRasterEntry(entry) {
  const { address, source } = entry;
  if (!address || address === source || !address.startsWith("blob:") || typeof document === "undefined") return;
  if (rasterResultHolds > 0) {
    releasesHeld.push(entry);
    return;
  }
  for (const image of document.images) {
    if (image.getAttribute("src") === address) return;
  }
  URL.revokeObjectURL(address);
}

function holdRasterResults() {
  rasterResultHolds += 1;
  let holding = true;
  return () => {
    if (!holding) return;
    holding = false;
    rasterResultHolds -= 1;
    if (rasterResultHolds === 0) releasesHeld.splice(0).forEach(releaseRasterEntry);
  };
}

function clearRasterCache() {
  const entries = [...rasterCache.values()];
  rasterCache.clear();
  for (const entry of entries) releaseRasterEntry(entry);
}

// Settles once every raster task started so far has finished (exports wait on it).
function whenImageRasterSettled() {
  return Promise.allSettled([...pendingRasterTasks]).then(() => undefined);
}

function loadRasterSource(source) {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    if (/^https?:/i.test(source)) picture.crossOrigin = "anonymous";
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error("The picture could not be decoded."));
    picture.src = source;
  });
}

// The result at the quality's size, or at `target`'s, drawn on the page; a PNG data address.
async function renderRasterEffects(source, config, target = null) {
  const picture = await loadRasterSource(source);
  const size = imageRasterSize(picture.naturalWidth, picture.naturalHeight, config, target);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("No canvas to draw the picture on.");
  drawRasterPicture(context, picture, size, config);
  return encodeRasterResult(canvas, config.quality);
}

// Live results prefer WebP; an engine without a WebP encoder answers PNG, which is then what it is.
function encodeRasterResult(canvas, quality) {
  if (quality === "live") {
    const live = canvas.toDataURL("image/webp", 0.72);
    if (live.startsWith("data:image/webp") || live.startsWith("data:image/png")) return live;
  }
  return canvas.toDataURL("image/png");
}
