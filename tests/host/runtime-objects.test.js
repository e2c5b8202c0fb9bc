"use strict";
// The preview window in WebKitGTK draws a slide of every built object type: text in two columns
// wrapped round an oval, a formula with a real box, a chart, a table and an empty web frame; a real
// Tab press reaches the focusable objects.
const test = require("node:test");
const assert = require("node:assert/strict");
const deck = require("../unit/fixtures/runtime-objects-deck.json");
const { startHost } = require("./support/host");
const { until } = require("./support/waits");
const { press } = require("./support/window-manager");
const { startPreview, showInPreview } = require("./support/preview");

test("the preview window draws text, formula, chart, table and web objects, and Tab reaches the focusable ones", async (t) => {
  const { host } = await startPreview(t, deck, { title: "Objects", keys: true });
  const shown = await host.evaluate(`
    const ready = () => document.querySelector("[data-object-id='chart'] svg");
    for (let i = 0; i < 400 && !ready(); i += 1) await new Promise((r) => setTimeout(r, 50));
    const inner = (id) => document.querySelector("[data-object-id='" + id + "'] .runtime-inner");
    const float = inner("story").querySelector(".runtime-text-wrap-exclusion");
    const math = inner("formula").querySelector("math").getBoundingClientRect();
    const before = [document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), location.href];
    inner("story").querySelector("a").click();
    await new Promise((r) => setTimeout(r, 100));
    const after = [document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), location.href];
    return {
      float: float ? getComputedStyle(float).shapeOutside.startsWith("polygon(") : false,
      columns: getComputedStyle(inner("story")).columnCount,
      math: math.width > 0 && math.height > 0,
      chart: Boolean(ready()),
      cells: inner("table").querySelectorAll("th, td").length,
      frame: inner("web").querySelector("iframe") ? "frame" : "none",
      stayed: JSON.stringify(before) === JSON.stringify(after),
      error: document.getElementById("previewWindowError").hidden ? null : document.getElementById("previewWindowError").textContent,
    };`, "slidora-preview");
  assert.deepEqual(shown, { float: true, columns: "2", math: true, chart: true, cells: 8, frame: "frame", stayed: true, error: null });

  await until(() => host.evaluate(`return document.hasFocus() && document.activeElement === document.querySelector("#previewWindowHost > *");`,
    "slidora-preview"), { what: "the focused preview" });
  const focused = () => host.evaluate(`const element = document.activeElement;
    const style = getComputedStyle(element);
    return [element.dataset.objectId || element.className, style.outlineStyle, style.outlineWidth];`, "slidora-preview");
  const tabOnto = (reached, what) => {
    press("Tab");
    return until(reached, { what });
  };
  const onObject = (name) => async () => { const now = await focused(); return now[0] === name && now; };
  assert.deepEqual(await tabOnto(onObject("story"), "Tab onto the text"), ["story", "solid", "3px"]);
  // The text's own link is the next stop, then the next focusable object.
  await tabOnto(async () => (await host.evaluate(`return document.activeElement.tagName;`, "slidora-preview")) === "A", "Tab onto the link");
  assert.deepEqual(await tabOnto(onObject("formula"), "Tab onto the formula"), ["formula", "solid", "3px"]);
});

test("the preview window draws every shape kind, flowchart, path kind, line and connector", async (t) => {
  const vectors = require("../unit/fixtures/runtime-vectors-deck.json");
  const { host } = await startPreview(t, vectors, { title: "Vectors" });
  const empty = await host.evaluate(`
    const ids = ${JSON.stringify(vectors.slides[0].objects.map((object) => object.id))};
    const drawn = () => document.querySelectorAll(".tarvo-runtime-object").length === ids.length;
    for (let i = 0; i < 400 && !drawn(); i += 1) await new Promise((r) => setTimeout(r, 50));
    return ids.filter((id) => {
      const inner = document.querySelector("[data-object-id='" + id + "'] .runtime-inner");
      const painted = inner && inner.querySelector("svg path, svg polygon, svg rect, .line-stroke");
      if (!painted) return true;
      const box = painted.getBoundingClientRect();
      return !(box.width > 0 && box.height > 0);
    });`, "slidora-preview");
  assert.deepEqual(empty, []);
});

test("the preview window draws a picture with curves, noise and a heart mask", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const picture = await host.evaluate(`
    const canvas = document.createElement("canvas");
    canvas.width = 64; canvas.height = 64;
    const context = canvas.getContext("2d");
    context.fillStyle = "#3366cc"; context.fillRect(0, 0, 64, 64);
    return canvas.toDataURL("image/png");`);
  const deck = { settings: { width: 1280, height: 720 }, slides: [{ objects: [{ id: "photo", type: "image", x: 100, y: 100, width: 300, height: 300,
    content: { src: picture }, style: { imageNoise: 30, imageMask: "heart", imageCurves: { rgb: [[0, 0], [0.5, 0.8], [1, 1]] } } }] }] };
  await showInPreview(host, deck, "Picture");
  const shown = await host.evaluate(`
    const image = () => document.querySelector("[data-object-id='photo'] img");
    for (let i = 0; i < 400 && !(image() && image().getAttribute("src").startsWith("data:image/png") && image().getAttribute("src") !== image().dataset.tarvoOriginalSrc); i += 1) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const inner = document.querySelector("[data-object-id='photo'] .runtime-inner");
    const filter = document.querySelector("#tarvo-runtime-image-adjustment-filter-host filter#tarvo-runtime-image-adjust-photo");
    const mask = getComputedStyle(inner).webkitMaskImage || getComputedStyle(inner).maskImage || "";
    return {
      adjusted: image().getAttribute("src") !== image().dataset.tarvoOriginalSrc,
      filter: image().style.filter,
      primitives: filter ? filter.children.length : 0,
      heart: mask.startsWith("url("),
    };`, "slidora-preview");
  assert.deepEqual(shown, { adjusted: true, filter: "url(\"#tarvo-runtime-image-adjust-photo\")", primitives: 1, heart: true });
});
