// RGB PNG files made in the test itself, so pictures of any size need no fixture: `pixel(x, y)` gives the
// red, green and blue of each point; `level` 0 stores the rows without compression.
"use strict";
const zlib = require("node:zlib");
const { crc32 } = require("./project-archive");

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, "ascii"), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function rgbPng(width, height, pixel, { level = zlib.constants.Z_DEFAULT_COMPRESSION } = {}) {
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x += 1) row.set(pixel(x, y), 1 + x * 3);
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(Buffer.concat(rows), { level })), chunk("IEND", Buffer.alloc(0))]);
}

// Page code: `pngPixels(base64)` answers a PNG given in Base64 as { width, height, data } (its RGBA
// bytes, read from a canvas of its own size).
const PNG_PIXELS = `
  async function pngPixels(base64) {
    const url = URL.createObjectURL(new Blob([TarvoOfficePlatform.base64Bytes(base64)], { type: "image/png" }));
    const picture = new Image();
    picture.src = url;
    await picture.decode();
    URL.revokeObjectURL(url);
    const canvas = document.createElement("canvas");
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    return { width: canvas.width, height: canvas.height, data: context.getImageData(0, 0, canvas.width, canvas.height).data };
  }`;

// A picture of noise as a data address: it does not compress, so it is long for its size.
function noisePngAddress(width, height) {
  let seed = 7;
  const next = () => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) >>> 24;
  return `data:image/png;base64,${rgbPng(width, height, () => [next(), next(), next()]).toString("base64")}`;
}

// Page code that defines `slidePicturePoints(deck)`: every slide's picture from the host as PNG, as the
// mean colour of the square of `radius` round each of `points` (page pixels).
function slidePicturePoints(points, radius) {
  return `${PNG_PIXELS}
  async function slidePicturePoints(deck) {
    const slides = [];
    for await (const slide of TarvoSlidoraNativeExport.renderSlides(deck)) {
      const encoded = await TarvoHostInterface.invoke("export_slide_image", { html: slide.html, width: slide.width,
        height: slide.height, percent: 100, format: "png", quality: 92 });
      const { width, data } = await pngPixels(encoded);
      slides.push(${JSON.stringify(points)}.map(([x, y]) => {
        const sum = [0, 0, 0];
        for (let dy = -${radius}; dy <= ${radius}; dy += 1) {
          for (let dx = -${radius}; dx <= ${radius}; dx += 1) {
            for (let index = 0; index < 3; index += 1) sum[index] += data[((y + dy) * width + x + dx) * 4 + index];
          }
        }
        return sum.map((value) => Math.round(value / ${(2 * radius + 1) ** 2}));
      }));
    }
    return slides;
  }`;
}

module.exports = { rgbPng, noisePngAddress, PNG_PIXELS, slidePicturePoints };
