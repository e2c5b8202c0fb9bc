"use strict";
// The editor's keys in the real host window with real key and wheel events on the display: arrows
// nudge and Ctrl+Z undoes, Escape clears the selection, duplicate, copy, paste, group and delete, one
// Ctrl+wheel notch over the canvas is one zoom step, and Ctrl+S opens the save dialog and saves.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, signOwner, until } = require("./support/editor");
const { xdotool, screenPoint, drag } = require("./support/pointer");

test("keys and the wheel in the host window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  // The shape tool the command interface arms draws a rectangle with the mouse; fitting the canvas
  // first keeps a late fit of the start-up from moving it under the pointer.
  const frame = await host.evaluate(`
    await window.TarvoSlidesEditor.execute("fit-canvas", {});
    await window.TarvoSlidesEditor.insertObject("shape", { shapeType: "rectangle" });
    const box = document.getElementById("canvasFrame").getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
  drag([{ x: frame.x - 100, y: frame.y - 60 }, frame, { x: frame.x + 100, y: frame.y + 60 }]);
  const shape = await until(() => host.evaluate(`
    const shape = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1);
    if (!shape) return null;
    window.wheelDeltas = [];
    document.addEventListener("wheel", (event) => window.wheelDeltas.push([event.deltaY, event.wheelDeltaY]), { capture: true });
    const box = document.getElementById("canvasFrame").getBoundingClientRect();
    return { id: shape.id, x: shape.x, frame: { x: box.left + box.width / 2, y: box.top + box.height / 2 } };`), { what: "the drawn rectangle" });
  const shapeX = () => host.evaluate(`return window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
    .find((entry) => entry.id === "${shape.id}").x;`);
  const [x, y] = screenPoint(shape.frame);
  xdotool("mousemove", "--sync", x, y);

  xdotool("key", "Right");
  await until(async () => (await shapeX()) === shape.x + 1, { what: "the nudged shape" });
  xdotool("key", "ctrl+z");
  await until(async () => (await shapeX()) === shape.x, { what: "the nudge undone" });
  xdotool("key", "Escape");
  await until(() => host.evaluate("return window.TarvoSlidesEditor.getState().selectionCount === 0;"), { what: "the cleared selection" });

  const objects = () => host.evaluate(`return window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
    .map((object) => Boolean(object.groupId));`);
  const count = (n, what) => until(async () => (await objects()).length === n, { what });
  xdotool("key", "ctrl+a");
  xdotool("key", "ctrl+d");
  await count(2, "the duplicate");
  xdotool("key", "ctrl+c");
  xdotool("key", "ctrl+v");
  await count(3, "the pasted copy");
  xdotool("key", "ctrl+a");
  xdotool("key", "ctrl+g");
  await until(async () => (await objects()).every(Boolean), { what: "the group" });
  xdotool("key", "Delete");
  await count(0, "the deleted group");
  xdotool("key", "ctrl+z");
  await count(3, "the group back after undo");

  xdotool("key", "ctrl+0");
  await until(() => host.evaluate(`return document.getElementById("zoomRange").value === "100";`), { what: "zoom 100 %" });
  xdotool("keydown", "ctrl");
  xdotool("click", "4");
  xdotool("keyup", "ctrl");
  await until(() => host.evaluate(`return document.getElementById("zoomRange").value === "112";`), { what: "one zoom step" });
  const deltas = await host.evaluate("return window.wheelDeltas;");
  assert.equal(deltas.length, 1);
  assert.equal(deltas[0][1], 120, `a WebKitGTK notch is 120 legacy units (its pixel delta here: ${deltas[0][0]})`);

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-keys-"));
  const file = path.join(folder, "keys.tslid");
  await host.answerFileDialog(file);
  xdotool("key", "ctrl+s");
  await signOwner(host);
  await until(() => fs.existsSync(file) && fs.statSync(file).size > 0, { what: "the project saved by Ctrl+S" });
  fs.rmSync(folder, { recursive: true, force: true });
});
