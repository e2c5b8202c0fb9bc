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

  await until(() => host.evaluate("return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));"));
  assert.deepEqual(host.stderr.split("\n").filter((line) => CONSOLE_ERROR.test(line)), [], "no console error while drawing");
});
