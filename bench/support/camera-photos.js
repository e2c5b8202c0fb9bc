// Photos as cameras and the web give them, made at bench time with ImageMagick: a third progressive, a
// third of 18 megapixels at quality 96, the rest 12-megapixel baseline JPEGs at quality 92; every fourth
// turned by its EXIF orientation (6, a camera held upright) and every fifth in CMYK. Each is a colour
// ramp of its own under grain, so it compresses as a photo does. The anchor is `djpeg` decoding them
// whole, one after another, on one core.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const BASELINE = { width: 4000, height: 3000, quality: 92 };
const LARGE = { width: 5184, height: 3456, quality: 96 };
const RAMPS = ["#3366cc-#cc3300", "#2e8b57-#f4a460", "#708090-#ffd700", "#8b008b-#00ced1", "#556b2f-#ff7f50"];

// The shape of the `index`-th photo.
function photoShape(index) {
  const size = index % 3 === 1 ? LARGE : BASELINE;
  return { ...size, progressive: index % 3 === 0, orientation: index % 4 === 2 ? 6 : 1, cmyk: index % 5 === 4 };
}

// Makes `count` photos in `folder`; answers [{file, shape}].
function makeCameraPhotos(folder, count) {
  return Array.from({ length: count }, (_, index) => {
    const shape = photoShape(index);
    const file = path.join(folder, `photo-${index}.jpg`);
    execFileSync("convert", ["-size", `${shape.width}x${shape.height}`, `gradient:${RAMPS[index % RAMPS.length]}`, "-attenuate", "0.25", "+noise", "Gaussian",
      ...(shape.cmyk ? ["-colorspace", "CMYK"] : []), "-quality", String(shape.quality), "-interlace", shape.progressive ? "Plane" : "None", file]);
    if (shape.orientation !== 1) fs.writeFileSync(file, withSegment(fs.readFileSync(file), exifOrientation(shape.orientation)));
    return { file, shape };
  });
}

// A JPEG with `segment` (a whole marker segment) put right after its start marker.
function withSegment(jpeg, segment) {
  return Buffer.concat([jpeg.subarray(0, 2), segment, jpeg.subarray(2)]);
}

// An APP1 segment of EXIF holding only the orientation.
function exifOrientation(orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]);
  return Buffer.concat([Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]), body]);
}

// Page code (a function of a data address and a mark) answering the photo's data address with a comment
// segment of the mark put in: other bytes, so no store the page keeps by a picture's digest knows it.
const MARKED_PHOTO = `(address, mark) => {
  const comma = address.indexOf(",");
  const bytes = atob(address.slice(comma + 1));
  const text = "mark " + mark;
  const length = text.length + 2;
  return address.slice(0, comma + 1) + btoa(bytes.slice(0, 2) + "\\xff\\xfe" + String.fromCharCode(length >> 8, length & 255) + text + bytes.slice(2));
}`;

// Seconds `djpeg` takes to decode the files whole, one after another, on the first core.
function djpegSeconds(files) {
  const started = process.hrtime.bigint();
  for (const file of files) execFileSync("taskset", ["-c", "0", "djpeg", "-outfile", "/dev/null", file]);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

function describeShapes(photos) {
  const count = (test) => photos.filter(({ shape }) => test(shape)).length;
  return `${count((shape) => shape.progressive)} progressive, ${count((shape) => shape.width === LARGE.width)} of 18 MP at quality ${LARGE.quality}, `
    + `${count((shape) => shape.orientation !== 1)} EXIF-turned, ${count((shape) => shape.cmyk)} CMYK`;
}

module.exports = { makeCameraPhotos, MARKED_PHOTO, djpegSeconds, describeShapes };
