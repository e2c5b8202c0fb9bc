// The raster stage's pixel work, shared by the page and the raster worker (which borrows this
// fragment): the size a result is computed at, drawing the picture at that size, and the per-pixel
// effects. Nothing here touches the page, so it runs on any canvas, on or off the main thread.

const RASTER_SIDE_LIMITS = Object.freeze({ live: 360, full: 1600, flatten: 4096 });
const HSL_RANGE_CENTRES = Object.freeze({ Red: 0, Yellow: 60, Green: 120, Cyan: 180, Blue: 240, Magenta: 300 });

// Whether the pixel pass has work: without it a result is the picture drawn at its size.
function rasterPixelWork(config) {
  return config.noise > 0 || config.selectiveActive || config.removeColor.enabled || config.replaceColor.enabled;
}

// Only mosaic or pixelation: the picture is drawn small and stretched back, with no pixel pass.
function rasterBlockOnly(config) {
  return Boolean(config.mode) && !rasterPixelWork(config);
}

// An unadjusted picture is shown from a copy made for its frame when the frame shows less than half of
// its pixels each way: WebKitGTK decodes all of a phone photo's pixels again each time it paints it
// into a small box, a fifth of a second a photo.
const RASTER_REDUCTION_RATIO = 2;

function rasterReductionWanted(naturalWidth, naturalHeight, target) {
  return rasterShownScale(Math.max(1, naturalWidth), Math.max(1, naturalHeight), target) * RASTER_REDUCTION_RATIO < 1;
}

// The canvas size of a result and the block size the pixel effects use at that size. Without a
// `target` the quality's longest side bounds it; with one (the picture's frame in device pixels and
// how the picture is framed in it) the result has the pixels the frame shows of the picture, never
// more than the picture's own nor the flatten limit.
function imageRasterSize(naturalWidth, naturalHeight, config, target = null) {
  const width = Math.max(1, naturalWidth);
  const height = Math.max(1, naturalHeight);
  const limit = target ? RASTER_SIDE_LIMITS.flatten : RASTER_SIDE_LIMITS[config.quality] || RASTER_SIDE_LIMITS.full;
  const shown = target ? rasterShownScale(width, height, target) : Infinity;
  if (rasterBlockOnly(config)) {
    const w = Math.max(1, Math.ceil(width / config.block));
    const h = Math.max(1, Math.ceil(height / config.block));
    const fit = Math.min(1, limit / Math.max(w, h), shown * config.block);
    return { width: Math.max(1, Math.round(w * fit)), height: Math.max(1, Math.round(h * fit)), block: 0 };
  }
  const scale = Math.min(1, limit / Math.max(width, height), shown);
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
    block: config.block ? Math.max(2, Math.round(config.block * scale)) : 0,
  };
}

// Device pixels per picture pixel where the frame shows the picture: stretched by hand to a size, or
// fitted to the frame (filled, contained or covered, then zoomed, whatever the fit: a stretched
// picture is zoomed about its centre as the others are). Stretched, the larger of its two scales.
function rasterShownScale(width, height, target) {
  if (target.manual) return Math.max(target.manual.width / width, target.manual.height / height);
  const across = target.width / width;
  const down = target.height / height;
  return (target.fit === "contain" ? Math.min(across, down) : Math.max(across, down)) * (target.zoom || 1);
}

// Draws `picture` (anything a canvas draws) at `size` on `context` and runs the pixel effects there.
function drawRasterPicture(context, picture, size, config) {
  const blockOnly = rasterBlockOnly(config);
  context.imageSmoothingEnabled = !blockOnly || config.mode === "mosaic";
  context.imageSmoothingQuality = blockOnly && config.mode === "pixelate" ? "low" : "high";
  context.drawImage(picture, 0, 0, size.width, size.height);
  if (blockOnly || !rasterPixelWork(config)) return;
  const data = context.getImageData(0, 0, size.width, size.height);
  applyPixelEffects(data, config, size.block);
  context.putImageData(data, 0, 0);
}

function within(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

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
    data[index] = Math.round(within(r, 0, 1) * 255);
    data[index + 1] = Math.round(within(g, 0, 1) * 255);
    data[index + 2] = Math.round(within(b, 0, 1) * 255);
    data[index + 3] = Math.round(within(a, 0, 1) * 255);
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
  let channels = [r, g, b].map((c, i) => within((c - selection.channels[i] * (1 - keep)) / keep, 0, 1));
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
    s = pushToward(s, within(saturationShift, -1, 1));
    l = pushToward(l, within(lightnessShift, -1, 1));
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
