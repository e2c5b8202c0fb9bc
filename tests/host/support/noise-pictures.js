// Page code that defines `noisePicture(width, height, options)`: the data address of a picture of
// grain, which no encoder can shrink, as a camera's photo of a busy scene. Options: `seed` (one seed,
// one picture), `type` ("image/jpeg" at quality 0.9, or "image/png"), `tint` (the mean [r, g, b]),
// `spread` (how far each channel strays from it) and `seeThrough` (a random alpha too, which a view
// has to print as pixels).
"use strict";

const NOISE_PICTURE = `
  function noisePicture(width, height, { seed = 1, type = "image/jpeg", tint = [128, 128, 128], spread = 256, seeThrough = false } = {}) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const grain = context.createImageData(width, height);
    let state = seed >>> 0;
    const next = () => {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      return state >>> 24;
    };
    for (let at = 0; at < grain.data.length; at += 4) {
      for (let channel = 0; channel < 3; channel += 1) grain.data[at + channel] = tint[channel] + Math.floor((next() / 256 - 0.5) * spread);
      grain.data[at + 3] = seeThrough ? next() : 255;
    }
    context.putImageData(grain, 0, 0);
    return canvas.toDataURL(type, 0.9);
  }`;

module.exports = { NOISE_PICTURE };
