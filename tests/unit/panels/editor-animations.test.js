"use strict";
// Slide transitions, object animations from the ribbon and the animation pane on the editor page's
// fragments in jsdom, with the page clock and the element animations replaced by recording fakes.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const win = app.window;
const doc = win.document;

// Element animations recorded as {id (the object's), frames, timing}.
const played = [];
win.Element.prototype.animate = function animate(frames, timing) {
  const view = this.closest(".canvas-object");
  played.push({ id: view ? view.dataset.objectId : this.id, frames, timing });
  return { finished: new Promise(() => {}) };
};
let clock = 1_000_000;
win.Date.now = () => clock;

function fresh(objects, select = []) {
  run(`(() => {
    loadProjectData(createBlankProject());
    currentSlide().objects = value.objects.map((entry, index) => Object.assign(defaultObject("shape"), { z: index + 1 }, entry));
    currentSlide().animationSequence = [];
    closeAnimationPane();
    resetHistory();
    setSelection(value.select, value.select[0]);
    renderAll();
  })()`, { objects, select });
  played.length = 0;
  app.toasts.length = 0;
}

const sequence = () => run("currentSlide().animationSequence.map((s) => [s.objectId, s.phase, s.type, s.duration, s.delay])");

test("ribbon animations: each entrance choice appends a step; timing goes to the pane's step of that object", () => {
  fresh([{ id: "a" }, { id: "b" }], ["a"]);
  assert.equal(run("applyRibbonObjectAnimation('enter', 'type', 'zoom')"), true);
  assert.equal(run("applyRibbonObjectAnimation('enter', 'type', 'zoom')"), true);
  assert.deepEqual(sequence(), [["a", "enter", "zoom", 0.5, 0], ["a", "enter", "zoom", 0.5, 0]]);
  assert.equal(doc.body.classList.contains("slides-animation-open"), true, "the pane opens on the new step");
  assert.equal(doc.querySelectorAll(".animation-pane-row").length, 2);
  assert.equal(doc.querySelector(".animation-pane-row.selected").dataset.stepIndex, "1");

  run("setSelection(['b'], 'b'); applyRibbonObjectAnimation('enter', 'type', 'fade'); animationPaneSelectedIndex = 0");
  run("applyRibbonObjectAnimation('enter', 'duration', '2.5')");
  assert.deepEqual(sequence(), [["a", "enter", "zoom", 0.5, 0], ["a", "enter", "zoom", 0.5, 0], ["b", "enter", "fade", 2.5, 0]],
    "with another object's step selected the last entrance of the selected object changes");
  assert.equal(run("currentSlide().objects[1].animation.enter.duration"), 2.5);
  run("applyRibbonObjectAnimation('exit', 'delay', 99)");
  assert.equal(run("currentSlide().objects[1].animation.exit.delay"), 60);
  assert.equal(run("applyRibbonObjectAnimation('enter', 'type', 'none')"), true);
  assert.equal(sequence().length, 3, "none adds no step");
  run("setSelection([], '')");
  assert.equal(run("applyRibbonObjectAnimation('enter', 'type', 'fade')"), false);
});

test("key frames: an entrance ends in the base frame, an exit starts from it", () => {
  const base = { opacity: 1, transform: "translate(0,0) scale(1) rotate(0deg)" };
  assert.deepEqual(run("ribbonAnimationFrames('slide-up', 'enter')"), [{ opacity: 0, transform: "translateY(34px)" }, base]);
  assert.deepEqual(run("ribbonAnimationFrames('grow', 'exit')"), [base, { opacity: 1, transform: "scale(1.06)" }, { opacity: 0, transform: "scale(.55)" }]);
  assert.deepEqual(run("ribbonAnimationFrames('wobble', 'enter')"), [base, base]);
});

