"use strict";
// The raster stage computed at the size a picture is seen at: the sizes asked for a frame, and for each
// pixel effect, the result computed on the picture scaled down matches the full-size result scaled
// down (noise by its statistics, blocks scaled with the picture).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments, assembledFragments } = require("../support/page-loader");

const WORKER = "editor/assets/js/presentation-raster-worker";
const scope = loadFragments(WORKER, assembledFragments(WORKER, () => false), ["imageRasterSize", "applyPixelEffects"]);
const core = loadFragments("editor/assets/js/presentation-core", ["02-is-record.js", "03-clamp.js", "10-core.js", "20-image-keys.js", "24-image-raster.js"], ["imageRasterConfig"],
  { scripts: ["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js"] });
const config = (style) => core.imageRasterConfig(style, "full");

test("a frame asks for the pixels it shows of the picture, never more than the picture's own", () => {
  const cover = { width: 800, height: 600, fit: "cover", zoom: 1, manual: null };
  const cases = [
    ["a photo covering its frame", { imageNoise: 10 }, cover, { width: 800, height: 600, block: 0 }],
    ["zoomed twice in its frame", { imageNoise: 10 }, { ...cover, zoom: 2 }, { width: 1600, height: 1200, block: 0 }],
    ["contained in a tall frame", { imageNoise: 10 }, { ...cover, height: 1200, fit: "contain" }, { width: 800, height: 600, block: 0 }],
    ["stretched by hand past the frame", { imageNoise: 10 }, { ...cover, manual: { width: 1000, height: 500 } }, { width: 1000, height: 750, block: 0 }],
    ["filled to a wide frame", { imageNoise: 10 }, { ...cover, height: 100, fit: "fill" }, { width: 800, height: 600, block: 0 }],
    ["larger than the picture", { imageNoise: 10 }, { ...cover, width: 8000, height: 6000 }, { width: 4000, height: 3000, block: 0 }],
    ["mosaic with noise: the block scaled", { imageMosaic: 20, imageNoise: 5 }, cover, { width: 800, height: 600, block: 4 }],
    ["mosaic alone: one pixel a block", { imageMosaic: 20 }, cover, { width: 200, height: 150, block: 0 }],
    ["mosaic alone, blocks below a pixel", { imageMosaic: 20 }, { ...cover, width: 100, height: 75 }, { width: 100, height: 75, block: 0 }],
  ];
  for (const [name, style, target, expected] of cases) {
    assert.deepEqual({ ...scope.imageRasterSize(4000, 3000, config(style), target) }, expected, name);
  }
  assert.deepEqual({ ...scope.imageRasterSize(4000, 3000, config({ imageNoise: 10 })) }, { width: 1600, height: 1200, block: 0 }, "no frame: the full quality");
});

// A picture with every hue, light and dark, and a patch near the removal target, all smooth enough
// that scaling it down is a fair stand-in for what the engine draws.
function testPicture(width, height) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const hue = (x / width) * 360;
      const light = 0.15 + 0.7 * (y / height);
      const [r, g, b] = hsl(hue, 0.8, light);
      const patch = Math.hypot(x - width * 0.3, y - height * 0.5) < height * 0.2;
      data.set(patch ? [40, 230, 50, 255] : [r, g, b, 255], (y * width + x) * 4);
    }
  }
  return { data, width, height };
}

function hsl(hue, saturation, light) {
  const c = (1 - Math.abs(2 * light - 1)) * saturation;
  const x = c * (1 - Math.abs(((hue / 60) % 2) - 1));
  const m = light - c / 2;
  const [r, g, b] = hue < 60 ? [c, x, 0] : hue < 120 ? [x, c, 0] : hue < 180 ? [0, c, x] : hue < 240 ? [0, x, c] : hue < 300 ? [x, 0, c] : [c, 0, x];
  return [r, g, b].map((value) => Math.round((value + m) * 255));
}

// Averages factor × factor squares, weighting colour by alpha as a canvas does.
function scaledDown(picture, factor) {
  const width = picture.width / factor;
  const height = picture.height / factor;
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const sum = [0, 0, 0, 0];
      for (let dy = 0; dy < factor; dy += 1) {
        for (let dx = 0; dx < factor; dx += 1) {
          const at = ((y * factor + dy) * picture.width + x * factor + dx) * 4;
          const alpha = picture.data[at + 3];
          for (let c = 0; c < 3; c += 1) sum[c] += picture.data[at + c] * alpha;
          sum[3] += alpha;
        }
      }
      const at = (y * width + x) * 4;
      for (let c = 0; c < 3; c += 1) data[at + c] = sum[3] ? Math.round(sum[c] / sum[3]) : 0;
      data[at + 3] = Math.round(sum[3] / (factor * factor));
    }
  }
  return { data, width, height };
}

