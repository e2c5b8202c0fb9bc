"use strict";
// Canvas gestures in the real host window with the real pointer on the display: a shape drawn with
// the tool the command interface arms is dragged 100 pixels with the mouse, the move is one history
// step, and undo puts it back; a photo larger than its box, dragged twenty times, ends each drag where
// the pointer let it go; an arrow key pressed while the button holds a shape moves it for good.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { xdotool, screenPoint, drag, canvasPointMapper } = require("./support/pointer");
const { rgbPng } = require("./support/png");

// A shape of `shapeType` drawn on the canvas with the armed tool, dragged over it by the real pointer: its
// id, place and kind, and where its view's centre lies on the page at what zoom.
async function drawnShape(host, shapeType) {
  await host.evaluate(`await window.TarvoSlidesEditor.insertObject("shape", { shapeType: ${JSON.stringify(shapeType)} }); return true;`);
  const at = await canvasPointMapper(host);
  drag([at(400, 200), at(550, 300), at(700, 380)]);
  return until(() => host.evaluate(`const shape = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1);
    const view = shape && document.querySelector('#canvas .canvas-object[data-object-id="' + shape.id + '"]');
    if (!view) return null;
    const box = view.getBoundingClientRect();
    return { id: shape.id, x: shape.x, y: shape.y, width: shape.width, type: shape.content.shapeType,
      centre: { x: box.left + box.width / 2, y: box.top + box.height / 2 }, zoom: box.width / shape.width };`), { what: `the drawn ${shapeType}` });
}

test("a shape drawn with the armed tool is dragged with the mouse and undone in one step", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const inserted = await drawnShape(host, "star");
  assert.equal(inserted.type, "star");
  const start = { ...inserted.centre, zoom: inserted.zoom };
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

test("a photo dragged twenty times with the mouse ends each drag where it was released", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-picture-drags-"));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  const photo = rgbPng(1200, 900, (x, y) => [(x * 255) / 1200, (y * 255) / 900, ((x + y) * 97) % 256]).toString("base64");
  await openDocumentThroughHost(host, path.join(folder, "drags.tslid"), {
    projectType: "presentation",
    metadata: { id: "picture-drags", title: "Picture drags" },
    settings: { width: 1280, height: 720 },
    slides: [{ id: "s1", name: "One", objects: [{ id: "photo", type: "image", name: "Photo", x: 400, y: 200, width: 400, height: 300,
      rotation: 0, z: 1, content: { src: `data:image/png;base64,${photo}`, naturalWidth: 1200, naturalHeight: 900 }, style: {} }] }],
  });
  await until(() => host.evaluate(`const image = document.querySelector('#canvas .canvas-object[data-object-id="photo"] img');
    return Boolean(image && image.complete && image.naturalWidth);`), { what: "the photo shown" });
  // Releases and later moves are counted as the page handles them (a task after its own handlers).
  await host.evaluate(`window.releases = 0; window.moves = 0;
    document.addEventListener("pointerup", () => setTimeout(() => { window.releases += 1; }), { capture: true });
    document.addEventListener("pointermove", () => setTimeout(() => { window.moves += 1; }), { capture: true });
    return true;`);
  const placeOf = () => host.evaluate(`const photo = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === "photo");
    const box = document.querySelector('#canvas .canvas-object[data-object-id="photo"]').getBoundingClientRect();
    return { x: photo.x, y: photo.y, centre: { x: box.left + box.width / 2, y: box.top + box.height / 2 }, zoom: box.width / photo.width };`);
  const ends = [];
  for (let index = 0; index < 20; index += 1) {
    const before = await placeOf();
    const [dx, dy] = index % 2 ? [-60, -40] : [60, 40];
    const [x, y] = screenPoint(before.centre);
    xdotool("mousemove", "--sync", x, y);
    xdotool("mousedown", "1");
    for (let step = 1; step <= 4; step += 1) xdotool("mousemove", "--sync", x + (dx * step) / 4, y + (dy * step) / 4);
    xdotool("mouseup", "1");
    await until(() => host.evaluate(`return window.releases >= ${index + 1};`), { what: `the release of drag ${index + 1}` });
    // The pointer moves on with no button held: a photo still stuck to it would follow.
    const moves = await host.evaluate("return window.moves;");
    xdotool("mousemove", "--sync", x - 150, y + 120);
    await until(() => host.evaluate(`return window.moves > ${moves};`), { what: `a move after drag ${index + 1}` });
    const after = await placeOf();
    ends.push(Math.abs(after.x - before.x - dx / before.zoom) < 2 && Math.abs(after.y - before.y - dy / before.zoom) < 2
      ? "where released" : `at ${after.x - before.x}, ${after.y - before.y}`);
  }
  assert.deepEqual(ends, Array(20).fill("where released"));
});

test("an arrow key pressed while the button holds a shape moves it, and the release keeps the move", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const shape = await drawnShape(host, "rectangle");
  // Each of the press, the key and the release is waited for until the page has handled it (a task after its handlers).
  await host.evaluate(`window.handled = [];
    for (const name of ["pointerdown", "keydown", "pointerup"]) {
      document.addEventListener(name, () => setTimeout(() => window.handled.push(name)), { capture: true });
    }
    return true;`);
  const handled = (name) => until(() => host.evaluate(`return window.handled.includes(${JSON.stringify(name)});`), { what: `the ${name}` });
  const placeOf = () => host.evaluate(`const shape = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === ${JSON.stringify(shape.id)});
    return [shape.x, shape.y];`);
  const [x, y] = screenPoint(shape.centre);
  xdotool("mousemove", "--sync", x, y);
  xdotool("mousedown", "1");
  await handled("pointerdown");
  xdotool("key", "Right");
  await handled("keydown");
  assert.deepEqual(await placeOf(), [shape.x + 1, shape.y], "the key moved the held shape");
  xdotool("mouseup", "1");
  await handled("pointerup");
  assert.deepEqual(await placeOf(), [shape.x + 1, shape.y], "the release kept the move");
  await host.evaluate(`await window.TarvoSlidesEditor.execute("undo"); return true;`);
  assert.deepEqual(await placeOf(), [shape.x, shape.y], "one undo takes the move back");
});
