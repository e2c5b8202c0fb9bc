// Six adjusted phone photos, as the host test and the benchmark of adjusted pictures both need them: the
// adjustments (each with raster work of its own) and page code that draws six different 4000 × 3000
// photos, grainy as a camera gives them, marks each with the page code given, and leaves their JPEG data
// addresses in `photoSources`.
"use strict";

const PHONE_PHOTO_ADJUSTMENTS = Object.freeze([
  { imageNoise: 20, imageGamma: 1.3 },
  { imageHslRedSaturation: 40, imageHslMasterLightness: 10 },
  { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00" },
  { imageMosaic: 20, imageNoise: 5 },
  { imageReplaceColorEnabled: true, imageReplaceColorTarget: "#3366cc", imageCurves: { rgb: [[0, 0], [0.5, 0.7], [1, 1]] } },
  { imageNoise: 60, imagePosterize: 4 },
]);

// `mark` runs with `context` on each photo before it is encoded.
function phonePhotosScript(mark) {
  return `
  const grain = document.createElement("canvas");
  grain.width = 256;
  grain.height = 256;
  const grainContext = grain.getContext("2d");
  const noise = grainContext.createImageData(256, 256);
  for (let index = 0; index < noise.data.length; index += 4) {
    const value = Math.floor(Math.random() * 256);
    noise.data.set([value, value, value, 255], index);
  }
  grainContext.putImageData(noise, 0, 0);
  const canvas = document.createElement("canvas");
  canvas.width = 4000;
  canvas.height = 3000;
  const context = canvas.getContext("2d");
  const photoSources = [];
  for (let photo = 0; photo < 6; photo += 1) {
    const ramp = context.createLinearGradient(0, 0, 4000, 3000);
    ramp.addColorStop(0, "#3366cc");
    ramp.addColorStop(0.5, "#00ff00");
    ramp.addColorStop(1, "#cc3300");
    context.globalAlpha = 1;
    context.fillStyle = ramp;
    context.fillRect(0, 0, 4000, 3000);
    context.globalAlpha = 0.12;
    context.fillStyle = context.createPattern(grain, "repeat");
    context.fillRect(0, 0, 4000, 3000);
    context.globalAlpha = 1;
    context.fillStyle = "rgb(" + (40 * photo) + ", 200, 90)";
    context.fillRect(400 + 500 * photo, 2400, 300, 300);
    ${mark}
    photoSources.push(canvas.toDataURL("image/jpeg", 0.9));
  }`;
}

// Page code: a 4000 × 3000 JPEG of four coloured quarters, as `photo`, and the quarters' colours.
const QUARTERS = Object.freeze([[200, 40, 40], [40, 180, 60], [40, 70, 200], [230, 200, 40]]);
const QUARTERS_PHOTO_SCRIPT = `
  const canvas = document.createElement("canvas");
  canvas.width = 4000;
  canvas.height = 3000;
  const context = canvas.getContext("2d");
  ${JSON.stringify(QUARTERS)}.forEach(([r, g, b], index) => {
    context.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
    context.fillRect((index % 2) * 2000, Math.floor(index / 2) * 1500, 2000, 1500);
  });
  const photo = canvas.toDataURL("image/jpeg", 0.9);`;

module.exports = { PHONE_PHOTO_ADJUSTMENTS, phonePhotosScript, QUARTERS, QUARTERS_PHOTO_SCRIPT };
