"use strict";
// Reads PDFs the host wrote through poppler's tools: the page count, each page's size in points and the
// colour at the middle of each page as pdftoppm renders it.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { until } = require("./waits");

function describePdfFile(file, { resolution = 10 } = {}) {
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "100", file], { encoding: "utf8" });
  const sizes = [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map((match) => [Number(match[1]), Number(match[2])]);
  const middles = sizes.map((_, index) => {
    const page = String(index + 1);
    return middlePixel(execFileSync("pdftoppm", ["-r", String(resolution), "-f", page, "-l", page, "-singlefile", file]));
  });
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), sizes, middles };
}

// The same for PDF bytes held in memory, with the first bytes that should read "%PDF-".
function describePdfBytes(bytes, options) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-pdf-check-"));
  try {
    const file = path.join(folder, "check.pdf");
    fs.writeFileSync(file, bytes);
    return { signature: bytes.subarray(0, 5).toString("latin1"), ...describePdfFile(file, options) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The print the host sends to `file` (the test switch's print file) once it holds `pages` pages,
// described as describePdfFile describes it; the file is there, unfinished, while it is written.
function printedFile(file, pages, { resolution = 10, timeout = 60000 } = {}) {
  return until(() => {
    if (!fs.existsSync(file)) return null;
    try {
      const described = describePdfFile(file, { resolution });
      return described.pages === pages ? described : null;
    } catch {
      return null;
    }
  }, { timeout, what: "the printed file" });
}

// The RGB of each of `points` ([x, y] in pixels at `resolution` dpi) on one page of a PDF file.
function pagePixels(file, page, resolution, points) {
  const ppm = execFileSync("pdftoppm", ["-r", String(resolution), "-f", String(page), "-l", String(page), "-singlefile", file],
    { maxBuffer: 256 * 1024 * 1024 });
  return points.map(([x, y]) => pixelAt(ppm, x, y));
}

// The mean RGB of the square of `radius` pixels around each of `points` ([x, y] in pixels at
// `resolution` dpi) on one page of a PDF file: noisy pictures compare by their neighbourhoods.
function pageAverages(file, page, resolution, points, radius) {
  const ppm = execFileSync("pdftoppm", ["-r", String(resolution), "-f", String(page), "-l", String(page), "-singlefile", file],
    { maxBuffer: 256 * 1024 * 1024 });
  return points.map(([x, y]) => {
    const sum = [0, 0, 0];
    let count = 0;
    for (let dy = -radius; dy <= radius; dy += 1) {
      for (let dx = -radius; dx <= radius; dx += 1) {
        pixelAt(ppm, x + dx, y + dy).forEach((value, index) => { sum[index] += value; });
        count += 1;
      }
    }
    return sum.map((value) => Math.round(value / count));
  });
}

// The RGB of the centre pixel of a binary PPM ("P6 width height 255" then the pixels), as "rrggbb".
function middlePixel(ppm) {
  const { width, height } = ppmHeader(ppm);
  return pixelAt(ppm, width / 2, height / 2).map((value) => value.toString(16).padStart(2, "0")).join("");
}

function pixelAt(ppm, x, y) {
  const { width, offset } = ppmHeader(ppm);
  const at = offset + (Math.floor(y) * width + Math.floor(x)) * 3;
  return [...ppm.subarray(at, at + 3)];
}

function ppmHeader(ppm) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString("latin1"));
  return { width: Number(header[1]), height: Number(header[2]), offset: header[0].length };
}

module.exports = { describePdfFile, describePdfBytes, pagePixels, pageAverages, printedFile };
