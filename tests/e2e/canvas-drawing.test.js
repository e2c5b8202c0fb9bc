"use strict";
// Drawing gestures on the served editor page in Chromium with the real mouse: presses that make
// nothing, a connector glued to the shapes it joins, an ink dot, a pen path closed on its first node,
// a rectangle that two quick presses do not open for node editing, and ink refused in a protected
// presentation.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");

const shape = (id, x, y) => ({ id, type: "shape", x, y, width: 200, height: 100, rotation: 0, content: { shapeType: "rectangle" } });

function gestureDeck(settings = {}) {
  return {
    projectType: "presentation",
    metadata: { title: "Gestures" },
    settings: { width: 1280, height: 720, ...settings },
    slides: [{ id: "s", name: "Gestures", objects: [shape("a", 100, 100), shape("b", 700, 100), shape("r", 100, 450)]
      .map((object, index) => ({ ...object, z: index + 1 })) }],
  };
}

test("drawing gestures on the editor page in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, gestureDeck(), { objects: 3 });
  const frame = await page.evaluate(() => {
    const box = document.getElementById("canvas").getBoundingClientRect();
    return { left: box.left, top: box.top, zoom: box.width / 1280 };
  });
  const at = (x, y) => [frame.left + x * frame.zoom, frame.top + y * frame.zoom];
  const execute = (name, payload = {}) => page.evaluate(([command, data]) => window.TarvoSlidesEditor.execute(command, data), [name, payload]);
  const objects = () => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects);
  const tool = () => page.evaluate(() => window.TarvoSlidesEditor.getState().activeTool);
  const drag = async (points) => {
    await page.mouse.move(...at(...points[0]));
    await page.mouse.down();
    for (const point of points.slice(1)) await page.mouse.move(...at(...point), { steps: 4 });
    await page.mouse.up();
  };

  await execute("insert", { type: "shape" });
  await page.mouse.click(...at(500, 600));
  assert.deepEqual([(await objects()).length, await tool()], [3, "select"], "a shape click without a drag makes nothing");
  await execute("insert", { type: "text" });
  await page.mouse.click(...at(500, 600));
  assert.deepEqual([(await objects()).length, await tool()], [3, "text"], "a text click makes nothing and keeps the tool");

  await execute("insert", { type: "connector" });
  await drag([[200, 150], [500, 150], [800, 150]]);
  await execute("insert", { type: "connector" });
  await drag([[150, 130], [180, 170], [250, 180]]);
  const connectors = (await objects()).filter((object) => object.type === "connector").map((object) => [object.content.fromId, object.content.toId]);
  assert.deepEqual(connectors, [["a", "b"], ["a", ""]], "glued at both ends from A to B, from A to A only at the start");

  assert.equal(await execute("ink-tool", { value: "pen" }), true);
  await page.mouse.click(...at(600, 400));
  const dot = (await objects()).at(-1);
  assert.deepEqual([dot.type, dot.name, dot.style.borderWidth], ["path", "Pen", 4]);

  await execute("tool", { type: "pen" });
  for (const point of [[900, 400], [1100, 420], [1000, 600]]) {
    await page.mouse.click(...at(...point));
    await page.waitForTimeout(600);
  }
  await page.mouse.click(...at(903, 402));
  const pen = (await objects()).at(-1);
  assert.deepEqual([pen.content.pathType, pen.content.closed, pen.content.nodes.length], ["bezier", true, 3], "closed near its first node");

  await execute("tool", { type: "select" });
  await page.mouse.click(...at(200, 500), { clickCount: 1 });
  await page.mouse.click(...at(200, 500), { delay: 30 });
  const rectangle = (await objects()).find((object) => object.id === "r");
  assert.equal(rectangle.type, "shape");
  assert.equal(await page.evaluate(() => document.querySelector("#canvas .path-node-editor")), null, "two quick presses do not edit a shape's nodes");
  assert.deepEqual(page.problems, []);
  await page.close();

  const locked = await openDeck(browser, gestureDeck({ protection: { enabled: true, passwordHash: "x" } }), { objects: 3 });
  assert.equal(await locked.evaluate(() => window.TarvoSlidesEditor.execute("ink-tool", { value: "pen" })), false, "a protected presentation refuses ink");
  await locked.close();
});
