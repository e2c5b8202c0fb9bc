// Stage 3 of the picture adjustments: what filters cannot do (colour removal and replacement, selective
// colour, noise, mosaic and pixelation) is computed on a canvas from the untouched source and shown in
// its place. Results are shared through a small cache per page, keyed by the source and the settings.

const RASTER_CACHE_LIMIT = 16;
const RASTER_SIDE_LIMITS = Object.freeze({ live: 360, full: 1600, flatten: 4096 });
const HSL_RANGE_CENTRES = Object.freeze({ Red: 0, Yellow: 60, Green: 120, Cyan: 180, Blue: 240, Magenta: 300 });
const rasterCache = new Map();
const pendingRasterTasks = new Set();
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
    target: normalizeImageHexColor(style[`${prefix}Target`], prefix === "imageRemoveColor" ? "#00ff00" : "#ff0000"),
    tolerance: imageValue(style, `${prefix}Tolerance`),
    softness: imageValue(style, `${prefix}Softness`),
    ...(withReplacement ? { replacement: normalizeImageHexColor(style.imageReplaceColorWith, "#f5840b") } : {}),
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

// Only mosaic or pixelation: the picture is drawn small and stretched back, with no pixel pass.
function rasterBlockOnly(config) {
  return Boolean(config.mode) && !(config.noise > 0 || config.selectiveActive || config.removeColor.enabled || config.replaceColor.enabled);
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
  while (sourceHashes.size > RASTER_CACHE_LIMIT) sourceHashes.delete(sourceHashes.keys().next().value);
  return hash;
}

// Shows the adjusted picture in `image` (an img element) and answers when the shown source is settled.
// The element's untouched source is its `tarvoOriginalSrc`, else its `src`; an element given only the
// former shows a finished result at once, without decoding the original first.
function applyImageRasterEffects(image, renderStyle, { quality = "full", before = false } = {}) {
  const source = image.dataset.tarvoOriginalSrc || image.getAttribute("src") || "";
  if (!source) return Promise.resolve();
  image.dataset.tarvoOriginalSrc = source;
  const config = imageRasterConfig(before ? {} : renderStyle, quality);
  if (!imageRasterActive(config)) {
    image.dataset.tarvoRasterFxKey = "";
    if (image.getAttribute("src") !== source) image.setAttribute("src", source);
    image.style.imageRendering = "";
    return Promise.resolve();
  }
  const key = imageRasterCacheKey(source, config);
  image.dataset.tarvoRasterFxKey = key;
  image.style.imageRendering = config.mode === "pixelate" ? "pixelated" : "";
  const show = (result) => {
    if (typeof result === "string" && image.dataset.tarvoRasterFxKey === key && image.getAttribute("src") !== result) image.setAttribute("src", result);
  };
  const cached = rasterCache.get(key);
  if (typeof cached === "string") {
    show(cached);
    return Promise.resolve();
  }
  if (!image.getAttribute("src")) image.setAttribute("src", source);
  const task = cached || startRasterTask(key, source, config);
  return task.then(show, () => {});
}

function startRasterTask(key, source, config) {
  const task = renderRasterEffects(source, config).then((result) => {
    if (rasterCache.get(key) === task) rasterCache.set(key, result);
    return result;
  }, (error) => {
    if (rasterCache.get(key) === task) rasterCache.delete(key);
    throw error;
  });
  rasterCache.set(key, task);
  while (rasterCache.size > RASTER_CACHE_LIMIT) rasterCache.delete(rasterCache.keys().next().value);
  pendingRasterTasks.add(task);
  const settle = () => pendingRasterTasks.delete(task);
  task.then(settle, settle);
  return task;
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

async function renderRasterEffects(source, config) {
  const picture = await loadRasterSource(source);
  const size = imageRasterSize(picture.naturalWidth, picture.naturalHeight, config);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("No canvas to draw the picture on.");
  const blockOnly = rasterBlockOnly(config);
  context.imageSmoothingEnabled = !blockOnly || config.mode === "mosaic";
  context.imageSmoothingQuality = blockOnly && config.mode === "pixelate" ? "low" : "high";
  context.drawImage(picture, 0, 0, size.width, size.height);
  if (!blockOnly) {
    const data = context.getImageData(0, 0, size.width, size.height);
    applyPixelEffects(data, config, size.block);
    context.putImageData(data, 0, 0);
  }
  return encodeRasterResult(canvas, config.quality);
}

// The canvas size of a result and the block size the pixel effects use at that size.
function imageRasterSize(naturalWidth, naturalHeight, config) {
  const limit = RASTER_SIDE_LIMITS[config.quality] || RASTER_SIDE_LIMITS.full;
  const width = Math.max(1, naturalWidth);
  const height = Math.max(1, naturalHeight);
  const blockOnly = rasterBlockOnly(config);
  if (blockOnly) {
    const w = Math.max(1, Math.ceil(width / config.block));
    const h = Math.max(1, Math.ceil(height / config.block));
    const fit = Math.min(1, limit / Math.max(w, h));
    return { width: Math.max(1, Math.round(w * fit)), height: Math.max(1, Math.round(h * fit)), block: 0 };
  }
  const scale = Math.min(1, limit / Math.max(width, height));
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
    block: config.block ? Math.max(2, Math.round(config.block * scale)) : 0,
  };
}

