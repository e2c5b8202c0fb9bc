"use strict";
// Canvas gestures in the real host window with the real pointer on the display: a shape drawn with
// the tool the command interface arms is dragged 100 pixels with the mouse, the move is one history
// step, and undo puts it back.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { xdotool, screenPoint, drag, canvasPointMapper } = require("./support/pointer");

test("a shape drawn with the armed tool is dragged with the mouse and undone in one step", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  await host.evaluate(`await window.TarvoSlidesEditor.insertObject("shape", { shapeType: "star" }); return true;`);
  const at = await canvasPointMapper(host);
  drag([at(400, 200), at(550, 300), at(700, 380)]);
  const inserted = await until(() => host.evaluate(`
    const project = window.TarvoSlidesEditor.getProjectSnapshot();
    if (!project.slides[0].objects.length) return null;
    const shape = project.slides[0].objects.at(-1);
    return { id: shape.id, x: shape.x, y: shape.y, width: shape.width, type: shape.content.shapeType };`), { what: "the drawn star" });
  assert.equal(inserted.type, "star");
  const start = await host.evaluate(`
    const view = document.querySelector('#canvas .canvas-object[data-object-id="${inserted.id}"]');
    const box = view.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, zoom: box.width / ${inserted.width} };`);
  // The undo below is a command, not a key, so it is not queued behind the release: wait for the page to
  // have handled the release (a task after it, once its own handlers have run).
  await host.evaluate(`window.dragReleased = false;
    document.addEventListener("pointerup", () => setTimeout(() => { window.dragReleased = true; }), { once: true, capture: true }); return true;`);
  const [x, y] = screenPoint(start);
  xdotool("mousemove", "--sync", x, y);
  xdotool("mousedown", "1");
  for (let step = 1; step <= 5; step += 1) xdotool("mousemove", "--sync", x + step * 20, y);
  xdotool("mouseup", "1");
  const moved = await until(() => host.evaluate(`
    const shape = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((entry) => entry.id === "${inserted.id}");
    return window.dragReleased && shape.x !== ${inserted.x} ? { x: shape.x, y: shape.y } : null;`), { what: "the dragged shape, released" });
  assert.ok(Math.abs(moved.x - inserted.x - 100 / start.zoom) < 2, `moved by 100 screen pixels (${moved.x - inserted.x} page px at ${start.zoom})`);
  assert.equal(moved.y, inserted.y);

  await host.evaluate(`await window.TarvoSlidesEditor.execute("undo"); return true;`);
  const undone = await host.evaluate(`
    const shape = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((entry) => entry.id === "${inserted.id}");
    return shape ? [shape.x, shape.y] : null;`);
  assert.deepEqual(undone, [inserted.x, inserted.y], "one undo takes the whole drag back, the shape stays");
});
