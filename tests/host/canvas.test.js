"use strict";
// The editing canvas in the real host window: a project holding every object type, opened from the
// command line, draws each object with its look and no console error, stays unchanged, and the status
// bar's zoom controls and fit change the canvas's scale.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { until, writeProjectThroughHost } = require("./support/editor");
const { screenPoint, clickAt, dragBetween, centreOf } = require("./support/pointer");
const { everyTypeDeck } = require("../unit/fixtures/canvas-decks");

const CONSOLE_ERROR = /CONSOLE (?:[A-Z-]+ )?ERROR /;
const TYPES = ["text", "comment", "formula", "chart", "web", "shape", "path", "flowchart", "connector", "line", "image", "table", "video", "audio"];

test("a project with every object type opens in the host window and draws each object", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-canvas-"));
  const file = path.join(folder, "every-object.tslid");
  await writeProjectThroughHost(file, everyTypeDeck());

  const host = await startHost({ args: [file], env: { TARVO_CONSOLE_TO_STDOUT: "1" } });
  t.after(() => host.stop());
  await host.waitForPage();
  await until(() => host.evaluate(`const editor = window.TarvoSlidesEditor;
    return Boolean(editor) && editor.getProjectSnapshot().metadata.title === "Every object"
      && document.querySelectorAll("#canvas .canvas-object").length >= 16;`), { what: "the opened project's canvas" });

  await t.test("each object type is drawn with its look, and drawing the opened project changes nothing", async () => {
    const drawn = await host.evaluate(`
      const view = (id) => document.querySelector('#canvas .canvas-object[data-object-id="' + id + '"][data-scope="slide"]');
      const sized = (id) => { const box = view(id).getBoundingClientRect(); return box.width > 0 && box.height > 0; };
      const referenced = (node, attribute) => {
        const match = /url\\(#([^)]+)\\)/.exec(node.getAttribute(attribute) || "");
        return match ? document.querySelectorAll('[id="' + match[1] + '"]').length : 0;
      };
      const connector = view("connector").querySelector(".connector-vector-path");
      const masked = view("path").querySelector("path[mask]");
      const shape = view("shape");
      const header = view("table").querySelector("th[data-table-merged='1']");
      return {
        types: ${JSON.stringify(TYPES)}.filter((type) => document.querySelector("#canvas .canvas-object.object-" + type)),
        sized: ${JSON.stringify(TYPES)}.filter(sized),
        arrowHeads: connector ? referenced(connector, "marker-end") : -1,
        masks: masked ? referenced(masked, "mask") : -1,
        gradientFills: referenced(shape.querySelector(".shape-vector-path"), "fill"),
        transform: shape.style.transform,
        header: header ? [header.textContent, header.colSpan] : null,
        shadow: shape.querySelector(".object-content").style.filter,
        videoMuted: view("video").querySelector("video") === null || view("video").querySelector("video").muted,
        canUndo: window.TarvoSlidesEditor.getState().canUndo,
        zoomLabel: document.getElementById("zoomLabel").textContent,
      };`);
    assert.deepEqual(drawn.types, TYPES, "a view of each type");
    assert.deepEqual(drawn.sized, TYPES, "each view is laid out with a size");
    assert.equal(drawn.arrowHeads, 1, "the connector's arrow head is one marker of the page");
    assert.equal(drawn.masks, 1, "the subtracted path is drawn through its own mask");
    assert.equal(drawn.gradientFills, 1, "the star is filled with its gradient");
    assert.equal(drawn.transform, "rotate(30deg) scaleX(-1) scaleY(1)");
    assert.deepEqual(drawn.header, ["River", 2], "the merged header cell");
    assert.match(drawn.shadow, /^drop-shadow\(/, "the shadow");
    assert.equal(drawn.canUndo, false, "drawing the opened project changes nothing in it");
    assert.match(drawn.zoomLabel, /^\d+%$/);
  });

  await t.test("the status bar's actual size, zoom in and fit set the canvas's scale", async () => {
    const zoomed = await host.evaluate(`
      const label = () => Number.parseInt(document.getElementById("zoomLabel").textContent, 10);
      const scale = () => Number(document.documentElement.style.getPropertyValue("--canvas-scale"));
      document.getElementById("actualSizeButton").click();
      const actual = [label(), scale()];
      document.getElementById("zoomInButton").click();
      const larger = label();
      document.getElementById("fitZoomButton").click();
      const scroll = document.getElementById("canvasScroll");
      const frame = document.getElementById("canvasFrame").getBoundingClientRect();
      const area = scroll.getBoundingClientRect();
      return { actual, larger, fitted: label(), inside: frame.width <= area.width && frame.height <= area.height };`);
    assert.deepEqual(zoomed.actual, [100, 1]);
    assert.equal(zoomed.larger, 110);
    assert.ok(zoomed.inside, "the fitted page lies inside the canvas area");
  });

  // A selected view is drawn on a layer of its own, so that moving it repaints nothing under it; what
  // the display shows must be what it shows with no layer (a view drawn through a mask takes none, nor
  // does a text box, whose letters a layer resized to the zoom would soften).
  const frames = `const frames = (count) => new Promise((resolve) => {
    const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : resolve());
    next(count);
  });`;
  const viewOf = (id) => `document.querySelector('#canvas .canvas-object[data-object-id="${id}"][data-scope="slide"]')`;
  // Selects a view through the page's events; resolves to whether it is selected, has its layer, and
  // the page area around it.
  const select = (id) => host.evaluate(`${frames}
    const canvas = document.getElementById("canvas");
    canvas.classList.remove("flat-views");
    const box = ${viewOf(id)}.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, pointerId: 7, isPrimary: true, button: 0, clientX: box.left + 4, clientY: box.top + 4 };
    ${viewOf(id)}.dispatchEvent(new PointerEvent("pointerdown", { ...at, buttons: 1 }));
    canvas.dispatchEvent(new PointerEvent("pointerup", { ...at, buttons: 0 }));
    await frames(4);
    // A table's view is drawn again once selected, for its cell toolbar.
    const drawn = ${viewOf(id)};
    return { selected: drawn.classList.contains("selected"), layer: getComputedStyle(drawn).willChange };`);
  // What the display shows around a view with the selected views on their layers against the same with
  // none: whether they differ (in more than 1 % of the pixels, by more than 48 in a channel), and the
  // view's layer once the canvas is flat.
  const layerLook = async (id) => {
    const placed = await host.evaluate(`${frames}
      await frames(4);
      const box = ${viewOf(id)}.getBoundingClientRect();
      const shown = document.getElementById("canvasScroll").getBoundingClientRect();
      const left = Math.max(box.left - 10, shown.left);
      const top = Math.max(box.top - 10, shown.top);
      return { x: left, y: top, width: Math.min(box.right + 10, shown.right) - left, height: Math.min(box.bottom + 10, shown.bottom) - top };`);
    const [x, y] = screenPoint(placed);
    const area = { x, y, width: Math.floor(placed.width), height: Math.floor(placed.height) };
    const layered = await host.screen(area);
    const flatLayer = await host.evaluate(`${frames}
      document.getElementById("canvas").classList.add("flat-views");
      await frames(3);
      return getComputedStyle(${viewOf(id)}).willChange;`);
    const flat = await host.screen(area);
    let differing = 0;
    for (let index = 0; index < flat.rgb.length; index += 3) {
      const distance = Math.max(...[0, 1, 2].map((channel) => Math.abs(flat.rgb[index + channel] - layered.rgb[index + channel])));
      if (distance > 48) differing += 1;
    }
    return { flatLayer, differing: differing / (area.width * area.height) < 0.01 ? "none" : differing };
  };

  await t.test("each selected view looks the same with and without its layer", async () => {
    const layerLooks = [];
    for (const type of TYPES) layerLooks.push({ type, ...(await select(type)), ...(await layerLook(type)) });
    assert.deepEqual(layerLooks, TYPES.map((type) => ({ type, selected: true, layer: ["path", "text"].includes(type) ? "auto" : "transform", flatLayer: "auto", differing: "none" })),
      "each selected view looks the same with and without its layer");
  });

  // Dragging a line's end draws the line again on every move in the element that holds its layer: the
  // display shows it where the drag left it. (Selecting the comment opened its editor.)
  await t.test("a line's end dragged is drawn on its layer where the drag left it", async () => {
    clickAt(await centreOf(host, '.comment-editor-dialog [data-dialog-action="cancel"]'));
    await until(() => host.evaluate(`return !document.querySelector(".comment-editor");`), { what: "the comment's editor closed" });
    assert.deepEqual(await select("line"), { selected: true, layer: "transform" });
    const endpoint = await centreOf(host, '#canvas .blend-selection-box[data-object-id="line"] [data-line-endpoint="start"]');
    dragBetween(endpoint, { x: endpoint.x + 40, y: endpoint.y + 60 });
    await until(() => host.evaluate(`const line = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.id === "line");
      return Math.abs(line.rotation) > 5 && window.TarvoSlidesEditor.getState().canUndo;`), { what: "the line's end dragged" });
    assert.equal(await host.evaluate(`return getComputedStyle(${viewOf("line")}).willChange;`), "transform", "the dragged line keeps its layer");
    assert.deepEqual(await layerLook("line"), { flatLayer: "auto", differing: "none" }, "the dragged line looks the same with and without its layer");
  });

  await t.test("no console error while drawing", async () => {
    await until(() => host.evaluate("return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));"));
    assert.deepEqual(host.stderr.split("\n").filter((line) => CONSOLE_ERROR.test(line)), [], "no console error while drawing");
  });
});