// Live results prefer WebP; an engine without a WebP encoder answers PNG, which is then what it is.
function encodeRasterResult(canvas, quality) {
  if (quality === "live") {
    const live = canvas.toDataURL("image/webp", 0.72);
    if (live.startsWith("data:image/webp") || live.startsWith("data:image/png")) return live;
  }
  return canvas.toDataURL("image/png");
}

// ---- pixel effects

function applyPixelEffects(imageData, config, block) {
  const { data, width, height } = imageData;
  const remove = config.removeColor.enabled ? colourSelection(config.removeColor) : null;
  const replace = config.replaceColor.enabled ? colourSelection(config.replaceColor) : null;
  const replacement = config.replaceColor.enabled ? hexChannels(config.replaceColor.replacement) : null;
  for (let index = 0, pixel = 0; index < data.length; index += 4, pixel += 1) {
    if (data[index + 3] === 0) continue;
    let r = data[index] / 255;
    let g = data[index + 1] / 255;
    let b = data[index + 2] / 255;
    let a = data[index + 3] / 255;
    if (remove) {
      [r, g, b, a] = removeColourPixel(remove, r, g, b, a);
      if (a <= 0) {
        data[index] = data[index + 1] = data[index + 2] = data[index + 3] = 0;
        continue;
      }
    }
    if (replace) {
      const s = replace.select(r, g, b);
      if (s > 0.0001) [r, g, b] = [r, g, b].map((c, i) => c * (1 - s) + replacement[i] * s);
    }
    if (config.selectiveActive) [r, g, b] = selectiveColourPixel(config.selective, r, g, b);
    if (config.noise > 0) {
      const shift = noiseValue(pixel) * config.noise / 100 * 0.22;
      [r, g, b] = [r + shift, g + shift, b + shift];
    }
    data[index] = Math.round(clamp(r, 0, 1) * 255);
    data[index + 1] = Math.round(clamp(g, 0, 1) * 255);
    data[index + 2] = Math.round(clamp(b, 0, 1) * 255);
    data[index + 3] = Math.round(clamp(a, 0, 1) * 255);
  }
  if (remove) smoothRemovedFringe(data, width, height);
  if (config.mode && block >= 2) applyBlocks(data, width, height, block, config.mode);
}

function hexChannels(hex) {
  const value = parseInt(hex.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255].map((channel) => channel / 255);
}

function colourSelection({ target, tolerance, softness }) {
  const channels = hexChannels(target);
  const tol = tolerance / 100;
  const soft = softness / 100;
  const end = Math.min(1, tol + soft);
  const select = (r, g, b) => {
    const distance = (Math.abs(r - channels[0]) + Math.abs(g - channels[1]) + Math.abs(b - channels[2])) / 3;
    if (distance <= tol) return 1;
    if (soft <= 0.0001 || distance >= end) return 0;
    return 1 - (distance - tol) / Math.max(0.0001, end - tol);
  };
  return { channels, select, light: (channels[0] + channels[1] + channels[2]) / 3 > 0.6 };
}

function removeColourPixel(selection, r, g, b, a) {
  const keep = 1 - selection.select(r, g, b);
  if (keep <= 0.0001) return [0, 0, 0, 0];
  if (keep >= 0.9999) return [r, g, b, a];
  let channels = [r, g, b].map((c, i) => clamp((c - selection.channels[i] * (1 - keep)) / keep, 0, 1));
  if (selection.light) {
    const m = Math.max(...channels);
    if (m > 0) {
      const saturation = (m - Math.min(...channels)) / m;
      const boost = (1 - keep) * (1 - saturation) * 0.75;
      channels = channels.map((c) => Math.min(1, c * (m + boost) / m));
    }
  }
  return [...channels, a * keep];
}

