// The colour of one page pixel, read from a 1 x 1 screenshot. With a single pixel every PNG row filter
// reduces to the raw bytes, so the image data needs no unfiltering.
"use strict";

const zlib = require("node:zlib");

function decodeSinglePixel(png) {
  const chunks = [];
  let colorType = 2;
  for (let offset = 8; offset < png.length;) {
    const length = png.readUInt32BE(offset);
    const type = png.toString("ascii", offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") colorType = data[9];
    if (type === "IDAT") chunks.push(data);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const [r, g, b] = raw.subarray(1, 4);
  return { r, g, b, a: colorType === 6 ? raw[4] : 255 };
}

async function pixelAt(page, x, y) {
  return decodeSinglePixel(await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } }));
}

module.exports = { pixelAt };
