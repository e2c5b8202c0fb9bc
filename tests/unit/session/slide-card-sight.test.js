"use strict";
// The slide list's cards under its two watchers (in sight: the view and a view's height around it; in
// view), played by hand in jsdom: a new card waits for their first report, cards that come into view
// are drawn at once and before the waiting ones, cards near the view after the frame a slice at a time,
// and a card out of sight not at all.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const { window } = app;
const watchers = [];
window.IntersectionObserver = class {
  constructor(report) {
    this.report = report;
    this.cards = [];
    watchers.push(this);
  }
  observe(card) { this.cards.push(card); }
  disconnect() { this.cards = []; }
};
const [SIGHT, VIEW] = [0, 1];
const cards = () => [...window.document.querySelectorAll("#slidesList .slide-card")];
const drawn = () => cards().map((card) => Boolean(card.querySelector(".slide-thumb-scene")));
// The watcher reports on the cards at these positions: those in `inside` intersect, the others do not.
function report(watcher, positions, inside) {
  const all = cards();
  watchers[watcher].report(positions.map((position) => ({ target: all[position], isIntersecting: inside.includes(position) })));
}

test("a new card waits for the watchers, then is drawn as they place it, a slice of time a frame", () => {
  app.run(`loadProjectData(createBlankProject());
    for (let index = 1; index < 6; index += 1) project.slides.push(createSlide(index + 1));
    for (const slide of project.slides) slide.objects.push(defaultObject("shape"));
    currentSlideId = project.slides[0].id; resetPageSelection(currentSlideId); renderAll();`);
  assert.deepEqual(drawn(), Array(6).fill(false), "no card is drawn before the watchers report");
  assert.ok(cards().every((card) => card.querySelector(".slide-thumb").style.aspectRatio === "1280 / 720"), "each box has the page's proportions");

  // Every reading of the clock says a slice has gone by: one card a frame.
  const now = window.performance.now;
  let clock = 0;
  window.performance.now = () => (clock += 100);
  const frame = () => app.run("drawWaitingSlideThumbnails()");
  try {
    report(SIGHT, [0, 1, 2, 3, 4, 5], [0, 1, 2, 3]);
    assert.deepEqual(drawn(), Array(6).fill(false), "cards in sight wait for the next frame");
    report(VIEW, [0, 1, 2, 3, 4, 5], [1, 2]);
    assert.deepEqual(drawn(), [false, true, false, false, false, false], "a card in view is drawn at once, before the others");
    frame();
    assert.deepEqual(drawn(), [false, true, true, false, false, false], "then the other one in view");
    frame();
    frame();
    assert.deepEqual(drawn(), [true, true, true, true, false, false], "then those in sight, one a frame");
    frame();
    assert.deepEqual(drawn(), [true, true, true, true, false, false], "cards out of sight stay undrawn");

    report(SIGHT, [5], [5]);
    report(VIEW, [5], [5]);
    assert.deepEqual(drawn(), [true, true, true, true, false, true], "a card scrolled to is drawn when it comes into view");
  } finally {
    window.performance.now = now;
  }
});
