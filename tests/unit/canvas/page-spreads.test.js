"use strict";
// Facing spreads, margins, columns and bleed on the editor page's fragments in jsdom: which side a
// page is on and its partner, inside and outside margins, the column guides, the bleed guides and the
// clickable companion page.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/dtp-text-flow.js"] });
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const doc = app.window.document;

function fresh(pages, settings = {}) {
  run(`loadProjectData(createBlankProject());
    for (let index = 1; index < value.pages; index += 1) project.slides.push(createSlide(index + 1));
    Object.assign(project.settings, value.settings); currentSlideId = project.slides[0].id; resetPageSelection(currentSlideId);
    zoom = 1; resetHistory(); renderAll();`, { pages, settings });
  app.toasts.length = 0;
}

test("page sides and spreads follow the first page's side", () => {
  const spread = (index) => run("pageSpreadInfo(value)", index);
  fresh(4, { pageLayout: { facingPages: true, firstPageSide: "right" } });
  assert.deepEqual(spread(0), { activeIndex: 0, activeSide: "right", leftIndex: -1, rightIndex: 0, companionIndex: -1 });
  assert.deepEqual([spread(1).leftIndex, spread(1).rightIndex, spread(2).activeSide, spread(2).companionIndex], [1, 2, "right", 1]);
  assert.deepEqual(spread(3), { activeIndex: 3, activeSide: "left", leftIndex: 3, rightIndex: -1, companionIndex: -1 }, "page 4 of 4 has an empty slot");
  assert.deepEqual([0, 1, 2, 3].map((index) => run("pageSideForIndex(value)", index)), ["right", "left", "right", "left"]);
  fresh(4, { pageLayout: { facingPages: true, firstPageSide: "left" } });
  assert.deepEqual([spread(0).leftIndex, spread(0).rightIndex, spread(1).companionIndex], [0, 1, 0]);
  fresh(2, { pageLayout: { facingPages: "yes" } });
  assert.deepEqual(spread(1), { activeIndex: 1, activeSide: "single", leftIndex: 1, rightIndex: -1, companionIndex: -1 });
});

test("inside and outside margins swap with the page side", () => {
  fresh(3, { pageLayout: { facingPages: true, firstPageSide: "right" }, margins: { top: 5, bottom: 6, left: 1, right: 2, inside: 30, outside: 10 } });
  assert.deepEqual(run("effectivePageMargins(1)"), { top: 5, right: 30, bottom: 6, left: 10 }, "left page: spine on its right");
  assert.deepEqual(run("effectivePageMargins(2)"), { top: 5, right: 10, bottom: 6, left: 30 });
  fresh(1, { margins: { top: 5, bottom: 6, left: 1, right: 2, inside: 30, outside: 10 } });
  assert.deepEqual(run("effectivePageMargins(0)"), { top: 5, right: 2, bottom: 6, left: 1 });
});

test("columns draw their guides; one column draws none", () => {
  fresh(1, { margins: { top: 40, bottom: 40, left: 40, right: 40 }, layout: { columns: 3, gutter: 24 } });
  assert.deepEqual([...doc.querySelectorAll("#canvas .document-column-guide")].map((guide) => [guide.style.left, guide.style.width]),
    [["40px", "384px"], ["448px", "384px"], ["856px", "384px"]]);
  assert.equal(doc.querySelector("#canvas .document-column-guide").title, "Column 1");
  assert.equal(doc.querySelector("#canvas .document-margin-guide").title, "Slide margins");
  fresh(1, { layout: { columns: 1 } });
  assert.equal(doc.querySelectorAll("#canvas .document-column-guide").length, 0);
});

test("the companion page is drawn beside the edited one and a click swaps them; bleed guides sit outside", () => {
  fresh(3, { pageLayout: { facingPages: true, firstPageSide: "right" }, bleed: { left: 3 } });
  const stage = doc.getElementById("canvasStage");
  assert.ok(stage.querySelector(".spread-empty-slot.spread-slot-left"), "page 1 is alone on the right");
  assert.equal(doc.getElementById("canvasFrame").style.left, "1280px");
  const bleed = stage.querySelector(".document-bleed-guide:not(.spread-companion-bleed)");
  assert.deepEqual([bleed.style.left, bleed.title], ["1277px", "Bleed"]);

  run("currentSlideId = project.slides[1].id; renderAll()");
  const companion = stage.querySelector(".spread-companion-frame.spread-page-right");
  assert.equal(companion.dataset.slideId, run("project.slides[2].id"));
  assert.equal(companion.title, "Slide 3: Slide 3");
  assert.equal(companion.querySelector(".spread-page-label").textContent, "3 · Slide 3");
  assert.ok(stage.querySelector(".spread-companion-bleed"));
  companion.click();
  assert.equal(run("currentSlideId"), run("project.slides[2].id"));
  const swapped = stage.querySelector(".spread-companion-frame.spread-page-left");
  assert.equal(swapped.dataset.slideId, run("project.slides[1].id"), "the former page is now the companion");
  assert.deepEqual(run("pageSelectionIds()"), [run("project.slides[2].id")]);
  const cards = [...doc.querySelectorAll("#slidesList .slide-card")].map((card) => card.dataset.pageSide);
  assert.deepEqual(cards, ["right", "left", "right"]);
});