function adjusted(picture, style, block) {
  const copy = { ...picture, data: new Uint8ClampedArray(picture.data) };
  scope.applyPixelEffects(copy, config(style), block);
  return copy;
}

// Mean and largest distance of premultiplied colours (0..255 a channel), the largest over the pixels
// but the worst 5%: colour removal smooths its fringe from neighbours one pixel apart, which at a
// quarter of the size lie four times further on the picture, and pixelation takes a block's middle
// pixel, which scaling moves by a pixel or two.
function distance(a, b) {
  const each = [];
  for (let at = 0; at < a.data.length; at += 4) {
    let worst = Math.abs(a.data[at + 3] - b.data[at + 3]);
    for (let c = 0; c < 3; c += 1) worst = Math.max(worst, Math.abs(a.data[at + c] * a.data[at + 3] - b.data[at + c] * b.data[at + 3]) / 255);
    each.push(worst);
  }
  each.sort((x, y) => x - y);
  return { mean: each.reduce((sum, value) => sum + value, 0) / each.length, nearlyAll: each[Math.floor(each.length * 0.95)] };
}

test("each raster effect computed at a quarter of the size matches the full result scaled down", () => {
  const full = testPicture(256, 160);
  const small = scaledDown(full, 4);
  const effects = [
    ["remove colour", { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#28e632", imageRemoveColorTolerance: 15, imageRemoveColorSoftness: 20 }],
    ["remove a light colour", { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#e0f0ff", imageRemoveColorTolerance: 25, imageRemoveColorSoftness: 30 }],
    ["replace colour", { imageReplaceColorEnabled: true, imageReplaceColorTarget: "#3366cc", imageReplaceColorWith: "#f5840b", imageReplaceColorTolerance: 20, imageReplaceColorSoftness: 20 }],
    ["selective colour", { imageHslRedSaturation: 40, imageHslBlueHue: 30, imageHslGreenLightness: -30, imageHslMasterLightness: 10 }],
    ["mosaic with a colour tool", { imageMosaic: 16, imageReplaceColorEnabled: true, imageReplaceColorTarget: "#ff0000" }, 16],
    ["pixelate with a colour tool", { imagePixelate: 16, imageReplaceColorEnabled: true, imageReplaceColorTarget: "#ff0000" }, 16],
  ];
  for (const [name, style, block = 0] of effects) {
    const expected = scaledDown(adjusted(full, style, block), 4);
    const { mean, nearlyAll } = distance(adjusted(small, style, block / 4), expected);
    assert.ok(mean <= 6 && nearlyAll <= 20, `${name}: mean ${mean.toFixed(2)}, 95% within ${nearlyAll.toFixed(1)}`);
  }
});

test("noise at a quarter of the size has the grain and the mean of the full-size noise", () => {
  const full = testPicture(256, 160);
  const small = scaledDown(full, 4);
  const grain = (source, result) => {
    const shifts = [];
    for (let at = 0; at < source.data.length; at += 4) shifts.push(result.data[at + 1] - source.data[at + 1]);
    const mean = shifts.reduce((sum, value) => sum + value, 0) / shifts.length;
    return { mean, deviation: Math.sqrt(shifts.reduce((sum, value) => sum + (value - mean) ** 2, 0) / shifts.length) };
  };
  for (const noise of [20, 60]) {
    const large = grain(full, adjusted(full, { imageNoise: noise }, 0));
    const reduced = grain(small, adjusted(small, { imageNoise: noise }, 0));
    assert.ok(Math.abs(reduced.mean - large.mean) <= 1, `noise ${noise}: mean shift ${reduced.mean.toFixed(2)} against ${large.mean.toFixed(2)}`);
    assert.ok(Math.abs(reduced.deviation / large.deviation - 1) <= 0.1, `noise ${noise}: grain ${reduced.deviation.toFixed(2)} against ${large.deviation.toFixed(2)}`);
  }
});