// Two passes that give half-transparent pixels the colour of their more opaque neighbours.
function smoothRemovedFringe(data, width, height) {
  for (let pass = 0; pass < 2; pass += 1) {
    const source = new Uint8ClampedArray(data);
    let changed = false;
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        const at = (y * width + x) * 4;
        const alpha = source[at + 3];
        if (alpha < 1 || alpha > 249) continue;
        let weight = 0;
        const sum = [0, 0, 0];
        for (let dy = -1; dy <= 1; dy += 1) {
          for (let dx = -1; dx <= 1; dx += 1) {
            if ((!dx && !dy) || x + dx < 0 || y + dy < 0 || x + dx >= width || y + dy >= height) continue;
            const near = ((y + dy) * width + x + dx) * 4;
            const nearAlpha = source[near + 3];
            if (nearAlpha - alpha <= 16 || nearAlpha < 80) continue;
            weight += nearAlpha;
            for (let c = 0; c < 3; c += 1) sum[c] += source[near + c] * nearAlpha;
          }
        }
        if (!weight) continue;
        for (let c = 0; c < 3; c += 1) {
          const value = Math.round(sum[c] / weight);
          if (data[at + c] !== value) changed = true;
          data[at + c] = value;
        }
      }
    }
    if (!changed) break;
  }
}

function selectiveColourPixel(values, r, g, b) {
  let [h, s, l] = rgbToHsl(r, g, b);
  l = pushToward(l, values.master / 100);
  let weightSum = 0;
  let hueShift = 0;
  let saturationShift = 0;
  let lightnessShift = 0;
  for (const [range, centre] of Object.entries(HSL_RANGE_CENTRES)) {
    const distance = Math.min(Math.abs(h - centre), 360 - Math.abs(h - centre));
    const weight = Math.max(0, 1 - distance / 60) * Math.min(1, 4 * s);
    if (!weight) continue;
    weightSum += weight;
    hueShift += weight * values[`imageHsl${range}Hue`];
    saturationShift += weight * values[`imageHsl${range}Saturation`] / 100;
    lightnessShift += weight * values[`imageHsl${range}Lightness`] / 100;
  }
  if (weightSum > 0.000001) {
    h = (((h + hueShift) % 360) + 360) % 360;
    s = pushToward(s, clamp(saturationShift, -1, 1));
    l = pushToward(l, clamp(lightnessShift, -1, 1));
  }
  return hslToRgb(h, s, l);
}

function pushToward(value, amount) {
  return amount > 0 ? value + (1 - value) * amount : value * (1 + amount);
}

function rgbToHsl(r, g, b) {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h;
  if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (max === g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return [h * 60, s, l];
}

function hslToRgb(h, s, l) {
  if (s === 0) return [l, l, l];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const channel = (t) => {
    const u = ((t % 1) + 1) % 1;
    if (u < 1 / 6) return p + (q - p) * 6 * u;
    if (u < 1 / 2) return q;
    if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
    return p;
  };
  const unit = h / 360;
  return [channel(unit + 1 / 3), channel(unit), channel(unit - 1 / 3)];
}

// A repeatable value in -1..1 per pixel, so noise looks the same on every render.
function noiseValue(index) {
  let h = (Math.imul(index + 1, 1664525) + 1013904223) >>> 0;
  h = (h ^ (h >>> 16)) >>> 0;
  h = Math.imul(h, 2246822519) >>> 0;
  h = (h ^ (h >>> 13)) >>> 0;
  return 2 * h / 4294967295 - 1;
}

function applyBlocks(data, width, height, block, mode) {
  for (let top = 0; top < height; top += block) {
    for (let left = 0; left < width; left += block) {
      const bottom = Math.min(height, top + block);
      const right = Math.min(width, left + block);
      let colour;
      if (mode === "mosaic") {
        const sum = [0, 0, 0, 0];
        let count = 0;
        for (let y = top; y < bottom; y += 1) {
          for (let x = left; x < right; x += 1) {
            const at = (y * width + x) * 4;
            for (let c = 0; c < 4; c += 1) sum[c] += data[at + c];
            count += 1;
          }
        }
        colour = sum.map((value) => Math.round(value / count));
      } else {
        const at = ((top + Math.floor((bottom - top) / 2)) * width + left + Math.floor((right - left) / 2)) * 4;
        colour = [data[at], data[at + 1], data[at + 2], data[at + 3]];
      }
      for (let y = top; y < bottom; y += 1) {
        for (let x = left; x < right; x += 1) data.set(colour, (y * width + x) * 4);
      }
    }
  }
}
