"use strict";
// Flattening and compression painted by Chromium on the served editor page: the sizes a compressed
// JPEG, PNG, WebP and SVG come out at, and the pixels and size of a cropped, brightened picture baked
// into a new PNG.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

// Pictures made in the page: a gradient as JPEG, WebP and PNG, an SVG, and a picture whose left half
// is red and right half grey for flattening.
const MAKE_PICTURES = `(() => {
  const draw = (width, height, paint) => {
    const canvas = document.createElement("canvas");
    canvas.width = width; canvas.height = height;
    paint(canvas.getContext("2d"), width, height);
    return canvas;
  };
  const gradient = (context, width, height) => {
    const fill = context.createLinearGradient(0, 0, width, height);
    fill.addColorStop(0, "#123456"); fill.addColorStop(1, "#fedcba");
    context.fillStyle = fill; context.fillRect(0, 0, width, height);
  };
  const photo = draw(3000, 2000, gradient);
  const halves = draw(1200, 800, (context) => {
    context.fillStyle = "rgb(200,0,0)"; context.fillRect(0, 0, 600, 800);
    context.fillStyle = "rgb(100,100,100)"; context.fillRect(600, 0, 600, 800);
  });
  return {
    jpeg: photo.toDataURL("image/jpeg", 0.95),
    webp: photo.toDataURL("image/webp", 0.95),
    png: draw(500, 300, gradient).toDataURL("image/png"),
    svg: "data:image/svg+xml;base64," + btoa('<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="2000"><rect width="3000" height="2000" fill="red"/></svg>'),
    halves: halves.toDataURL("image/png"),
  };
})()`;

const picture = (src, style = {}, size = { width: 300, height: 200 }) => ({
  projectType: "presentation",
  settings: { width: 1280, height: 720 },
  metadata: { id: "media", title: "Media" },
  slides: [{ id: "s1", objects: [{ id: "photo", type: "image", x: 100, y: 100, ...size, content: { src, fileName: "photo.png" }, style }] }],
});

test("compression and flattening in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e", { viewport: { width: 1600, height: 1000 } });
  await page.waitForFunction(() => window.TarvoSlidesClipboardTestApi && window.TarvoSlidesEditor
    && document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  const pictures = await page.evaluate(MAKE_PICTURES);
  const load = (deck) => page.evaluate((data) => {
    window.TarvoSlidesClipboardTestApi.loadProject(data);
    return window.TarvoSlidesEditor.execute("select-all");
  }, deck);
  const source = () => page.evaluate(() => window.TarvoSlidesClipboardTestApi.objects()[0].content.src);
  const sizeOf = (src) => page.evaluate((address) => new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
    image.src = address;
  }), src);

  await t.test("compressed pictures: scaled to twice their frame in their own type, or left alone", async () => {
    const cases = [
      ["jpeg", "data:image/jpeg;", [600, 400]],
      ["webp", "data:image/webp;", [600, 400]],
      ["png", null, [500, 300]],
      ["svg", null, null],
    ];
    for (const [name, type, size] of cases) {
      await load(picture(pictures[name]));
      await page.evaluate(() => window.TarvoSlidesEditor.execute("compress-selected-picture"));
      const after = await source();
      if (type) {
        assert.ok(after.startsWith(type), name);
        assert.ok(after.length < pictures[name].length, `${name} is smaller`);
      } else {
        assert.equal(after, pictures[name], `${name} is unchanged`);
      }
      if (size) assert.deepEqual(await sizeOf(after), size, name);
    }
  });

  await t.test("flattening bakes the crop and the brightness into a picture of the frame's shape", async () => {
    // The frame shows the grey right half only; brightness 150 makes it 150 grey.
    await load(picture(pictures.halves, { imageBrightness: 150, cropManual: true, cropImageX: -600, cropImageY: 0,
      cropImageWidth: 1200, cropImageHeight: 400 }, { width: 600, height: 400 }));
    page.once("dialog", (dialog) => dialog.accept());
    await page.evaluate(() => window.TarvoSlidesEditor.execute("image", { action: "adjust" }));
    await page.click("#imageFlattenButton");
    await page.waitForFunction(() => window.TarvoSlidesClipboardTestApi.objects()[0].content.fileName === "photo-flattened.png");
    const flattened = await page.evaluate(() => window.TarvoSlidesClipboardTestApi.objects()[0]);
    assert.deepEqual([flattened.content.naturalWidth, flattened.content.naturalHeight], [1200, 800]);
    assert.deepEqual([flattened.style.imageBrightness, flattened.style.cropManual], [100, false]);
    const pixels = await page.evaluate((address) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        resolve([[20, 20], [1180, 780]].map(([x, y]) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)]));
      };
      image.src = address;
    }), flattened.content.src);
    for (const pixel of pixels) assert.ok(pixel.every((value) => Math.abs(value - 150) <= 3), JSON.stringify(pixel));
  });
});
