"use strict";
// Drawing in the real host window with the real mouse: a rectangle drawn with the shape tool, an ink
// stroke that an eraser press 10 px beside it leaves alone (the case the engine's own stroke hit test
// gets wrong) and a press on it removes, and arranging the drawn objects with one undo step each.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { drag } = require("./support/pointer");

const objectsScript = `return window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
  .map((entry) => ({ id: entry.id, type: entry.type, name: entry.name, x: entry.x, y: entry.y, width: entry.width, height: entry.height }));`;

test("draw a rectangle and an ink stroke with the mouse, erase the stroke", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  // Page points of the canvas at given page pixels.
  const canvas = await host.evaluate(`
    const box = document.getElementById("canvas").getBoundingClientRect();
    return { left: box.left, top: box.top, zoom: box.width / window.TarvoSlidesEditor.getProjectSnapshot().settings.width };`);
  const at = (x, y) => ({ x: canvas.left + x * canvas.zoom, y: canvas.top + y * canvas.zoom });

  assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("insert", { type: "shape" });`), true);
  drag([at(100, 100), at(200, 150), at(300, 250)]);
  const [shape] = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.length ? list : null;`), { what: "the drawn rectangle" });
  assert.equal(shape.type, "shape");
  assert.ok(Math.abs(shape.x - 100) < 3 && Math.abs(shape.width - 200) < 3 && Math.abs(shape.height - 150) < 3, JSON.stringify(shape));

  assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("ink-tool", { value: "pen" });`), true);
  drag([at(700, 50), at(700, 250), at(700, 450), at(700, 650)]);
  const stroke = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.find((entry) => entry.type === "path") || null;`), { what: "the ink stroke" });
  assert.equal(stroke.name, "Pen");

  await host.evaluate(`return window.TarvoSlidesEditor.execute("ink-tool", { value: "eraser" });`);
  const strokeX = stroke.x + stroke.width / 2;
  drag([{ x: at(strokeX, 350).x + 10, y: at(strokeX, 350).y }]);
  const afterMiss = await host.evaluate(objectsScript);
  assert.equal(afterMiss.length, 2, "a press 10 px beside the stroke leaves it");
  drag([at(strokeX, 350)]);
  await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.length === 1 ? true : null;`), { what: "the erased stroke" });

  await host.evaluate(`return window.TarvoSlidesEditor.execute("undo");`);
  assert.equal((await host.evaluate(objectsScript)).length, 2, "undo brings the stroke back");
});
