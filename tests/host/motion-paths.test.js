"use strict";
// A motion path drawn in the real host window with the real pointer: the Animations tab's Draw path
// button starts editing, presses on the canvas set waypoints, the canvas toolbar deletes one and Done
// saves the path and its sequence step; the tab's duration field, curve menu and Clear path act on it;
// the Delete and Escape keys act on an edit; and the player, given the saved document, moves the
// object along the path.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { clickAt, drag, xdotool } = require("./support/pointer");

const snapshotObject = `const slide = TarvoSlidesEditor.getProjectSnapshot().slides[0];
  const object = slide.objects[0] || null;`;

test("draw, save, time and clear a motion path with the mouse; the player moves the object along it", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const centreOf = (selector) => until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    if (!node || node.offsetParent === null) return null;
    const box = node.getBoundingClientRect();
    return box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector });
  const press = async (selector) => clickAt(await centreOf(selector));
  let canvas = null;
  const settle = async () => {
    canvas = await until(() => host.evaluate(`
      const measure = () => {
        const box = document.getElementById("canvas").getBoundingClientRect();
        return { left: box.left, top: box.top, zoom: box.width / TarvoSlidesEditor.getProjectSnapshot().settings.width };
      };
      const first = measure();
      await new Promise((resolve) => setTimeout(resolve, 150));
      const second = measure();
      return JSON.stringify(first) === JSON.stringify(second) ? second : null;`), { what: "a settled canvas" });
  };
  const at = (x, y) => ({ x: canvas.left + x * canvas.zoom, y: canvas.top + y * canvas.zoom });
  const waypoints = () => host.evaluate(`return document.querySelectorAll("#canvas button.motion-path-waypoint").length;`);
  // What the steps hand on: the drawn rectangle, its centre and the saved path.
  let shape = null;
  let origin = null;
  let saved = null;
  let dragged = null;

  await t.test("a rectangle dragged with the shape tool is drawn and selected", async () => {
    await host.evaluate(`return TarvoSlidesEditor.execute("fit-canvas", {}).then(() => true);`);
    await host.evaluate(`return TarvoSlidesEditor.execute("insert", { type: "shape" });`);
    await settle();
    drag([at(200, 200), at(300, 250), at(400, 300)]);
    shape = await until(() => host.evaluate(`${snapshotObject} return object && TarvoSlidesEditor.getState().selectionCount === 1 ? object : null;`),
      { what: "the drawn, selected rectangle" });
    origin = { x: shape.x + shape.width / 2, y: shape.y + shape.height / 2 };
  });

  await t.test("presses set waypoints, the toolbar deletes one, a waypoint is dragged, and Done saves the path and its step", async () => {
    await press('[data-ribbon-tab="animations"]');
    await until(() => host.evaluate(`return document.querySelector('[data-ribbon-panel="animations"]').classList.contains("active");`),
      { what: "the Animations panel" });
    await press('[data-ribbon-panel="animations"] [data-slides-command="animation-motion-path-edit"]');
    await until(() => host.evaluate(`return !document.getElementById("motionPathCanvasToolbar").classList.contains("hidden");`),
      { what: "the motion path toolbar" });
    await settle();
    for (const [index, [x, y]] of [[origin.x + 200, origin.y], [origin.x + 300, origin.y + 100], [origin.x + 400, origin.y]].entries()) {
      clickAt(at(x, y));
      await until(async () => (await waypoints()) === index + 1, { what: `waypoint ${index + 1}` });
    }
    await press("#motionPathDeleteWaypointButton");
    await until(async () => (await waypoints()) === 2, { what: "the last waypoint deleted" });
    // Dragging the second waypoint down by 50 page pixels.
    const second = await centreOf('#canvas [data-motion-waypoint="1"]');
    const reach = 50 * canvas.zoom;
    drag([second, { x: second.x, y: second.y + reach / 2 }, { x: second.x, y: second.y + reach }]);
    await until(() => host.evaluate(`return document.querySelector('#canvas [data-motion-waypoint="1"]').style.top;`)
      .then((top) => Math.abs(parseFloat(top) - (origin.y + 150)) < 3), { what: "the dragged waypoint" });

    await press("#motionPathDoneButton");
    saved = await until(() => host.evaluate(`${snapshotObject}
      const points = object.animation.motionPath.points;
      return points ? { points, steps: slide.animationSequence, overlay: Boolean(document.querySelector("#canvas .editor-motion-path-overlay")),
        toolbar: document.getElementById("motionPathCanvasToolbar").classList.contains("hidden") } : null;`), { what: "the saved path" });
    const points = saved.points.split("\n").map((line) => line.split(", ").map(Number));
    const first = points[0];
    dragged = points[1];
    assert.ok(Math.abs(first[0] - 200) < 2 && Math.abs(first[1]) < 2, saved.points);
    assert.ok(Math.abs(dragged[0] - 300) < 2 && Math.abs(dragged[1] - 150) < 3, saved.points);
    assert.deepEqual(saved.steps.map((step) => [step.objectId, step.phase, step.duration]), [[shape.id, "motionPath", 1]]);
    assert.deepEqual([saved.overlay, saved.toolbar], [true, true], "the saved path is drawn and the toolbar hidden");
  });

  await t.test("the ribbon's duration field, typed and left with Tab, times the path and its step", async () => {
    const durationField = '[data-ribbon-panel="animations"] [data-ribbon-control="animation-motion-path-duration"]';
    await press(durationField);
    await until(() => host.evaluate(`return document.activeElement === document.querySelector('${durationField}');`), { what: "the duration field" });
    xdotool("key", "ctrl+a");
    xdotool("type", "2");
    xdotool("key", "Tab");
    await until(() => host.evaluate(`${snapshotObject}
      return object.animation.motionPath.duration === 2 && slide.animationSequence[0].duration === 2;`), { what: "the duration in the path and its step" });
  });

  await t.test("the curve menu, opened with a click, takes Linear from the keys", async () => {
    await press('[data-ribbon-panel="animations"] [data-ribbon-control="animation-motion-path-curve"]');
    xdotool("key", "Down");
    xdotool("key", "Return");
    await until(() => host.evaluate(`${snapshotObject} return object.animation.motionPath.curve === "linear";`), { what: "the linear curve" });
  });

  // The player mounted with the saved document moves the object along the path on the click that
  // starts its step, and leaves it at the last waypoint.
  await t.test("the player moves the object along the saved path to its last waypoint", async () => {
    const travel = await host.evaluate(`
      const project = TarvoSlidesEditor.getProjectSnapshot();
      const box = document.createElement("div");
      box.style.cssText = "position:fixed;left:0;top:0;width:640px;height:360px;z-index:99999";
      document.body.append(box);
      const controller = TarvoPresentationRuntime.mount(box, project, {});
      const outer = () => box.querySelector('[data-object-id="${shape.id}"]');
      const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
      const deadline = Date.now() + 15000;
      let start = null;
      while (Date.now() < deadline) {
        const before = outer() && outer().getBoundingClientRect().left;
        await pause(150);
        if (outer() && outer().getBoundingClientRect().left === before) { start = before; break; }
      }
      const scale = outer().offsetParent.getBoundingClientRect().width / project.settings.width;
      const target = start + ${dragged[0]} * scale;
      controller.next();
      const samples = [];
      while (Date.now() < deadline) {
        samples.push(outer().getBoundingClientRect().left);
        if (Math.abs(samples[samples.length - 1] - target) < 4) break;
        await pause(40);
      }
      controller.destroy();
      box.remove();
      return { start, scale, target, samples };`);
    const along = travel.samples.filter((left) => left > travel.start + 10 * travel.scale && left < travel.target - 10 * travel.scale);
    assert.ok(Math.abs(travel.samples.at(-1) - travel.target) < 4, `reaches the last waypoint: ${JSON.stringify(travel)}`);
    assert.ok(along.length > 0, `passes on its way: ${JSON.stringify(travel)}`);
  });

  await t.test("Clear path takes the path and its step, and undo brings them back", async () => {
    await press('[data-ribbon-panel="animations"] [data-slides-command="animation-motion-path-clear"]');
    await until(() => host.evaluate(`${snapshotObject}
      return object.animation.motionPath.points === "" && slide.animationSequence.length === 0
        && !document.querySelector("#canvas .editor-motion-path-overlay");`), { what: "the cleared path" });
    await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);
    assert.equal(await host.evaluate(`${snapshotObject} return object.animation.motionPath.points;`), saved.points, "undo brings the path back");
  });

  await t.test("Delete takes the selected waypoint, and Escape leaves an edit without saving", async () => {
    await press('[data-ribbon-panel="animations"] [data-slides-command="animation-motion-path-edit"]');
    await until(async () => (await waypoints()) === 2, { what: "the path in the editor again" });
    clickAt(at(origin.x - 100, origin.y - 100));
    await until(async () => (await waypoints()) === 3, { what: "a third waypoint" });
    xdotool("key", "Delete");
    await until(async () => (await waypoints()) === 2, { what: "the waypoint deleted by its key" });
    clickAt(at(origin.x - 100, origin.y + 100));
    xdotool("key", "Escape");
    await until(() => host.evaluate(`return document.getElementById("motionPathCanvasToolbar").classList.contains("hidden");`), { what: "the edit closed" });
    assert.equal(await host.evaluate(`${snapshotObject} return object.animation.motionPath.points;`), saved.points, "Escape saves nothing");
  });
});
