"use strict";
// Flattening and compression painted by Chromium on the served editor page: the sizes a compressed
// JPEG, PNG, WebP and SVG come out at, the pixels and size of a cropped, brightened picture baked
// into a new PNG, and a flattened picture showing the pixels its adjustments showed.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { decodePng } = require("./support/png");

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

  await t.test("a flattened picture shows the pixels its adjustments showed on the canvas", async () => {
    // Cells of one colour each, the picture at its own size at 100%, so a cell's centre is that colour
    // as adjusted, whether the display filters it or the flattened PNG holds it.
    const colours = [[220, 40, 40], [40, 200, 60], [50, 80, 230], [240, 220, 40], [128, 128, 128], [120, 136, 110], [30, 30, 30], [200, 120, 220]];
    const cells = await page.evaluate((list) => {
      const canvas = document.createElement("canvas");
      canvas.width = 100 * list.length; canvas.height = 100;
      const context = canvas.getContext("2d");
      list.forEach(([r, g, b], index) => { context.fillStyle = `rgb(${r},${g},${b})`; context.fillRect(100 * index, 0, 100, 100); });
      return canvas.toDataURL("image/png");
    }, colours);
    const size = { width: 100 * colours.length, height: 100 };
    const shown = async () => {
      await page.evaluate(() => document.getElementById("actualSizeButton").click());
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const view = page.locator('#canvas .canvas-object[data-object-id="photo"]');
      await view.scrollIntoViewIfNeeded();
      const shot = decodePng(await page.screenshot({ clip: await view.boundingBox() }));
      return colours.map((_, index) => [...shot.at(Math.round((index + 0.5) * shot.width / colours.length), Math.round(shot.height / 2))].slice(0, 3));
    };
    const adjustments = [
      ["colour filters", { imageBrightness: 115, imageContrast: 85, imageSaturation: 140, imageHue: 35, imageGrayscale: 40, imageSepia: 25, imageInvert: 15 }],
      ["threshold", { imageThreshold: 50 }],
    ];
    for (const [name, style] of adjustments) {
      await load(picture(cells, style, size));
      const displayed = await shown();
      page.once("dialog", (dialog) => dialog.accept());
      await page.evaluate(() => window.TarvoSlidesEditor.execute("image", { action: "adjust" }));
      await page.click("#imageFlattenButton");
      await page.waitForFunction(() => window.TarvoSlidesClipboardTestApi.objects()[0].content.fileName === "photo-flattened.png");
      const flattened = await page.evaluate(() => window.TarvoSlidesClipboardTestApi.objects()[0]);
      await load(picture(flattened.content.src, flattened.style, size));
      const baked = await shown();
      colours.forEach((colour, index) => {
        assert.ok(baked[index].every((value, channel) => Math.abs(value - displayed[index][channel]) <= 4),
          `${name}: rgb(${colour}) shows ${displayed[index]} adjusted and ${baked[index]} flattened`);
      });
    }
  });
});
