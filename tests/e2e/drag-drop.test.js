"use strict";
// Real drags on the served editor page: a slide card dropped on another card's lower or upper half lands
// after or before it, and a picture dragged from the asset page lands centred on the drop point.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const PIXEL = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

const deck = {
  projectType: "presentation",
  settings: { width: 1280, height: 720 },
  metadata: { id: "drags", title: "Drags" },
  slides: ["a", "b", "c"].map((id) => ({
    id, name: id.toUpperCase(),
    objects: id === "a" ? [{ id: "photo", type: "image", x: 0, y: 0, width: 200, height: 200, content: { src: PIXEL, fileName: "dot.png" } }] : [],
  })),
};

test("slide cards and assets are dragged with the mouse", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e", { viewport: { width: 1600, height: 1000 } });
  await page.waitForFunction(() => window.TarvoSlidesClipboardTestApi
    && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");
  await page.evaluate((data) => window.TarvoSlidesClipboardTestApi.loadProject(data), deck);
  const order = () => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.id).join(""));
  const card = (id) => `#slidesList [data-slide-id="${id}"]`;
  const half = async (id, lower) => {
    const box = await page.locator(card(id)).boundingBox();
    return { x: box.width / 2, y: lower ? box.height * 0.8 : box.height * 0.2 };
  };

  await page.dragAndDrop(card("a"), card("c"), { targetPosition: await half("c", true) });
  assert.equal(await order(), "bca", "the lower half drops after the card");
  await page.dragAndDrop(card("a"), card("b"), { targetPosition: await half("b", false) });
  assert.equal(await order(), "abc", "the upper half drops before the card");

  await page.click(card("a"));
  // The editor profile never displays the asset page (it is kept current for other surfaces); show it
  // so that its cards can be dragged by the mouse.
  await page.addStyleTag({ content: "body .inspector-panel, body .inspector-panel > .tabs, body #assetsTab { display: block !important; }" });
  await page.click('.inspector-panel [data-tab="assets"]');
  await page.waitForSelector("#assetsList [data-asset-id]", { state: "visible" });
  const canvas = await page.locator("#canvas").boundingBox();
  const zoom = canvas.width / 1280;
  const drop = { x: Math.round(300 * zoom), y: Math.round(200 * zoom) };
  await page.dragAndDrop("#assetsList [data-asset-id]", "#canvas", { targetPosition: drop });
  const placed = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.map(({ x, y, width, height }) => ({ x, y, width, height })));
  assert.equal(placed.length, 2, "the drop inserts one picture");
  const inserted = placed[1];
  assert.ok(Math.abs(inserted.x + inserted.width / 2 - 300) <= 2 && Math.abs(inserted.y + inserted.height / 2 - 200) <= 2,
    `centred on the drop point: ${JSON.stringify(inserted)}`);

  assert.deepEqual(page.problems, []);
});
