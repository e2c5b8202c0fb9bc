// A player mounted full size over the served editor page, and the colour of one stage pixel read from a
// 1 x 1 screenshot. With a single pixel every PNG row filter reduces to the raw bytes, so the image data
// needs no unfiltering.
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

// Opens the editor page at 1280 x 720 and mounts `project` over it as `window.testRuntime`. `project` may
// be a function source that the page evaluates first (for pictures made in the page). Answers the page
// and `at(x, y)`, the pixel at a stage point.
async function mountOnEditorPage(browser, project) {
  const page = await browser.open("editor/index-zunda.html");
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForLoadState("load");
  await page.evaluate((given) => {
    const host = document.createElement("div");
    host.id = "runtime-host";
    host.style.cssText = "position: fixed; left: 0; top: 0; width: 1280px; height: 720px; z-index: 100000; background: #fff";
    document.body.appendChild(host);
    const played = typeof given === "string" ? (0, eval)(given) : given;
    window.testRuntime = window.TarvoPresentationRuntime.mount(host, played);
  }, project);
  await page.evaluate(() => window.TarvoPresentationCore.imagePipeline.whenRasterSettled());
  await page.waitForFunction(() => {
    const stage = document.querySelector(".tarvo-runtime-stage");
    return stage && stage.getBoundingClientRect().width > 0;
  });
  const stage = await page.evaluate(() => {
    const box = document.querySelector(".tarvo-runtime-stage").getBoundingClientRect();
    return { left: box.left, top: box.top, scale: box.width / 1280 };
  });
  const at = (x, y) => pixelAt(page, stage.left + x * stage.scale, stage.top + y * stage.scale);
  return { page, at };
}

module.exports = { mountOnEditorPage, pixelAt };
