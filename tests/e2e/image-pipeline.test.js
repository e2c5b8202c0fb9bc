"use strict";
// Picture adjustments painted by Chromium on the served editor page: posterize through the SVG filter,
// mosaic and colour removal through the raster stage, the heart mask with feathered edges; and the
// editor's canvas and a player on one page share one filter, built once.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { mountOnEditorPage } = require("./support/stage");

// A 100 x 100 picture: the left half mid grey (128), the right half pure green, made in the page.
const PICTURE = `(() => {
  const canvas = document.createElement("canvas");
  canvas.width = 100; canvas.height = 100;
  const context = canvas.getContext("2d");
  context.fillStyle = "rgb(128,128,128)"; context.fillRect(0, 0, 50, 100);
  context.fillStyle = "#00ff00"; context.fillRect(50, 0, 50, 100);
  return canvas.toDataURL("image/png");
})()`;

test("picture adjustments paint in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const objects = [
    { id: "poster", x: 0, y: 0, style: { imagePosterize: 2 } },
    { id: "removed", x: 120, y: 0, style: { imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00", imageRemoveColorTolerance: 20, imageRemoveColorSoftness: 0 } },
    { id: "mosaic", x: 240, y: 0, style: { imageMosaic: 50, imageNoise: 1 } },
    { id: "heart", x: 360, y: 0, style: { imageMask: "heart", imageFeatherEdges: 40 } },
  ];
  const project = `(() => {
    const src = ${PICTURE};
    const objects = ${JSON.stringify(objects)};
    return { settings: { width: 1280, height: 720, navigation: { showControls: false } },
      slides: [{ objects: objects.map((entry) => ({ ...entry, type: "image", y: 0, width: 100, height: 100, content: { src } })) }] };
  })()`;
  const { page, at } = await mountOnEditorPage(browser, project);
  await page.waitForTimeout(200);

  await t.test("posterize 2 turns mid grey into black or white", async () => {
    const grey = await at(25, 50);
    assert.ok([grey.r, grey.g, grey.b].every((value) => value < 10 || value > 245), JSON.stringify(grey));
  });
  await t.test("colour removal makes the green half transparent and keeps the grey", async () => {
    const green = await at(120 + 75, 50);
    const grey = await at(120 + 25, 50);
    assert.ok(green.r > 240 && green.g > 240 && green.b > 240, JSON.stringify(green));
    assert.ok(Math.abs(grey.r - 128) < 6, JSON.stringify(grey));
  });
  await t.test("mosaic of 50 gives each half one block colour", async () => {
    const [a, b] = [await at(240 + 10, 10), await at(240 + 40, 90)];
    assert.deepEqual([a.r, a.g, a.b], [b.r, b.g, b.b]);
  });
  await t.test("a heart mask with feathered edges hides the corners and keeps the centre", async () => {
    const corner = await at(360 + 3, 3);
    const centre = await at(360 + 25, 50);
    assert.ok(corner.r > 240 && corner.g > 240 && corner.b > 240, JSON.stringify(corner));
    assert.ok(centre.r < 200, JSON.stringify(centre));
  });
  await t.test("the editor's picture drawing and a player share one filter, built once", async () => {
    const built = await page.evaluate(async (picture) => {
      const src = eval(picture);
      const style = { imageGamma: 1.8 };
      const container = document.createElement("div");
      const image = document.createElement("img");
      image.src = src;
      container.appendChild(image);
      document.body.appendChild(container);
      const host = document.getElementById("tarvo-runtime-image-adjustment-filter-host");
      let rebuilt = 0;
      const observer = new MutationObserver((records) => { rebuilt += records.filter((record) => record.target.localName === "filter").length; });
      if (host) observer.observe(host, { childList: true, subtree: true });
      const pipeline = window.TarvoPresentationCore.imagePipeline;
      const first = pipeline.elementFilter("shared", style);
      const mount = window.TarvoPresentationRuntime.mount(document.createElement("div"),
        { slides: [{ objects: [{ id: "shared", type: "image", content: { src }, style }] }] });
      const again = pipeline.elementFilter("shared", style);
      await new Promise((resolve) => setTimeout(resolve, 50));
      mount.destroy();
      const filters = document.getElementById("tarvo-runtime-image-adjustment-filter-host").querySelectorAll("filter#tarvo-runtime-image-adjust-shared");
      observer.disconnect();
      return { first, again, filters: filters.length, rebuilt };
    }, PICTURE);
    // One build when the filter is made; the player and the second call reuse it.
    assert.deepEqual(built, { first: "url(#tarvo-runtime-image-adjust-shared)", again: "url(#tarvo-runtime-image-adjust-shared)", filters: 1, rebuilt: 1 });
  });
});