test("the pane: field edits coalesce within a second, moves keep the selection on the moved step, preview times on-click steps", () => {
  fresh([{ id: "a", x: 10, y: 20 }, { id: "b" }], ["a"]);
  run("openAnimationPane(); addAnimationPaneStep('enter'); setSelection(['b'], 'b'); addAnimationPaneStep('exit')");
  assert.deepEqual(sequence(), [["a", "enter", "fade", 0.5, 0], ["b", "exit", "fade", 0.35, 0]]);
  const steps = run("history.length");
  clock += 5000;
  run("setAnimationPaneField(0, 'duration', '1.234')");
  clock += 400;
  run("setAnimationPaneField(0, 'duration', '2')");
  assert.equal(run("history.length"), steps + 1, "two edits within a second are one step");
  clock += 1500;
  run("setAnimationPaneField(0, 'duration', '1')");
  assert.equal(run("history.length"), steps + 2);
  assert.equal(run("setAnimationPaneField(0, 'delay', '')"), false, "an empty field changes nothing");
  run("setAnimationPaneField(0, 'repeat', '2.6'); setAnimationPaneField(0, 'type', 'none'); setAnimationPaneField(1, 'trigger', 'sideways')");
  assert.deepEqual(run("currentSlide().animationSequence.map((s) => [s.repeat, s.type, s.trigger])"), [[3, "fade", "on-click"], [1, "fade", "on-click"]]);
  assert.deepEqual(run("currentSlide().objects[0].animation.enter"), { type: "fade", duration: 1, delay: 0 }, "the object follows its step");

  run("setAnimationPaneField(0, 'repeat', '1'); animationPaneSelectedIndex = 0; moveAnimationStep(0, 1)");
  assert.deepEqual(sequence().map((step) => step[0]), ["b", "a"]);
  assert.equal(run("animationPaneSelectedIndex"), 1);
  assert.equal(run("moveAnimationStep(1, 2)"), false);

  // b's exit (0.35 s) on click first, then a's entrance (1 s) on click: 500 ms after b ends.
  run("previewAnimationPaneSequence()");
  assert.deepEqual(played.map((entry) => [entry.id, entry.timing.delay, entry.timing.duration]), [["b", 0, 350], ["a", 850, 1000]]);
  assert.equal(run("animationSequenceSchedule(currentSlide().animationSequence.map((s, i) => ({ ...s, trigger: i ? 'with-previous' : 'on-click' })))[1].start"), 0);

  run("removeAnimationStep(1)");
  assert.deepEqual(sequence().map((step) => step[0]), ["b"]);
  assert.equal(run("animationPaneSelectedIndex"), 0, "the last row stays selected");
  run("currentSlide().objects = currentSlide().objects.filter((o) => o.id !== 'b'); renderAnimationPane()");
  assert.equal(doc.querySelectorAll(".animation-pane-row").length, 0, "steps of a deleted object leave with the next render");
  run("previewAnimationPaneSequence()");
  assert.deepEqual(app.toasts.at(-1), { message: "No ordered effects yet. Select an object and add an effect.", kind: "error" });
  run("setSelection(['a'], 'a'); addAnimationPaneStep('motionPath')");
  assert.deepEqual(app.toasts.at(-1), { message: "Draw a motion path for the selected object first.", kind: "error" });
});

test("transitions: ribbon values clamped on the chosen slides, all slides, and no preview under reduced motion", () => {
  fresh([]);
  run("addSlide(); selectedSlideIds = new Set(project.slides.map((slide) => slide.id))");
  run("applyRibbonSlideTransition('type', 'zoom'); applyRibbonSlideTransition('duration', 40); applyRibbonSlideTransition('autoAdvance', 'x')");
  assert.deepEqual(run("project.slides.map((s) => [s.transition.type, s.transition.duration, s.autoAdvance])"), [["zoom", 10, 0], ["zoom", 10, 0]]);
  run("applyRibbonSlideTransition('type', 'spiral')");
  assert.equal(run("currentSlide().transition.type"), "none", "an unknown type is none");
  run("selectedSlideIds = new Set([currentSlideId]); applyRibbonSlideTransition('type', 'fade')");

  const frame = doc.getElementById("canvasFrame");
  win.matchMedia = (query) => ({ matches: query.includes("reduce") });
  assert.equal(run("previewCurrentSlideTransition()"), false);
  assert.equal([...frame.classList].some((name) => name.startsWith("runtime-slide-")), false);
  win.matchMedia = () => ({ matches: false });
  frame.getAnimations = () => [{ finished: new Promise(() => {}) }];
  assert.equal(run("previewCurrentSlideTransition()"), true);
  assert.deepEqual([frame.classList.contains("runtime-slide-fade"), frame.style.animationDuration], [true, "10s"]);

  run("applyCurrentTransitionToAllSlides()");
  assert.deepEqual(run("project.slides.map((s) => s.transition.type)"), ["fade", "fade"]);
  run("applySlideProperty('name', '   ')");
  assert.equal(run("currentSlide().name"), "Slide 2");
});
