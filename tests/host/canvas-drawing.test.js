"use strict";
// Drawing in the real host window with the real mouse: a rectangle drawn with the shape tool, an ink
// stroke that an eraser press 10 px beside it leaves alone (the case the engine's own stroke hit test
// gets wrong) and a press on it removes, two drawn rectangles joined by Union into one path whose nodes
// are then edited (an anchor dragged, two corners made smooth by double-clicks), and a closed Bézier path drawn
// with the pen.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { drag, screenPoint, xdotool } = require("./support/pointer");

const objectsScript = `return window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
  .map((entry) => ({ id: entry.id, type: entry.type, name: entry.name, x: entry.x, y: entry.y, width: entry.width, height: entry.height }));`;

test("draw rectangles and an ink stroke with the mouse, erase the stroke, unite the rectangles", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  // Page points of the canvas at given page pixels, measured once its place has held still.
  let canvas = null;
  const settle = async (quietMs = 150) => {
    canvas = await until(() => host.evaluate(`
      const measure = () => {
        const box = document.getElementById("canvas").getBoundingClientRect();
        return { left: box.left, top: box.top, zoom: box.width / window.TarvoSlidesEditor.getProjectSnapshot().settings.width };
      };
      const first = measure();
      await new Promise((resolve) => setTimeout(resolve, ${quietMs}));
      const second = measure();
      return JSON.stringify(first) === JSON.stringify(second) ? second : null;`), { what: "a settled canvas" });
  };
  const at = (x, y) => ({ x: canvas.left + x * canvas.zoom, y: canvas.top + y * canvas.zoom });

  let stroke = null;
  let path = null;
  await t.test("the shape tool draws a rectangle where the mouse dragged", async () => {
    // Start-up may fit the canvas to the window again late; fitting it first makes that change nothing.
    await host.evaluate(`return window.TarvoSlidesEditor.execute("fit-canvas", {}).then(() => true);`);
    assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("insert", { type: "shape" });`), true);
    await settle();
    drag([at(100, 100), at(200, 150), at(300, 250)]);
    const [shape] = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.length ? list : null;`), { what: "the drawn rectangle" });
    assert.equal(shape.type, "shape");
    assert.ok(Math.abs(shape.x - 100) < 3 && Math.abs(shape.width - 200) < 3 && Math.abs(shape.height - 150) < 3, JSON.stringify(shape));
  });

  await t.test("the pen ink tool draws a stroke", async () => {
    assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("ink-tool", { value: "pen" });`), true);
    await settle();
    drag([at(700, 50), at(700, 250), at(700, 450), at(700, 650)]);
    stroke = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.find((entry) => entry.type === "path") || null;`), { what: "the ink stroke" });
    assert.equal(stroke.name, "Pen");
  });

  await t.test("an eraser press 10 px beside the stroke leaves it, a press on it removes it, undo brings it back", async () => {
    await host.evaluate(`return window.TarvoSlidesEditor.execute("ink-tool", { value: "eraser" });`);
    await settle();
    const strokeX = stroke.x + stroke.width / 2;
    drag([{ x: at(strokeX, 350).x + 10, y: at(strokeX, 350).y }]);
    const afterMiss = await host.evaluate(objectsScript);
    assert.equal(afterMiss.length, 2, "a press 10 px beside the stroke leaves it");
    drag([at(strokeX, 350)]);
    await until(() => host.evaluate(`const list = (() => { ${objectsScript} })(); return list.length === 1 ? true : null;`), { what: "the erased stroke" });

    await host.evaluate(`return window.TarvoSlidesEditor.execute("undo");`);
    assert.equal((await host.evaluate(objectsScript)).length, 2, "undo brings the stroke back");
  });

  await t.test("a marquee around two rectangles selects both and Union makes one path of them", async () => {
    await host.evaluate(`return window.TarvoSlidesEditor.execute("insert", { type: "shape" });`);
    await settle();
    drag([at(200, 200), at(300, 300), at(400, 350)]);
    // The presses reach the page through the display; a busy machine may not have drawn yet.
    await until(async () => (await host.evaluate(objectsScript)).length === 3, { what: "the second rectangle" });
    await host.evaluate(`return window.TarvoSlidesEditor.execute("ink-tool", { value: "select" });`);
    await settle();
    drag([at(50, 40), at(250, 300), at(450, 420)]);
    const selected = await until(async () => {
      const count = await host.evaluate(`return window.TarvoSlidesEditor.getState().selectionCount;`);
      return count === 2 && count;
    }, { what: "both rectangles in the marquee" });
    assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("boolean", { operation: "union" }).then(() => true);`), true);
    const united = await host.evaluate(objectsScript);
    assert.deepEqual(united.map((entry) => entry.type).sort(), ["path", "path"], `one compound path and the stroke (selected ${selected})`);
    path = united.find((entry) => entry.name !== "Pen");
    assert.ok(Math.abs(path.width - 300) < 3 && Math.abs(path.height - 250) < 3, JSON.stringify(path));
  });

  await t.test("two quick presses on the path edit its nodes; dragging its first anchor reshapes it", async () => {
    // Two quick presses on the path edit its nodes; dragging its first anchor reshapes it.
    await settle();
    xdotool("mousemove", "--sync", ...screenPoint(at(150, 150)));
    xdotool("click", "--repeat", "2", "--delay", "120", "1");
    const anchor = await until(() => host.evaluate(`
      const node = document.querySelector('#canvas .path-anchor[data-path-node="0:0"]');
      if (!node) return null;
      const box = node.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`), { what: "the node editor" });
    drag([anchor, { x: anchor.x - 20, y: anchor.y }, { x: anchor.x - 40, y: anchor.y }]);
    const reshaped = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })();
      const edited = list.find((entry) => entry.id === "${path.id}");
      return edited && edited.width > ${path.width} + 10 ? edited : null;`), { what: "the reshaped path" });
    assert.ok(Math.abs(reshaped.width - path.width - 40 / canvas.zoom) < 4, JSON.stringify(reshaped));
  });

  await t.test("a double-click on a node turns it between corner and smooth and it stays the node edited", async () => {
    // A double-click on a node turns it between corner and smooth once, and it stays the node edited:
    // after two corners are made smooth the second is still the one edited, not the first smooth node.
    const nodes = `TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((entry) => entry.id === "${path.id}").content.subpaths[0].nodes`;
    assert.deepEqual(await host.evaluate(`return ${nodes}.slice(1, 3).map((node) => node.smooth === true);`), [false, false], "the union has corners");
    for (const key of ["0:1", "0:2"]) {
      const point = await host.evaluate(`const box = document.querySelector('#canvas .path-anchor[data-path-node="${key}"]').getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
      xdotool("mousemove", "--sync", ...screenPoint(point));
      xdotool("click", "--repeat", "2", "--delay", "120", "1");
      await until(() => host.evaluate(`return ${nodes}[${Number(key.slice(2))}].smooth === true;`), { what: `node ${key} made smooth` });
    }
    await settle();
    assert.deepEqual(await host.evaluate(`const primary = document.querySelector("#canvas .path-anchor.primary");
      return [${nodes}.slice(1, 3).map((node) => node.smooth === true), primary && primary.dataset.pathNode];`), [[true, true], "0:2"]);
  });

  await t.test("the pen draws a curve and a click on its first node closes the path", async () => {
    // The pen: a click, a press dragged into a curve, a click, and a click on the first node closes the path.
    assert.equal(await host.evaluate(`return window.TarvoSlidesEditor.execute("tool", { type: "pen" });`), true);
    await settle();
    const draftNodes = () => host.evaluate(`return document.querySelectorAll("#canvas .path-draft-overlay circle").length;`);
    const presses = [[[900, 100]], [[1150, 100], [1180, 130], [1200, 150]], [[1020, 320]]];
    for (const [index, points] of presses.entries()) {
      drag(points.map(([x, y]) => at(x, y)));
      await until(async () => (await draftNodes()) === index + 1, { what: `pen node ${index + 1}` });
    }
    drag([at(902, 102)]);
    const drawn = await until(() => host.evaluate(`const object = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
      .find((entry) => entry.type === "path" && entry.content.pathType === "bezier");
      return object ? { closed: object.content.closed, nodes: object.content.nodes.length, curved: object.content.nodes.some((node) => node.smooth),
        x: object.x, y: object.y } : null;`), { what: "the pen's closed path" });
    assert.deepEqual([drawn.closed, drawn.nodes, drawn.curved], [true, 3, true], JSON.stringify(drawn));
    assert.ok(Math.abs(drawn.x - 900) < 8 && Math.abs(drawn.y - 100) < 40, JSON.stringify(drawn));
  });
});
