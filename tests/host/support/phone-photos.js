// Six adjusted phone photos, as the host test and the benchmark of adjusted pictures both need them: the
// adjustments (each with raster work of its own) and page code that draws a 4000 × 3000 photo, marks it
// with the page code given, and leaves its JPEG data address in `src`.
"use strict";

const PHONE_PHOTO_ADJUSTMENTS = Object.freeze([
  { imageNoise: 20, imageGamma: 1.3 },
  { imageHslRedSaturation: 40, imageHslMasterLightness: 10 },
  { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00" },
  { imageMosaic: 20, imageNoise: 5 },
  { imageReplaceColorEnabled: true, imageReplaceColorTarget: "#3366cc", imageCurves: { rgb: [[0, 0], [0.5, 0.7], [1, 1]] } },
  { imageNoise: 60, imagePosterize: 4 },
]);

function phonePhotoScript(mark) {
  return `
  const canvas = document.createElement("canvas");
  canvas.width = 4000;
  canvas.height = 3000;
  const context = canvas.getContext("2d");
  const ramp = context.createLinearGradient(0, 0, 4000, 3000);
  ramp.addColorStop(0, "#3366cc");
  ramp.addColorStop(0.5, "#00ff00");
  ramp.addColorStop(1, "#cc3300");
  context.fillStyle = ramp;
  context.fillRect(0, 0, 4000, 3000);
  ${mark}
  const src = canvas.toDataURL("image/jpeg", 0.9);`;
}

module.exports = { PHONE_PHOTO_ADJUSTMENTS, phonePhotoScript };
