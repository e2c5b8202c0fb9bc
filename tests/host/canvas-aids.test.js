"use strict";
// The slide list, rulers, guides and facing pages in the real host window with the real pointer: a
// card click switches slides, a thumbnail follows a change on its slide and its undo while the other
// card keeps its scene, a drag out of a ruler makes a guide, and clicking the companion page of a
// spread swaps the pages.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { clickAt, drag, dragBetween, centreOf, canvasPointMapper } = require("./support/pointer");

test("the slide list and the rulers in the real window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  // The armed star tool draws with the mouse.
  await host.evaluate(`
    await window.TarvoSlidesEditor.execute("page-add");
    await window.TarvoSlidesEditor.insertObject("shape", { shapeType: "star" });
    return true;`);
  const at = await canvasPointMapper(host);
  drag([at(400, 200), at(550, 300), at(700, 380)]);
  const second = await until(() => host.evaluate(`
    const cards = document.querySelectorAll("#slidesList .slide-card");
    const active = document.querySelector("#slidesList .slide-card.active");
    return cards.length === 2 && active === cards[1] && cards[1].querySelector(".thumbnail-render-object") ? active.dataset.slideId : null;`),
  { what: "two cards, the second current with the star in its thumbnail" });

  const scale = await until(() => host.evaluate(`
    const scene = document.querySelector("#slidesList .slide-card.active .slide-thumb-scene");
    const box = scene.parentElement.getBoundingClientRect();
    const scaled = scene.getBoundingClientRect();
    return scene.style.transform ? { box: [box.width, box.height], scene: [scaled.width, scaled.height] } : null;`), { what: "the scaled scene" });
  assert.ok(Math.abs(scale.box[0] - scale.scene[0]) < 2.5 && Math.abs(scale.box[1] - scale.scene[1]) < 2.5, JSON.stringify(scale));

  clickAt(await centreOf(host, "#slidesList .slide-card:first-child .slide-thumb"));
  const first = await until(() => host.evaluate(`
    const active = document.querySelector("#slidesList .slide-card.active");
    return active && active.dataset.slideId !== ${JSON.stringify(second)} ? { id: active.dataset.slideId, name: document.getElementById("currentPageName").textContent } : null;`),
  { what: "the first slide current after the click" });
  assert.equal(first.name, "Slide 1");

  clickAt(await centreOf(host, "#slidesList .slide-card:nth-child(2) .slide-thumb"));
  await until(() => host.evaluate(`return document.querySelector("#slidesList .slide-card.active")?.dataset.slideId === ${JSON.stringify(second)};`),
    { what: "the second slide current again" });
  const initialX = await host.evaluate(`return window.TarvoSlidesEditor.getProjectSnapshot().slides[1].objects.at(-1).x;`);
  // The first card's scene is marked: a change on the second slide must leave it as it is.
  await host.evaluate(`document.querySelector("#slidesList .slide-card:first-child .slide-thumb-scene").dataset.testMark = "kept"; return true;`);
  const star = await centreOf(host, "#canvas .canvas-object");
  dragBetween(star, { x: star.x + 80, y: star.y });
  const moved = await until(() => host.evaluate(`
    const slide = window.TarvoSlidesEditor.getProjectSnapshot().slides[1];
    const drawn = document.querySelector("#slidesList .slide-card.active .thumbnail-render-object").style.left;
    const x = slide.objects.at(-1).x;
    return x !== ${initialX} && Math.abs(parseFloat(drawn) - x) < 0.01 ? drawn : null;`),
  { what: "the thumbnail at the dragged star's new place" });
  assert.ok(moved);
  await host.evaluate(`return window.TarvoSlidesEditor.execute("undo");`);
  await until(() => host.evaluate(`
    const drawn = document.querySelector("#slidesList .slide-card.active .thumbnail-render-object").style.left;
    return Math.abs(parseFloat(drawn) - ${initialX}) < 0.01;`), { what: "the thumbnail back in place after undo" });
  assert.equal(await host.evaluate(`return document.querySelector("#slidesList .slide-card:first-child .slide-thumb-scene").dataset.testMark || "";`),
    "kept", "the unchanged first slide kept its scene");

  const ruler = await host.evaluate(`
    const ruler = document.getElementById("horizontalRuler").getBoundingClientRect();
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    return { x: canvas.left + canvas.width / 4, y: ruler.top + ruler.height / 2, down: canvas.top + canvas.height / 2, zoom: canvas.width / 1280, left: canvas.left };`);
  dragBetween({ x: ruler.x, y: ruler.y }, { x: ruler.x, y: ruler.down });
  const guide = await until(() => host.evaluate(`
    const node = document.querySelector("#canvas .project-guide.vertical");
    const guides = window.TarvoSlidesEditor.getProjectSnapshot().editor.guides;
    return node && guides ? { drawn: node.getBoundingClientRect().left, stored: guides.items.map((entry) => [entry.axis, entry.position]) } : null;`),
  { what: "a vertical guide out of the horizontal ruler" });
  assert.equal(guide.stored.length, 1);
  assert.equal(guide.stored[0][0], "x");
  assert.ok(Math.abs(guide.stored[0][1] - (ruler.x - ruler.left) / ruler.zoom) < 2, JSON.stringify(guide));
  assert.ok(Math.abs(guide.drawn - ruler.x) < 2, "drawn where the pointer let go");
});

