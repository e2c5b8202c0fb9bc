"use strict";
// The editing canvas on the served editor page in Chromium: every shape and flowchart kind is painted
// at its centre and not outside its outline, SVG definition ids are unique in the page and each
// reference finds its own definition, a line's end markers are drawn, the status bar names the layer
// edited and counts the selection, and the zoom controls rescale the page about its centre.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { decodePng } = require("./support/png");
const { shapeGridDeck, everyTypeDeck, SHAPE_KINDS, FLOWCHART_KINDS } = require("../unit/fixtures/canvas-decks");

test("the editing canvas in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("every shape and flowchart kind is painted inside its outline only", async () => {
    const page = await openDeck(browser, shapeGridDeck());
    await page.evaluate(() => document.getElementById("actualSizeButton").click());
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const boxes = await page.evaluate(() => [...document.querySelectorAll("#canvas .canvas-object")].map((node) => {
      node.scrollIntoView({ block: "nearest", inline: "nearest" });
      return { id: node.dataset.objectId };
    }));
    assert.equal(boxes.length, SHAPE_KINDS.length + FLOWCHART_KINDS.length);
    for (const { id } of boxes) {
      const view = page.locator(`#canvas .canvas-object[data-object-id="${id}"]`);
      await view.scrollIntoViewIfNeeded();
      const box = await view.boundingBox();
      const shot = decodePng(await page.screenshot({ clip: box }));
      const [r, g, b] = shot.at(shot.width / 2, shot.height / 2);
      const expected = id.startsWith("shape-") ? [255, 0, 0] : [0, 0, 255];
      assert.deepEqual([r > 200 ? 255 : 0, g > 200 ? 255 : 0, b > 200 ? 255 : 0], expected, `${id} is painted at its centre`);
      if (["shape-rectangle", "shape-chevron", "flow-process", "flow-document"].includes(id)) continue;
      const corner = shot.at(1, 1);
      assert.ok(corner.every((channel) => channel > 200), `${id} leaves its top left corner empty (${corner})`);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test("definition ids are unique and each reference resolves in its own drawing", async () => {
    const page = await openDeck(browser, everyTypeDeck());
    const ids = await page.evaluate(() => {
      const all = [...document.querySelectorAll("#canvas [id]")].map((node) => node.id);
      const references = [...document.querySelectorAll("#canvas [fill^='url('], #canvas [mask], #canvas [marker-end], #canvas [clip-path]")]
        .flatMap((node) => ["fill", "mask", "marker-end", "clip-path"].map((name) => node.getAttribute(name)).filter(Boolean)
          .map((value) => /url\(#([^)]+)\)/.exec(value)).filter(Boolean)
          .map((match) => node.closest("svg").querySelector(`[id="${match[1]}"]`) !== null));
      return { all, references };
    });
    assert.ok(ids.all.length >= 3);
    assert.equal(new Set(ids.all).size, ids.all.length, "no id repeats");
    assert.ok(ids.references.length >= 3 && ids.references.every(Boolean), "each url(#…) finds its definition in its own svg");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test("a line shows its end markers, and the status bar names the layer and the selection", async () => {
    const deck = { projectType: "presentation", metadata: { title: "Markers" }, settings: { width: 1280, height: 720 },
      slides: [{ id: "one", name: "One", objects: [
        { id: "arrow", type: "line", x: 100, y: 100, width: 400, height: 20, z: 1,
          style: { color: "#c00000", lineWidth: 5, startMarker: "circle", endMarker: "arrow" } },
        { id: "box", type: "shape", x: 600, y: 300, width: 200, height: 100, z: 2, content: { shapeType: "rectangle" } },
      ] }] };
    const page = await openDeck(browser, deck, { objects: 2 });
    const markers = await page.evaluate(() => [...document.querySelectorAll('#canvas [data-object-id="arrow"] .line-marker')].map((node) => [
      node.className, node.style.getPropertyValue("--line-color"), node.style.getPropertyValue("--line-marker-size"),
      node.style.getPropertyValue("--line-marker-stroke"), Math.round(node.getBoundingClientRect().width)]));
    const size = Math.round(16 * (await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width / 1280)));
    // The arrow's chevron is the marker's box turned by 45 degrees.
    assert.deepEqual(markers, [["line-marker start marker-circle", "#c00000", "16px", "5px", size],
      ["line-marker end marker-arrow", "#c00000", "16px", "5px", Math.round(size * Math.SQRT2)]]);

    const state = () => page.evaluate(() => [document.getElementById("scopeLabel").textContent, document.getElementById("selectionCountLabel").textContent]);
    assert.deepEqual(await state(), ["Slide", ""]);
    const box = await page.locator('#canvas [data-object-id="box"]').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down("Shift");
    const line = await page.locator('#canvas [data-object-id="arrow"]').boundingBox();
    await page.mouse.click(line.x + line.width / 2, line.y + line.height / 2);
    await page.keyboard.up("Shift");
    assert.deepEqual(await state(), ["Slide", "Selected objects: 2"]);
    await page.evaluate(() => window.TarvoSlidesEditor.execute("slide-master-open"));
    assert.deepEqual(await state(), ["Master · A-Master", ""]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test("the zoom row sets the scale; the slider and buttons keep the page centre in view", async () => {
    const page = await openDeck(browser, shapeGridDeck());
    const read = () => page.evaluate(() => ({
      label: document.getElementById("zoomLabel").textContent,
      range: document.getElementById("zoomRange").value,
      scale: document.documentElement.style.getPropertyValue("--canvas-scale"),
      width: document.getElementById("canvasFrame").getBoundingClientRect().width,
    }));
    await page.evaluate(() => document.getElementById("actualSizeButton").click());
    assert.deepEqual(await read(), { label: "100%", range: "100", scale: "1", width: 1280 });
    await page.locator("#zoomRange").fill("200");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const zoomed = await read();
    assert.deepEqual([zoomed.label, zoomed.width], ["200%", 2560]);
    const centred = await page.evaluate(() => {
      const scroll = document.getElementById("canvasScroll").getBoundingClientRect();
      const frame = document.getElementById("canvasFrame").getBoundingClientRect();
      return [frame.left + 640 * 2 - (scroll.left + scroll.width / 2), frame.top + 360 * 2 - (scroll.top + scroll.height / 2)];
    });
    assert.ok(Math.abs(centred[0]) <= 20 && Math.abs(centred[1]) <= 20, `the page centre stays in the middle (${centred})`);
    for (let step = 0; step < 60; step += 1) await page.evaluate(() => document.getElementById("zoomInButton").click());
    assert.equal((await read()).label, "500%");
    await page.evaluate(() => document.getElementById("fitZoomButton").click());
    const fitted = await page.evaluate(() => {
      const scroll = document.getElementById("canvasScroll").getBoundingClientRect();
      const frame = document.getElementById("canvasFrame").getBoundingClientRect();
      return frame.width <= scroll.width && frame.height <= scroll.height;
    });
    assert.ok(fitted);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
