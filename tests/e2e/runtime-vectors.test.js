"use strict";
// Vector objects of the player painted by Chromium: every shape and flowchart kind fills its centre and
// leaves its outside corner empty; path holes stay open; the elbow connector runs through its middle;
// two mounts of one object in one page keep their own gradients.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { mountOnEditorPage } = require("./support/stage");

const deck = require("../unit/fixtures/runtime-vectors-deck.json");
const objects = deck.slides[0].objects;
const isWhite = ({ r, g, b }) => r > 240 && g > 240 && b > 240;
const isColour = (pixel, [r, g, b]) => Math.abs(pixel.r - r) < 40 && Math.abs(pixel.g - g) < 40 && Math.abs(pixel.b - b) < 40;

test("vector objects paint in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const { page, at } = await mountOnEditorPage(browser, { ...deck, settings: { ...deck.settings, navigation: { showControls: false } } });

  await t.test("each shape and flowchart kind paints its centre and not a point outside it", async () => {
    const failures = [];
    for (const object of objects.filter((entry) => entry.type === "shape" && entry.id !== "from" && entry.id !== "to" || entry.type === "flowchart")) {
      const centre = await at(object.x + 50, object.y + (object.content.shapeType === "heart" ? 55 : 50));
      const outside = { chevron: [10, 50], document: [97, 97] }[object.id] || [2, 2];
      const corner = await at(object.x + outside[0], object.y + outside[1]);
      const colour = object.type === "shape" ? [255, 0, 0] : [0, 0, 255];
      if (!isColour(centre, colour)) failures.push(`${object.id} centre ${JSON.stringify(centre)}`);
      if (object.id !== "process" && !isWhite(corner)) failures.push(`${object.id} corner ${JSON.stringify(corner)}`);
    }
    assert.deepEqual(failures, []);
  });

  await t.test("a compound path and a subtracted path keep their hole open", async () => {
    for (const id of ["compound", "subtract"]) {
      const object = objects.find((entry) => entry.id === id);
      assert.ok(isColour(await at(object.x + 10, object.y + 10), [0, 170, 0]), `${id} ring`);
      assert.ok(isWhite(await at(object.x + 50, object.y + 50)), `${id} hole`);
    }
  });

  await t.test("the elbow connector runs from the source's side through the middle x", async () => {
    const box = await page.evaluate(() => {
      const element = document.querySelector("[data-object-id='link']");
      return { left: parseFloat(element.style.left), top: parseFloat(element.style.top), width: parseFloat(element.style.width), height: parseFloat(element.style.height) };
    });
    assert.deepEqual(box, { left: 680, top: 460, width: 220, height: 60 });
    const middle = await at(790, 490);
    assert.ok(middle.r < 80 && middle.g < 80 && middle.b < 80, JSON.stringify(middle));
  });

  await t.test("two mounts of one gradient object in one page keep their own definitions", async () => {
    const ids = await page.evaluate(() => {
      const project = { settings: { width: 200, height: 100 }, slides: [{ objects: [{ id: "g", type: "shape", content: { shapeType: "rectangle" }, style: { fillType: "gradient" } }] }] };
      const hosts = [0, 1].map(() => document.body.appendChild(document.createElement("div")));
      const runtimes = hosts.map((host) => window.TarvoPresentationRuntime.mount(host, project));
      const found = hosts.map((host) => host.querySelector("linearGradient").id);
      const everyId = [...document.querySelectorAll("[id]")].map((element) => element.id);
      runtimes.forEach((runtime) => runtime.destroy());
      hosts.forEach((host) => host.remove());
      return { found, unique: new Set(everyId).size === everyId.length };
    });
    assert.notEqual(ids.found[0], ids.found[1]);
    assert.equal(ids.unique, true);
  });
});
